// Renders the monthly KPIs on the demo company (tarn_admin create-demo) for docs/screenshots:
//   finance_kpi_screenshots <database> <output folder>
// - kpi_trend.png: 经营指标（KPI）, the trend of the value shipped over the last year.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/kpi/Tfrm_KpiValue.h"
#include <QApplication>
#include <QChartView>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_kpi_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    const QString& out = session.out();
    finance::Tfrm_KpiValue form(dm);
    form.resize(1280, 720);
    form.show();
    form.chooseKpi(2015);
    form.resultPages()->setCurrentWidget(form.chartKpi);
    QApplication::processEvents();
    const bool ok = SavePicture(form, out, QStringLiteral("kpi_trend.png"));
    std::printf("finance_kpi_screenshots: %s/kpi_trend.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
