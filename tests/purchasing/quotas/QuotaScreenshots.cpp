// Renders the purchase quotas of the demo company (tarn_admin create-demo) for docs/screenshots:
//   purchasing_quotas_screenshots <database> <output folder>
// - purchase_quotas.png: 采购配额 with the bearing bought from V001 (60 %) and V002 (40 %).
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "purchasing/vendors/quotas/TfrmVenItem_codeBase1.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_quotas_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        purchasing::TfrmVenItem_codeBase1 form(dm);
        form.resize(1100, 700);
        form.show();
        // The item with two vendors.
        const int row = form.rowOfKey(4);
        ok = row >= 0 && ok;
        if (row >= 0)
            form.grid()->setCurrentSourceRow(row);
        ok = SavePicture(form, out, QStringLiteral("purchase_quotas.png")) && ok;
    }
    std::printf("purchasing_quotas_screenshots: %s/purchase_quotas.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
