// The demo company's imported orders, and the sample workbook of docs/samples, which imports
// cleanly on the demo company. With TARN_WRITE_ORDER_SAMPLE set the sample is written anew
// from the demo company's rows before it is read.
#include "DemoCustomers.h"
#include "DemoOrderImport.h"
#include "DemoOrders.h"
#include "DemoSalesSteps.h"
#include "imports/ImportBook.h"
#include "orders/OrderDataFixture.h"
#include "sales/orderimport/TSoOrderImport.h"

using namespace tarn;
using sales::TSoOrderImport;

namespace {

// Relative to the source tree. The test both writes and reads this one path, so a newly written
// sample is checked in the same run.
const char* const SampleBook = "docs/samples/sales_order_import.xlsx";

// Builds the demo company step by step in SetUp, ending with its order import. The order of the
// steps matters: imported rows name customers and items, which have to be stored before them.
class DemoOrderImport : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoThroughPrices(c());
        AddDemoCustomers(c());
        AddDemoOrders(c());
        AddDemoOrderImport(c());
    }
};

// The DEMO-IMP- prefix keeps these orders apart from the ones AddDemoOrders stored.
TEST_F(DemoOrderImport, TheSheetBecomesTwoOrdersInEntryWithThePricesAsGivenOnce)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT PURCHASE_ORDER_CODE, CUSTOMER_CODE, CURRENT_STATE, SalesAgentName, "
                                  "(SELECT COUNT(*) FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID AND l.OP_STATE = 'NEW') "
                                  "FROM OM_So_Headers h WHERE PURCHASE_ORDER_CODE LIKE 'DEMO-IMP-%' ORDER BY ID")),
              (QStringList{QStringLiteral("DEMO-IMP-0515-01/C001/NEW/zhangsan/2"),
                           QStringLiteral("DEMO-IMP-0515-02/C002/NEW/zhangsan/1")}));
    // 4150 untaxed and 4689.5 taxed are a factor of 1.13 apart.
    EXPECT_EQ(rows(QStringLiteral("SELECT l.UNIT_PRICE_NoTax, l.UNIT_PRICE, l.cstItemCode FROM OM_So_Lines l "
                                  "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                  "WHERE h.PURCHASE_ORDER_CODE = 'DEMO-IMP-0515-01' AND l.INV_ITEM_ID = 1")),
              QStringList{QStringLiteral("4150/4689.5/JN-A01")});
    // SetUp has already run this step once, so a second run must find its two orders and add none.
    AddDemoOrderImport(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE LIKE 'DEMO-IMP-%'")), 2);
}

TEST_F(DemoOrderImport, TheSampleWorkbookImportsCleanly)
{
    const QString path = test::SourcePath(QString::fromLatin1(SampleBook));
    if (qEnvironmentVariableIsSet("TARN_WRITE_ORDER_SAMPLE")) {
        sheet::WorkbookWriter book;
        ASSERT_TRUE(book.open(path) && book.addSheet(QStringLiteral("销售订单")));
        // Fourteen titles fill columns A to N.
        book.writeTitleRow(0, {QStringLiteral("客户编码"), QStringLiteral("客户订单号"), QStringLiteral("下单日期"),
                               QStringLiteral("销售员"), QStringLiteral("客户计划号"), QStringLiteral("物料编码"),
                               QStringLiteral("物料名称"), QStringLiteral("需求数量"), QStringLiteral("不含税价"),
                               QStringLiteral("含税价格"), QStringLiteral("交货日期"), QStringLiteral("客户物料编码"),
                               QStringLiteral("客户物料名称"), QStringLiteral("说明")});
        const QList<QStringList> rows = DemoOrderImportRows(c(), QStringLiteral("SAMPLE-0520"));
        ASSERT_FALSE(rows.isEmpty());
        // Data starts one row down because row 0 holds the titles.
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < rows[r].size(); ++col)
                book.writeString(r + 1, col, rows[r][col]);
        // The book has to be closed before the same path is opened for reading below.
        ASSERT_TRUE(book.close()) << book.errorString().toStdString();
    }
    const sheet::Sheet sample = test::ReadBook(path);
    // Passing the sheet's full row count as the last row takes in everything below the titles.
    const std::vector<sales::TSoImportRow> rows = TSoOrderImport::ReadRows(sample, sample.rowCount());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(TSoOrderImport::Check(rows));
    const sales::TSoImportPlan plan = TSoOrderImport::Plan(*dm, rows, true);
    sales::TSoImportResult result;
    // Here the writing pass runs on the fixture's own connection; it does not depend on having a
    // separate one.
    TSoOrderImport::Write(*dm, c(), plan, result);
    EXPECT_EQ(result.written, 3);
    // MSG24 stands for a new line, so the sample's order numbers must not already be in use in the
    // demo company; a row that met its own line again would report MSG23 instead.
    for (const auto& o : result.outcomes)
        EXPECT_EQ(o.text, msg(TSoOrderImport::Section, "MSG24")) << o.sheetRow;
}

} // namespace
