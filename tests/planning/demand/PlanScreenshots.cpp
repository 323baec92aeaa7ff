// Renders the order-management plan and independent-demand forms of the demo company
// (tarn_admin create-demo) for docs/screenshots:
//   planning_demand_screenshots <database> <output folder>
// - independent_demand.png: 独立需求维护 with the demo's two demands, the first one's lines.
// - om_plan.png: 经营排产计划 with the demo's submitted plan and its lines.
// - master_schedule.png: 主生产计划维护 (PLANMAKE) with the demo's released schedule, its week
//   view and the lot-sized lines of the item with the economic lot expanded below.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/demand/TfrmInddemand.h"
#include "planning/demand/TfrmMps_plan.h"
#include "planning/demand/TfrmOm_Plan.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_demand_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();

    bool ok = true;
    {
        planning::TfrmInddemand form(dm);
        form.resize(1180, 720);
        form.show();
        ok = form.documentsModel()->rowCount() == 2 && form.linesModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("independent_demand.png")) && ok;
        form.hide();
    }
    {
        planning::TfrmOm_Plan form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.documentsModel()->rowCount() == 1 && form.linesModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("om_plan.png")) && ok;
        form.hide();
    }
    {
        planning::TfrmMps_plan_Multi form(dm);
        form.resize(1280, 760);
        form.show();
        // The item with the economic lot: its lines show the lots.
        int row = 0;
        for (int r = 0; r < form.cdsMpsD_group.rowCount(); ++r)
            if (form.cdsMpsD_group.value(r, QStringLiteral("MPS_BEST_NUM")).toDouble() > 0)
                row = r;
        form.Grid2->setCurrentSourceRow(row);
        ok = form.cdsMpsD_group.rowCount() > 0 && form.wwExpandButton1BeforeExpand() && form.linesModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("master_schedule.png")) && ok;
        form.hide();
    }
    std::printf("planning_demand_screenshots: %s/independent_demand.png, om_plan.png, master_schedule.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
