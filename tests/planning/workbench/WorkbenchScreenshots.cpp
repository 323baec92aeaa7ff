// Renders the MRP workbench and its queries on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   planning_workbench_screenshots <database> <output folder>
// - mrp_workbench.png: MRP生成 at the demo's latest run with its bucket rows.
// - mrp_results.png: MRP结果查询 with the runs whose plans were generated.
// - csm_shortage.png: 客供料缺料表 with the customer-supplied lines of the plans.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/workbench/TfrmMrp_Plan.h"
#include "planning/workbench/TfrmSo_MrpQry.h"
#include "planning/workbench/Tfrm_CSMPlan.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/Tdm_MRP.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_workbench_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.SetMrp(std::make_shared<Tdm_MRP>(dm));
    const QString& out = session.out();

    bool ok = true;
    {
        planning::TfrmMrp_Plan form(dm);
        form.resize(1280, 760);
        form.show();
        ok = !form.lockRefused() && form.rowCount() > 0 && form.detailModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("mrp_workbench.png")) && ok;
        form.close();
    }
    {
        planning::TfrmSo_MrpQry form(dm);
        form.resize(1280, 720);
        form.show();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("mrp_results.png")) && ok;
        form.hide();
    }
    {
        planning::Tfrm_CSMPlan form(dm);
        form.resize(1180, 640);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("csm_shortage.png")) && ok;
        form.hide();
    }
    std::printf("planning_workbench_screenshots: %s/mrp_workbench.png, mrp_results.png, csm_shortage.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
