// The demo company's orders of the stop window as `tarn_admin create-demo` adds them, on both
// databases: the two the window lists, the one closed by hand, the one sent back with its copies,
// and the work order of a line.
#include "DemoOrderStops.h"
#include "DemoSalesSteps.h"
#include "StopFixture.h"

using namespace tarn;

namespace {

using DemoOrderStops = test::StopTest;

TEST_F(DemoOrderStops, OrdersInEachStateAndTheCopiesOfTheOneSentBack)
{
    TARN_REQUIRE_DB();
    test::AddDemoThroughPrices(c());
    AddDemoOrderStops(c());
    AddDemoOrderStops(c());   // only once
    EXPECT_EQ(rows(QStringLiteral("SELECT h.ORDER_CODE, h.CURRENT_STATE, h.CUSTOMER_CODE, COALESCE(h.EditDept, ''), "
                                  "COUNT(l.id) FROM OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.ID "
                                  "WHERE h.ORDER_CODE LIKE 'SO-STP-%' "
                                  "GROUP BY h.ORDER_CODE, h.CURRENT_STATE, h.CUSTOMER_CODE, h.EditDept ORDER BY h.ORDER_CODE")),
              (QStringList{QStringLiteral("SO-STP-01/4/C001//2"), QStringLiteral("SO-STP-02/5/C002//2"),
                           QStringLiteral("SO-STP-03/9/C001//2"), QStringLiteral("SO-STP-04/REEDIT/C002/103/2")}));
    // The copies are the sent-back order's lines as they are, keyed apart.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT b.id) FROM OM_So_Lines_BACK b JOIN OM_So_Lines l ON l.id = b.line_ID "
                                   "AND l.HEADER_ID = b.HEADER_ID AND l.ORDER_QUANTITY = b.ORDER_QUANTITY "
                                   "AND l.INV_ITEM_CODE = b.INV_ITEM_CODE JOIN OM_So_Headers h ON h.ID = b.HEADER_ID "
                                   "WHERE h.ORDER_CODE = 'SO-STP-04'")),
              2);
    // The work order of SO-STP-01's first line, as the window's work-order page shows it.
    EXPECT_EQ(rows(QStringLiteral("SELECT h.ORDER_CODE, w.SOURCE_TYPE, l.LINE_NUMBER, w.InvOutDeptCode FROM WIP_Main w "
                                  "JOIN OM_So_Lines l ON l.id = w.SOURCE_LINE_id AND l.INV_ITEM_CODE = w.INV_ITEN_CODE "
                                  "AND l.ORDER_QUANTITY = w.PLAN_POR JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                  "WHERE h.ORDER_CODE LIKE 'SO-STP-%'")),
              QStringList{QStringLiteral("SO-STP-01/OM/10/10102")});
    // New keys come after the demo's.
    EXPECT_GT(dm->GetNextID(QStringLiteral("OM_So_Lines_BACK"), QStringLiteral("id")),
              count(QStringLiteral("SELECT MAX(id) FROM OM_So_Lines_BACK")));
    EXPECT_GT(dm->GetNextID(QStringLiteral("WIP_Main"), QStringLiteral("id")), count(QStringLiteral("SELECT MAX(id) FROM WIP_Main")));
}

} // namespace
