// Renders the units and code-list forms of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   code_screenshots <database> <output folder>
// - base_unit.png: 计量单位设置 with the weight units of 重量;
// - standard_codes.png: 标准代码设置 with the places (地点) chosen.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/codes/TfrmBaseUnit.h"
#include "basedata/codes/TfrmStandard.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("code_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    session.dm().GlobalParams().SetCanAdd(false); // the edit right only
    TdmUpdata& dm = session.dm();
    const QString& out = session.out();

    bool ok = true;
    {
        basedata::TfrmBaseUnit form(dm);
        form.resize(760, 360);
        form.show();
        form.DBNavigator1->Next(); // 重量
        ok = SavePicture(form, out, QStringLiteral("base_unit.png")) && ok;
    }
    {
        basedata::TfrmStandard form(dm);
        form.resize(820, 400);
        form.show();
        form.selectNode(42); // 地点
        ok = SavePicture(form, out, QStringLiteral("standard_codes.png")) && ok;
    }
    std::printf("code_screenshots: %s/base_unit.png, %s/standard_codes.png\n", qPrintable(out), qPrintable(out));
    return ok ? 0 : 1;
}
