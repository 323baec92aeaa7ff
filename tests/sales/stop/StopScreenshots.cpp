// Renders the stop window of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_stop_screenshots <database> <output folder>
// - order_stop.png: 订单停止及关闭 with every salesperson's approved and released demo orders
//   of the window (SO-STP-...) found, the first one's lines under them (one past its date: red)
//   and its work-order page.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/stop/TfrmSoStop.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_stop_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    // The colours of the lines count from the session date.
    TdmUpdata& dm = session.company(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmSoStop form(dm);
        form.resize(1280, 760);
        form.show();
        form.salesAgentBox()->setCurrentText(QString());   // every salesperson's
        form.filterBar()->setText(QStringLiteral("SO-STP"));
        form.dpbtnFindClick();
        ok = form.rowCount() == 2 && ok;
        form.openOnlyBox()->setChecked(false);
        ok = form.detailModel() && form.detailModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("order_stop.png")) && ok;
    }
    std::printf("sales_stop_screenshots: %s/order_stop.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
