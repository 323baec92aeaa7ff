// Renders the warehouse structure form of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   warehouse_screenshots <database> <output folder>
// - warehouse_setup.png: 仓库、库区及库位（货架）设置 on the first warehouse, its locations opened
//   for editing;
// - warehouse_create_loc.png: the dialog that numbers the locations of an area.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "basedata/warehouses/TFSetupWarehouse.h"
#include "BaseScreenshots.h"
#include <QApplication>
#include <QPushButton>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("warehouse_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    const QString& out = session.out();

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
