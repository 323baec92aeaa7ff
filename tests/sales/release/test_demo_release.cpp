// The demo company's orders at the release as `tarn_admin create-demo` adds them, read back
// through the release window's services, on both databases.
#include "DemoCustomers.h"
#include "DemoSalesSteps.h"
#include "DemoFlows.h"
#include "DemoOrderRelease.h"
#include "DemoPersonnel.h"
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "sales/release/TOrderRelease.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

class DemoRelease : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // The steps before it, in tarn_admin's order.
        test::AddDemoThroughRelease(c());
    }
    int Count(const char* where)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SOFH%' AND ") +
                          QString::fromLatin1(where))
            .toInt();
    }
};

TEST_F(DemoRelease, OrdersWaitForReleaseAtTheWarehouseAndFinishedOnce)
{
    EXPECT_EQ(Count("CURRENT_STATE = '4' AND ORDER_TYPE = 1"), 3);
    EXPECT_EQ(Count("CURRENT_STATE = '5'"), 2);
    EXPECT_EQ(Count("CURRENT_STATE = '6'"), 1);
    EXPECT_EQ(Count("NOT EXISTS (SELECT 1 FROM OM_So_Lines l WHERE l.HEADER_ID = OM_So_Headers.ID)"), 0);
    // One of the approved orders is above its customer's available credit, the others pass.
    const QVariant third = c().scalar(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_CODE = 'SOFH2405003'"));
    EXPECT_EQ(TOrderRelease(*dm).CheckCredit(third), TOrderRelease::Credit::Ask);
    const QVariant first = c().scalar(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_CODE = 'SOFH2405001'"));
    EXPECT_EQ(TOrderRelease(*dm).CheckCredit(first), TOrderRelease::Credit::Passes);
    // A second run adds nothing.
    AddDemoOrderRelease(c());
    EXPECT_EQ(Count("1 = 1"), 6);
}

} // namespace
