// Renders the purchase plan of the demo company (tarn_admin create-demo) for docs/screenshots:
//   planning_purchase_screenshots <database> <output folder>
// - purchase_plan.png: 采购计划 with the latest run's purchase requirements, the red line due
//   today, and the substitutes page of the current line.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/purchase/Tfrm_MRP_PO_PLAN.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_purchase_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // red: lines due by the day after the clock's date
    const QString& out = session.out();
    dm.GlobalParams().SetCanEdit(true);

    bool ok = true;
    {
        planning::Tfrm_MRP_PO_PLAN form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.rowCount() > 0 && form.detailModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("purchase_plan.png")) && ok;
        form.hide();
    }
    std::printf("planning_purchase_screenshots: %s/purchase_plan.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
