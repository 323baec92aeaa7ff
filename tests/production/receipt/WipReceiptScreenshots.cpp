// Renders the work-order receipt window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   production_receipt_screenshots <database> <output folder>
// - wip_receipt.png: 生产完工入库, the output shafts' orders found by product code with what
//   they may receive now (blue); WO-WF-02, half received, current with its components.
// - wip_receipt_doc.png: the receipt prepared for that order on "任务令入库", its location
//   chosen.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "production/receipt/TInWipDocPage.h"
#include "production/receipt/TInWipOrdersPage.h"
#include "production/receipt/TfrmInv_in_Wip.h"
#include "production/receipt/WipReceipt.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_receipt_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    // The warehouse keeper.
    if (!session.signIn(QStringLiteral("wangwu"), QStringLiteral("1234"), "INVINWIP"))
        return 1;
    const QString& out = session.out();
    const int order = dm.Data_01().scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE WIP_CODE = 'WO-WF-02'")).toInt();
    bool ok = true;
    {
        production::TfrmInv_in_Wip form(dm);
        form.resize(1280, 760);
        form.show();
        production::TInWipOrdersPage& orders = *form.ordersPage();
        orders.lkcpcode()->lineEdit()->setText(QStringLiteral("3012"));
        orders.lkcpcodeChange();
        if (!orders.reopen(order)) {
            std::fprintf(stderr, "production_receipt_screenshots: WO-WF-02 is not listed\n");
            ok = false;
        }
        // What the orders may receive now in sight.
        QScrollBar* across = orders.grid()->horizontalScrollBar();
        across->setValue(across->maximum());
        ok = SavePicture(form, out, QStringLiteral("wip_receipt.png")) && ok;
        if (!form.BitBtn1Click()) {
            std::fprintf(stderr, "production_receipt_screenshots: no receipt was prepared for WO-WF-02\n");
            ok = false;
        }
        ok = SavePicture(form, out, QStringLiteral("wip_receipt_doc.png")) && ok;
        // The demo keeps no prepared receipt and no lock.
        form.receipt().Cancel();
    }
    std::printf("production_receipt_screenshots: %s/wip_receipt.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
