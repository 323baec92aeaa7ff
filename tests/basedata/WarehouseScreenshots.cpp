// Renders the warehouse structure form of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   warehouse_screenshots <database> <output folder>
// - warehouse_setup.png: 仓库、库区及库位（货架）设置 on the first warehouse, its locations opened
//   for editing;
// - warehouse_create_loc.png: the dialog that numbers the locations of an area.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "basedata/TFSetupWarehouse.h"
#include "platform/db/Connection.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "ScreenshotSupport.h"
#include <QApplication>
#include <QPushButton>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: warehouse_screenshots <database> <output folder>\n");
        return 2;
    }
    const QString out = test::OutputFolder(args[2]);
    test::ScreenshotHome home;
    if (!home.ok()) {
        std::fprintf(stderr, "warehouse_screenshots: cannot copy the resources\n");
        return 1;
    }
    test::YesOperator op;
    TdmUpdata dm(op, home.programDir());
    try {
        dm.AttachConnection(db::Connection::open(db::ConnectionParams::fromUrl(args[1])));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "warehouse_screenshots: %s\n", qPrintable(e.message()));
        return 1;
    }
    dm.LanguageFile().SetMessageFile(QDir(home.programDir()).filePath(QStringLiteral("Multi_lang/GB2312/sys_Message.ini")));
    // The administrator, with every right of the function.
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("admin"));
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);

    bool ok = true;
    {
        basedata::TFSetupWarehouse form(dm);
        form.resize(1100, 620);
        form.show();
        form.btnEditLoc->click();
        ok = SavePicture(form, out, QStringLiteral("warehouse_setup.png")) && ok;
        basedata::TfrmWareHouse_CreateLoc dialog(form.Data(), &form);
        dialog.show();
        ok = SavePicture(dialog, out, QStringLiteral("warehouse_create_loc.png")) && ok;
        form.Data().Open(); // nothing to save when the form closes
    }
    std::printf("warehouse_screenshots: %s/warehouse_setup.png, %s/warehouse_create_loc.png\n", qPrintable(out),
                qPrintable(out));
    return ok ? 0 : 1;
}
