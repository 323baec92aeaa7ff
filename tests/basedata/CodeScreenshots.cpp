// Renders the units and code-list forms of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   code_screenshots <database> <output folder>
// - base_unit.png: 计量单位设置 with the weight units of 重量;
// - standard_codes.png: 标准代码设置 with the places (地点) chosen.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "basedata/RowNavigator.h"
#include "basedata/TfrmBaseUnit.h"
#include "basedata/TfrmStandard.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "ScreenshotSupport.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: code_screenshots <database> <output folder>\n");
        return 2;
    }
    const QString out = test::OutputFolder(args[2]);
    test::ScreenshotHome home;
    if (!home.ok()) {
        std::fprintf(stderr, "code_screenshots: cannot copy the resources\n");
        return 1;
    }
    test::YesOperator op;
    TdmUpdata dm(op, home.programDir());
    try {
        dm.AttachConnection(db::Connection::open(db::ConnectionParams::fromUrl(args[1])));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "code_screenshots: %s\n", qPrintable(e.message()));
        return 1;
    }
    dm.LanguageFile().SetMessageFile(QDir(home.programDir()).filePath(QStringLiteral("Multi_lang/GB2312/sys_Message.ini")));
    // The administrator, with every right of the function.
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("admin"));
    gp.SetCanEdit(true);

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
