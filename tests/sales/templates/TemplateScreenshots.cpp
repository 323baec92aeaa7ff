// Renders the order-template window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_templates_screenshots <database> <output folder>
// - sell_mode.png: 订单类别 with the demo's templates listed and the second one, STD-JSQ, shown
//   with its lines.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "sales/templates/TfrmSoSellMode.h"
#include "platform/ui/RowInspector.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_templates_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmSoSellMode form(dm);
        form.resize(1100, 680);
        form.show();
        // By code: STD-CLX, then STD-JSQ.
        ok = form.keys().size() == 2 && ok;
        form.last();
        ok = form.inspector()->fieldText(QStringLiteral("stdCode")) == QLatin1String("STD-JSQ") && ok;
        ok = SavePicture(form, out, QStringLiteral("sell_mode.png")) && ok;
    }
    std::printf("sales_templates_screenshots: %s/sell_mode.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
