// The demo company's MRP step: an extracted run with its demand buckets and confirmed supply,
// made once.
#include "DemoMrp.h"
#include "DmTest.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class MrpDemo : public test::DmTest {};

TEST_F(MrpDemo, ExtractedRunWithBucketsAndConfirmedSupply)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, LOW_LEVEL_CODE, UNIT_OF_ISSUE) VALUES "
                            "(1, 'P-1', 'PO', 2, 'PCS'), (2, 'W-2', 'WIP', 1, 'PCS')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY) VALUES "
                            "(11, 1, 1, 40), (12, 1, 2, 5), (13, 1, 1, 10)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, CUR_State, POR, QTY_RECEIVED) VALUES (1, 2, '6', 20, 5)"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QTY_RECEIVED) VALUES (1, 1, 1, 30, 0)"));
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (1, 'L1', 1, 50)"));
    AddDemoMrp(c());
    AddDemoMrp(c());

    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN WHERE Has_Change_Other = 'N'")).toInt(), 1);
    const int run = c().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_DEMAND")).toInt(), 3);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ?"), {run}).toInt(), 3);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")).toInt(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MrpAffirmQty FROM PO_LINE_ALL WHERE id = 1")).toDouble(), 30);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MrpAffirmQty FROM WIP_Main WHERE id = 1")).toDouble(), 5);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MrpAffirmQty FROM inv_warehouse_LOCATION WHERE ID = 1")).toDouble(), 20);
    EXPECT_EQ(dm->GetSysState(3201), 8);
    EXPECT_EQ(dm->GetSysState(3202), 0);
}

} // namespace
