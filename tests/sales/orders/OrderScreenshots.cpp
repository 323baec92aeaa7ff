// Renders the order windows of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_orders_screenshots <database> <output folder>
// - order_list.png: 订单录入 with the demo's orders in entry, the first one current with its
//   lines and their totals under them.
// - order_entry.png: 销售订单录入 on that order, its header, lines and totals.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/orders/TSoOrderDocs.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_orders_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    const QString& out = session.out();

    bool ok = true;
    sales::TSoOrderList_schedule list(dm);
    list.resize(1100, 680);
    list.show();
    QApplication::processEvents();
    ok = list.rowCount() >= 2 && list.detailModel()->rowCount() > 0 && ok;
    ok = !list.detailGrid()->totalTexts().isEmpty() && ok;
    ok = SavePicture(list, out, QStringLiteral("order_list.png")) && ok;
    {
        // The entry form as "编辑" opens it on the list's current order.
        list.Orders().SetNewOrderMode(false);
        list.Orders().load(list.keyOfRow(list.currentRow()));
        sales::TfrmOm_OrderInput form(dm, list);
        form.resize(sales::TfrmOm_OrderInput::Width + 200, sales::TfrmOm_OrderInput::Height + 80);
        form.show();
        QApplication::processEvents();
        ok = form.linesModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("order_entry.png")) && ok;
        form.allowClose();
    }
    std::printf("sales_orders_screenshots: %s/order_list.png, order_entry.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
