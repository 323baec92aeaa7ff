// The demo step of the traces on both databases, over a small company of its own: a purchased
// lot issued to a work order whose product was received and delivered, and an aged surplus
// lot; both traces and the slow-moving stock find them, and the step runs once.
#include "DemoDayPin.h"
#include "DemoTraces.h"
#include "InventoryFixture.h"
#include "inventory/lottrace/LotTrace.h"
#include "inventory/lottrace/UsageTrace.h"
#include "inventory/slowstock/SlowStock.h"

using namespace tarn;
using namespace tarn::inventory;

namespace {

class TraceDemo : public test::InventoryTest {};

TEST_F(TraceDemo, APurchasedLotFollowedIntoADeliveredProductAndAgedSurplus)
{
    item(1, QStringLiteral("DM-M1"), 3);
    item(2, QStringLiteral("DM-P2"), 40, QStringLiteral("WIP"));
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 500 WHERE ID = 2"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, COMPONENT_QUANTITY) "
                            "VALUES (501, 500, 1, 1, 'DM-M1', 2)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, WIP_CODE) VALUES (10, 2, 'WO-10')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CURRENT_STATE) VALUES (1, 'SO1', 'C01', '3')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY) VALUES (31, 1, 2, 'DM-P2', 6)"));
    location(QStringLiteral("L1"), 1, 0);
    location(QStringLiteral("L2"), 0, 0); // the made product's own shelf
    {
        // The demo's days count back from the session's day, as the demo company's session has it.
        const test::DemoDayAt sessionDay(dm->SessionNow().date());
        AddDemoTraces(c());
        AddDemoTraces(c()); // only once
    }
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_DOC_CODE = 'ZS-PO-01'")), 1);
    const int lot = count(QStringLiteral("SELECT d.id FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                         "ON m.ID = d.doc_ID WHERE m.OPERATE_DOC_CODE = 'ZS-PO-01'"));

    // Where it went: issued to the order, the product received, then delivered.
    const db::DataSet used = UsageTrace(*dm).Trace(QList<int>{lot});
    QStringList moves;
    for (int r = 0; r < used.rowCount(); ++r)
        if (!used.value(r, QStringLiteral("OPERATE_TYPE")).toString().trimmed().isEmpty())
            moves << used.value(r, QStringLiteral("Transaction_type")).toString().trimmed() + QLatin1Char('/')
                    + used.value(r, QStringLiteral("OPERATE_TYPE")).toString().trimmed();
    EXPECT_EQ(moves, QStringList({"I/PO", "O/WIP", "I/WIP", "O/SO"}));

    // Where it came from and what it made: the order's product as the source.
    LotTrace trace(*dm);
    LotTraceNode root;
    root.imageIndex = lot;
    root.selectedIndex = 1;
    root.stateIndex = 1;
    const LotTraceClick opened = trace.Click(root);
    ASSERT_EQ(opened.children.size(), 1);
    EXPECT_TRUE(opened.children.at(0).text.startsWith(QStringLiteral("WIP__DM-P2_")));
    LotTraceNode source = opened.children.at(0);
    EXPECT_EQ(trace.Click(source).stockIn.rowCount(), 1);

    // Aged surplus: a lot of four months past the default shelf life, on a slow-moving location.
    SlowStock slow(*dm);
    const db::DataSet summary = slow.Summary(QStringLiteral("DM-M1"), SlowStock::SearchIn::Code);
    ASSERT_EQ(summary.rowCount(), 1);
    EXPECT_GT(summary.value(0, QStringLiteral("MoreQty")).toDouble(), 0);
    const db::DataSet all = slow.AllStock(QStringLiteral("DM-M1"), SlowStock::SearchIn::Code);
    bool aged = false;
    for (int r = 0; r < all.rowCount(); ++r)
        aged = aged || SlowStock::PastShelfLife(all.value(r, QStringLiteral("befDays")), all.value(r, QStringLiteral("ITEM_BaoZhiQi")));
    EXPECT_TRUE(aged);
}

} // namespace
