// The demo company's MRP step: the plan's master schedule released and extracted into a run
// with its demand buckets and confirmed supply, made once.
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
    // The submitted order-management plan of those lines: past due, in two days, in three weeks.
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id, SCHEDULE_DATE, CAN_UPDATE_TO_MRP, Has_Change_Other) "
                            "VALUES (1, '2024-05-20 09:00:00', 'Y', 'N')"));
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, INV_ITEM_ID, "
                            "UNIT_CODE, SOURCE_QUANTITY, SCHEDULE_QUANTITY, ASKED_DATE, SCHEDULE_DATE, opState, urgentNeed) VALUES "
                            "(1, 1, '1', 11, 'P-1', 1, 'PCS', 40, 40, '2024-05-17 00:00:00', '2024-05-17 00:00:00', 'Y', 'Y'), "
                            "(2, 1, '1', 12, 'W-2', 2, 'PCS', 5, 5, '2024-05-22 00:00:00', '2024-05-22 00:00:00', 'Y', 'N'), "
                            "(3, 1, '1', 13, 'P-1', 1, 'PCS', 10, 10, '2024-06-10 00:00:00', '2024-06-10 00:00:00', 'Y', 'N')"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, CUR_State, POR, QTY_RECEIVED) VALUES (1, 2, '6', 20, 5)"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QTY_RECEIVED) VALUES (1, 1, 1, 30, 0)"));
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (1, 'L1', 1, 50)"));
    AddDemoMrp(c());
    AddDemoMrp(c());

    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN WHERE Has_Change_Other = 'N'")).toInt(), 1);
    const int run = c().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    // The schedule: lot-sized (W-2, without stock, gets the economic lot of 20 for its 5),
    // released and taken by the run.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MPS_BEST_NUM FROM inv_items WHERE ID = 2")).toDouble(), 20);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT PLAN_QUANTITY FROM MPS_MAIN_PLAN_ITEMS WHERE INV_ITEM_ID = 2")).toDouble(), 20);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CAN_UPDATE_TO_MRP || Has_Change_Other FROM MPS_MAIN_PLAN")).toString(), "YY");
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SOURCE_ID FROM MRP_MAIN WHERE ID = ?"), {run}).toInt(),
              c().scalar(QStringLiteral("SELECT ID FROM MPS_MAIN_PLAN")).toInt());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_DEMAND")).toInt(), 3);
    // W-2's line, moved to 05-23 and 3 days earlier by 201001, is due today: the start row's
    // gross requirement.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SUM(IndepDemand + GrossReq) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ?"), {run}).toDouble(), 70);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")).toInt(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MrpAffirmQty FROM PO_LINE_ALL WHERE id = 1")).toDouble(), 30);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MrpAffirmQty FROM WIP_Main WHERE id = 1")).toDouble(), 15);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MrpAffirmQty FROM inv_warehouse_LOCATION WHERE ID = 1")).toDouble(), 20);
    EXPECT_EQ(dm->GetSysState(3201), 8);
    EXPECT_EQ(dm->GetSysState(3202), 0);
}

} // namespace
