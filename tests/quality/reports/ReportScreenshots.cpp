// Renders the incoming-quality monitor and the quality reports of the demo company
// (tarn_admin create-demo) for docs/screenshots:
//   quality_reports_screenshots <database> <output folder>
// - quality_monitor.png: 采购检验监控 over the demo's three months, the worst pass rate first,
//   with the readings of the first inspection.
// - quality_daily.png: 质量日报表 on the purchase tab, the period's totals per day.
// - quality_trend.png: 质量趋势报告 of the production receipts, its chart of the rates per day.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "quality/monitors/TfrmQINPOCTRL.h"
#include "quality/reports/QualityReportForms.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QChartView>
#include <QDateEdit>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("quality_reports_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetSys613030(95);
    const QString& out = session.out();
    const QDate last = db::ToDateTime(dm.Data_01().scalar(QStringLiteral("SELECT MAX(CHECK_TIME) FROM Qlt_Check_inWH"))).date();
    if (!last.isValid()) {
        std::fprintf(stderr, "quality_reports_screenshots: no inspection in the demo company\n");
        return 1;
    }
    bool ok = true;
    {
        quality::TfrmQINPOCTRL form(dm);
        form.resize(1280, 760);
        form.show();
        form.fromEdit()->setDate(last.addDays(-90));
        form.toEdit()->setDate(last);
        form.btnQueryClick();
        form.grid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("quality_monitor.png")) && ok;
    }
    {
        quality::TfrmQlt_Rpt_zlrb form(dm);
        form.resize(1280, 760);
        form.show();
        form.pagePo->fromEdit()->setDate(last.addDays(-30));
        form.pagePo->toEdit()->setDate(last);
        form.showPage(form.pagePo);
        form.pagePo->refresh();
        form.pagePo->showResultPage(form.pagePo->summary(0));
        ok = SavePicture(form, out, QStringLiteral("quality_daily.png")) && ok;
    }
    {
        quality::TfrmQlt_Rpt_tide form(dm);
        form.resize(1280, 760);
        form.show();
        form.fromEdit()->setDate(last.addDays(-60));
        form.toEdit()->setDate(last);
        form.refresh();
        form.showResultPage(form.chart(0));
        ok = SavePicture(form, out, QStringLiteral("quality_trend.png")) && ok;
    }
    return ok ? 0 : 1;
}
