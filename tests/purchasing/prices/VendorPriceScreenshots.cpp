// Renders the vendor price list of the demo company (tarn_admin create-demo) for docs/screenshots:
//   purchasing_prices_screenshots <database> <output folder>
// - vendor_prices.png: 供应商物料价格 with V002 current and its bearing sold in boxes of 10.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "purchasing/vendors/prices/TfrmVenItemPriceDoc.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_prices_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();
    bool ok = true;
    {
        purchasing::TfrmVenItemPriceDoc form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.ShowVendor(2) && ok;
        ok = SavePicture(form, out, QStringLiteral("vendor_prices.png")) && ok;
    }
    std::printf("purchasing_prices_screenshots: %s/vendor_prices.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
