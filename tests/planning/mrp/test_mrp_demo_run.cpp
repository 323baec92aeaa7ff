// The demo company's extracted MRP run is netted once by its demo step.
#include "DemoMrp.h"
#include "DemoMrpRun.h"
#include "DmTest.h"
#include "platform/db/Query.h"
#include <gtest/gtest.h>

using namespace tarn;

class MrpDemoRun : public test::DmTest {};

TEST_F(MrpDemoRun, NetsTheExtractedRunOnce)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, LOW_LEVEL_CODE, UNIT_OF_ISSUE, BOM_ID) "
                            "VALUES (1, 'P-1', 'PO', 1, 'PCS', 0), (2, 'W-2', 'WIP', 0, 'PCS', 10)"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                            "PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, QUANTITY_RELATED) VALUES "
                            "(11, 10, 1, 1, 3, 1, 1, 1, 0)"));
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
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QTY_RECEIVED) VALUES (1, 1, 1, 30, 0)"));
    AddDemoMrp(c());
    const int run = c().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    AddDemoMrpRun(c());
    // Only the start rows stay un-netted: the past-due demand gathered on the extraction day,
    // which the first bucket of its item takes.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND MRP_CALCULATED = 'N' "
                                        "AND Periods_Date > ?"),
                         {run, QDate(2024, 5, 20).startOfDay()}).toInt(), 0);
    EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND MRP_CALCULATED = 'Y'"),
                         {run}).toInt(), 0);
    // The made item's release explodes into its purchased component.
    EXPECT_GT(c().scalar(QStringLiteral("SELECT SUM(POR) FROM MRP_ITEMS_Calculate WHERE INV_ITEM_ID = 2")).toDouble(), 0);
    EXPECT_GT(c().scalar(QStringLiteral("SELECT SUM(GrossReq) FROM MRP_ITEMS_Calculate WHERE INV_ITEM_ID = 1")).toDouble(), 0);
    const int rows = c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate")).toInt();
    AddDemoMrpRun(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate")).toInt(), rows);
}
