// Renders the release window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_release_screenshots <database> <output folder>
// - order_send.png: 销售订单下达 with the demo's approved orders listed, the first one current
//   with its lines made ready for release, and its credit figures beside the list.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/ListForm.h"
#include "sales/release/TOrderSendPage.h"
#include "sales/release/TfrmOrderSend.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_release_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmOrderSend form(dm);
        form.resize(1280, 760);
        form.show();
        sales::TOrderSendPage* send = form.sendPage();
        ok = send->rowCount() >= 3 && send->detailRows()->rowCount() > 0 && ok;
        send->pages()->setCurrentIndex(1);   // the credit figures
        ok = SavePicture(form, out, QStringLiteral("order_send.png")) && ok;
    }
    std::printf("sales_release_screenshots: %s/order_send.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
