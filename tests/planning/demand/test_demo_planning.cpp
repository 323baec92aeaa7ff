// The demo company's plan as `tarn_admin create-demo` adds it, on both databases: the
// independent demands, the person request, and the submitted plan over the approved orders and
// forecasts with the sales lines marked planned.
#include "DemoOrderStops.h"
#include "DemoPlanning.h"
#include "DemoSalesSteps.h"
#include "PlanFixture.h"

using namespace tarn;

namespace {

using DemoPlanning = test::PlanTest;

TEST_F(DemoPlanning, IndependentDemandsAPersonRequestAndASubmittedPlan)
{
    TARN_REQUIRE_DB();
    test::AddDemoThroughRelease(c());
    AddDemoOrderStops(c());
    AddDemoPlanning(c());
    AddDemoPlanning(c()); // only once
    EXPECT_EQ(rows(QStringLiteral("SELECT h.CUSTOMER_NAME, h.CURRENT_STATE, COUNT(l.id) FROM OM_So_Headers h "
                                  "JOIN OM_So_Lines l ON l.HEADER_ID = h.ID WHERE h.ORDER_TYPE = 2 "
                                  "GROUP BY h.CUSTOMER_NAME, h.CURRENT_STATE ORDER BY COUNT(l.id) DESC")),
              (QStringList{QStringLiteral("总装车间/已安排/2"), QStringLiteral("销售部/已安排/1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Has_Change_Other, CAN_UPDATE_TO_MRP, CREATED_BY_NAME FROM OM_SCHEDULE_MAIN")),
              QStringList{QStringLiteral("N/Y/wangwu")});
    const QStringList kinds = rows(QStringLiteral("SELECT DISTINCT SOURCE_TYPE FROM OM_SCHEDULE_ITEMS ORDER BY SOURCE_TYPE"));
    for (const QString& kind : {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2"), msg("dmUpdata", "MSG061")})
        EXPECT_TRUE(kinds.contains(kind)) << kind.toStdString();
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE OP_STATE = 'OM_PLAN' AND CUR_STATE = 'PLAN'")), 3);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll")), 0);
}

} // namespace
