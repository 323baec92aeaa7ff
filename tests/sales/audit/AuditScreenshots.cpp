// Renders the order audit, approval and price-hold lists on the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   sales_audit_screenshots <database> <output folder>
// - order_audit.png: 销售订单审核 with the two demo orders waiting for audit, the urgent
//   one's customer in red, the other one's lines (a price below cost in red) with their totals.
// - order_approve.png: 销售订单批准 with the demo order waiting for approval, its credit page.
// - order_price_hold.png: 销售价格控制 with the order held below cost, its low price in red.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "sales/audit/TfrmOrderAPROVE.h"
#include "sales/audit/TfrmOrderAudit.h"
#include "sales/audit/TfrmOrder_Ctrl.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <functional>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_audit_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);   // the costs shown
    gp.SetToday(db::ToDayNumber(os::now()));
    const QString& out = session.out();

    bool ok = true;
    // A list with orders, shown at the size of the pictures, after `prepare`.
    auto shoot = [&](sales::TfrmOrderAudit& form, const char* file, const std::function<void()>& prepare) {
        form.resize(1280, 720);
        form.show();
        ok = form.rowCount() > 0 && ok;
        prepare();
        ok = SavePicture(form, out, QString::fromLatin1(file)) && ok;
        form.hide();
    };
    {
        sales::TfrmOrderAudit form(dm);
        shoot(form, "order_audit.png", [&] { form.grid()->setCurrentSourceRow(form.rowCount() - 1); });
    }
    {
        sales::TfrmOrderAPROVE form(dm);
        shoot(form, "order_approve.png", [&] { form.pages()->setCurrentWidget(form.CreditPage); });
    }
    {
        sales::TfrmOrder_Ctrl form(dm);
        shoot(form, "order_price_hold.png", [] {});
    }
    std::printf("sales_audit_screenshots: %s/order_audit.png, order_approve.png, order_price_hold.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
