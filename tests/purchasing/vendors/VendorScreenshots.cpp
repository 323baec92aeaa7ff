// Renders the vendor master of the demo company (tarn_admin create-demo) for docs/screenshots:
//   purchasing_vendors_screenshots <database> <output folder>
// - vendor_master.png: 供应商资料维护 on the category 0101_轴承及标准件 with V001 current and the page
//   供应商信息 shown; V008, ending within ten days, in red.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "purchasing/vendors/TfrmPo_Vendor_New.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_vendors_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the colours count from the clock's date
    dm.GlobalParams().SetSys409001(true); // the whole vendor page
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();

    bool ok = true;
    {
        purchasing::TfrmPo_Vendor_New form(dm);
        form.resize(1280, 760);
        form.show();
        // The raw materials, then their bearings and standard parts below.
        ok = form.selectNode(1) && ok;
        ok = form.selectNode(2) && ok;
        ok = form.Data().rows().value(form.CurrentRow(), QStringLiteral("CODE")).toString() == QLatin1String("V001") && ok;
        form.pgCtrl->setCurrentIndex(0);
        ok = SavePicture(form, out, QStringLiteral("vendor_master.png")) && ok;
    }
    std::printf("purchasing_vendors_screenshots: %s/vendor_master.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
