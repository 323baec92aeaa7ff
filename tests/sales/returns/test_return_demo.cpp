// The demo company's returns, as `tarn_admin create-demo` adds them after the deliveries, on
// both databases: one in entry, one waiting for audit, one for approval and two approved (one
// of them, with its known code, kept for the disposition); added once.
#include "DemoDeliveries.h"
#include "DemoDeliveryFollowUp.h"
#include "DemoOrderHistory.h"
#include "DemoReturns.h"
#include "DemoSalesSteps.h"
#include "DmTest.h"
#include "WorkCounts.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class DemoReturns : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoThroughRelease(c());
        AddDemoOrderHistory(c());
        AddDemoDeliveries(c());
        AddDemoDeliveryFollowUp(c());
        AddDemoReturns(c());
    }
    QStringList returns()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT SOURCE_ORDER_CODE, CURRENT_STATE, "
                                               "(SELECT COUNT(*) FROM OM_So_QUIT_Lines l WHERE l.HEADER_ID = h.ID) "
                                               "FROM OM_So_QUIT_Headers h ORDER BY h.ID"));
        while (q.next())
            out << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
};

TEST_F(DemoReturns, ReturnsWaitInEveryStepAndOneIsKeptForTheDisposition)
{
    TARN_REQUIRE_DB();
    const QStringList expected{"SOH2403-01/4/2", "SOH2403-02/4/1", "SOH2404-01/3/1", "SOH2404-03/2/1", "SOFH2405004/NEW/1"};
    EXPECT_EQ(returns(), expected);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SOURCE_ORDER_CODE FROM OM_So_QUIT_Headers WHERE QUIT_CODE = ?"),
                         {DemoDisposalReturnCode(DemoDays(c()))})
                  .toString(),
              QStringLiteral("SOH2403-01"));
    // Every line asks some of what it may, no more.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Lines WHERE BACK_QUANTITY_NEED <= 0 "
                                        "OR BACK_QUANTITY_NEED > ORDER_SHIPPED_QUANTITY"))
                  .toInt(),
              0);
    EXPECT_EQ(test::MenuWorkCount(c(), QStringLiteral("CHKSOQUIT")), 2);
    // The disposition needs the instructions.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Headers WHERE COALESCE(COMMENT_TO_DEGREE, '') = '' "
                                        "OR COALESCE(COMMENT_TO_WKSP, '') = '' OR COALESCE(COMMENT_TO_SCRAP, '') = ''"))
                  .toInt(),
              0);
    AddDemoReturns(c());   // once only
    EXPECT_EQ(returns(), expected);
}

} // namespace
