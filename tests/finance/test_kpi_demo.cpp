// The demo company's KPI history on both databases: fourteen months of business written once,
// and every KPI that has source rows computed with a curve over them.
#include "DemoCompany.h"
#include "DemoCustomers.h"
#include "DemoFlows.h"
#include "DemoItems.h"
#include "DemoKpis.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoUnits.h"
#include "DemoWarehouses.h"
#include "DmTest.h"
#include "finance/kpi/KpiCalculator.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

class DemoKpis : public test::DmTest {};

TEST_F(DemoKpis, FourteenMonthsOfBusinessGiveEveryKpiACurve)
{
    CreateDemoCompany(c());
    AddDemoActivity(c());
    AddDemoUnitsAndCodes(c());
    AddDemoWarehouses(c());
    AddDemoItems(c());
    AddDemoPrices(c());
    AddDemoPersonnel(c());
    AddDemoFlows(c());
    AddDemoCustomers(c());
    AddDemoKpis(c());
    AddDemoKpis(c()); // once
    const auto count = [this](const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); };
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'KPI-%'")), 58);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT CUSTOMER_CODE) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'KPI-%'")) > 2, true);
    for (int id : finance::KpiCalculator::Ids()) {
        if (id == 2040 || id == 2045)
            continue; // product BOMs come from steps this test leaves out
        SCOPED_TRACE(id);
        // Every finished month from the first slot's on (the pairs from the second).
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM KPI_Detail WHERE MainID = ?"), {id}), 12);
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(DISTINCT KpiValue) FROM KPI_Detail WHERE MainID = ?"), {id}), 2);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ReCalculate FROM KPI_Main WHERE ID = ?"), {id}).toString(), QStringLiteral("N"));
    }
}

} // namespace
