// The demo company's deliveries after the warehouse, as `tarn_admin create-demo` adds them, on
// both databases: one stock-out waiting for its note, one confirmed by sales and one whose
// customer note is printed (waiting for the sales confirmation); added once.
#include "DemoCustomers.h"
#include "DemoDeliveries.h"
#include "DemoDeliveryFollowUp.h"
#include "DemoFlows.h"
#include "DemoOrderHistory.h"
#include "DemoOrderRelease.h"
#include "DemoPersonnel.h"
#include "DemoSalesSteps.h"
#include "DmTest.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class DemoDeliveryFollowUp : public test::DmTest {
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
        AddDemoDeliveryFollowUp(c());
    }
    std::string stockOuts()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral(
            "SELECT o.ORDER_CODE, m.CUR_STATE, COALESCE(m.PlanPrtCode_cst, '') FROM inv_material_transactions_main m "
            "JOIN OM_So_Headers o ON o.ID = m.SOURCE_HEADER_ID WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' "
            "ORDER BY o.ORDER_CODE, m.ID"));
        while (q.next())
            out << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(),
                                                  q.value(2).toString().isEmpty() ? QStringLiteral("-") : QStringLiteral("DN"));
        return out.join(QLatin1Char(' ')).toStdString();
    }
};

TEST_F(DemoDeliveryFollowUp, StockOutsWaitForTheirNoteAndForSales)
{
    const std::string expected = "SOFH2405004/3/- SOFH2405005/4/DN SOFH2405005/32/DN";
    EXPECT_EQ(stockOuts(), expected);
    AddDemoDeliveryFollowUp(c()); // once only
    EXPECT_EQ(stockOuts(), expected);
}

} // namespace
