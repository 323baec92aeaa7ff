// The demo company's month of stock documents by source, its customer-supplied stock and its
// items below their safety stock, on both databases.
#include "DemoCompany.h"
#include "DemoDay.h"
#include "DemoItems.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoStockPeriod.h"
#include "DemoUnits.h"
#include "DemoWarehouses.h"
#include "DmTest.h"
#include "inventory/doclists/StockDocLists.h"
#include "inventory/periodstock/StockPeriod.h"
#include "platform/db/Connection.h"

using namespace tarn;
using inventory::StockDocLists;
using inventory::StockPeriod;

namespace {

// Loads the demo company and its month of stock documents, then checks that the document lists and
// stock reports have something to show. SetUp prepares the company, its warehouses, items and
// prices; the test adds the stock period itself, so that it can do so twice and see that nothing
// is doubled.
class DemoStockPeriodTest : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        CreateDemoCompany(c());
        AddDemoActivity(c());
        AddDemoUnitsAndCodes(c());
        AddDemoWarehouses(c());
        AddDemoItems(c());
        AddDemoPrices(c());
        AddDemoPersonnel(c());
    }
};

TEST_F(DemoStockPeriodTest, EverySourceKindHasPostedDocumentsInTheLastMonth)
{
    AddDemoStockPeriod(c());
    AddDemoStockPeriod(c()); // once
    // Still 14 after two calls, so the second one must add no further documents.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_DOC_CODE LIKE 'CX-%'")).toInt(),
              14);
    const QDate day = DemoDays(c()).day();
    for (const char direction : {'I', 'O'}) {
        StockDocLists lists(c(), direction);
        for (const inventory::DocTab& tab : lists.Tabs()) {
            const db::DataSet sources = lists.Sources(tab.source, day.addDays(-30), day);
            // Fatal, unlike the check below, because row 0 is read next and an empty list has
            // none.
            ASSERT_GT(sources.rowCount(), 0) << tab.caption;
            // An empty key column means the source row's own ID; under SalesReturn it is
            // SOURCE_HEADER_ID.
            const QString key = StockDocLists::DocumentKeyColumn(tab.source);
            // Rows under Other are the documents themselves, so there is no second step to check.
            if (tab.source != inventory::DocSource::Other) {
                EXPECT_GT(lists.Documents(tab.source, sources.value(0, key.isEmpty() ? QStringLiteral("ID") : key)).rowCount(), 0)
                    << tab.caption;
            }
        }
    }
    // Every location holds what its documents left, and no lot went below zero.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Qty_LotCanUse < 0")).toInt(), 0);
    StockPeriod period(c());
    const db::DataSet csm = period.Summary(StockPeriod::View::CustomerSupplied, day.addDays(-30), day, {});
    ASSERT_EQ(csm.rowCount(), 1);
    EXPECT_DOUBLE_EQ(csm.value(0, QStringLiteral("current_Number")).toDouble(), 320);
    // An opening of 0 with 320 now means that the period's movements, received less issued, come
    // to 320.
    EXPECT_DOUBLE_EQ(csm.value(0, QStringLiteral("startDateQty")).toDouble(), 0);
    EXPECT_GE(period.SafetyStock(true, {}).rowCount(), 2);
}

} // namespace
