// Renders the process master of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   technics_screenshots <database> <output folder>
// - processes.png: 工艺定义 with the outsourced 热处理 chosen.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/routings/TfrmTechnics.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("technics_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.GlobalParams().SetSys104015(true); // the subcontract columns
    basedata::TfrmTechnics form(dm);
    form.resize(1100, 560);
    form.show();
    form.Grid1->setCurrentSourceRow(form.Data().FindCode(QStringLiteral("GX040")));
    const bool ok = SavePicture(form, session.out(), QStringLiteral("processes.png"));
    std::printf("technics_screenshots: %s/processes.png\n", qPrintable(session.out()));
    return ok ? 0 : 1;
}
