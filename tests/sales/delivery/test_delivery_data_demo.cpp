// The demo company's delivery data as `tarn_admin create-demo` adds it, on both databases:
// stock with lots for every item the released orders still wait for, and one order delivered.
#include "DemoCustomers.h"
#include "DemoDeliveries.h"
#include "DemoFlows.h"
#include "DemoOrderHistory.h"
#include "DemoOrderRelease.h"
#include "DemoPersonnel.h"
#include "DemoSalesSteps.h"
#include "DeliveryDataFixture.h"
#include "platform/db/Query.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

class DemoDeliveries : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // The steps before it, in tarn_admin's order.
        test::AddDemoThroughRelease(c());
        AddDemoOrderHistory(c());
        AddDemoDeliveries(c());
    }
};

TEST_F(DemoDeliveries, ReleasedOrdersFindStockAndOneOrderIsDelivered)
{
    dm->LoadSysParams();
    test::DeliveryScript script;
    TSoDeliveryDocs docs(*dm, c(), script);
    // Every open line of a released order can deliver from stock.
    db::Query orders = c().query(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_TYPE = 1 AND CURRENT_STATE = '5'"));
    QVariantList released;
    while (orders.next())
        released << orders.value(0);
    ASSERT_FALSE(released.isEmpty());
    for (const QVariant& order : released) {
        const db::DataSet lines = docs.OpenLines(order);
        for (int row = 0; row < lines.rowCount(); ++row)
            EXPECT_GT(lines.value(row, QStringLiteral("CanOutQty")).toDouble(), 0)
                << lines.value(row, QStringLiteral("INV_ITEM_CODE")).toString().toStdString();
    }
    // SOFH2405004 went out in full: a submitted stock-out, the order finished, no lock left.
    db::DataSet h;
    h.load(c(), QStringLiteral("SELECT m.CUR_STATE, o.CURRENT_STATE, o.InvDocTime FROM inv_material_transactions_main m "
                               "JOIN OM_So_Headers o ON o.ID = m.SOURCE_HEADER_ID WHERE o.ORDER_CODE = 'SOFH2405004' AND "
                               "m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO'"));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.value(0, 0).toString(), "3");
    EXPECT_EQ(h.value(0, 1).toString(), "6");
    EXPECT_TRUE(h.value(0, 2).isNull());
    // A second run adds nothing.
    const int docsBefore = c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")).toInt();
    AddDemoDeliveries(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")).toInt(), docsBefore);
}

} // namespace
