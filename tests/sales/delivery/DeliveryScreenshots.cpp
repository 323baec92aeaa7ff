// Renders the delivery window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_delivery_screenshots <database> <output folder>
// - delivery.png: 销售发货 on page "销售出库处理" with the stock-out just generated for a
//   released demo order, its lines picked from the demo stock's locations and lots.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_New.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewOrders.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_delivery_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    const QString& out = session.out();

    // A released order with an open line arranged for delivery whose item is in stock.
    const QVariant order = dm.Data_01().scalar(QStringLiteral(
        "SELECT MIN(h.ID) FROM OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.ID "
        "WHERE h.ORDER_TYPE = 1 AND h.CURRENT_STATE = '5' "
        "AND COALESCE(l.ORDER_QUANTITY, 0) - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0) > 0 "
        "AND COALESCE(l.TellSendQty, 0) > 0 "
        "AND l.INV_ITEM_ID IN (SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE current_Number > 0)"));
    if (order.isNull()) {
        std::fprintf(stderr, "sales_delivery_screenshots: no released order with stock in the demo company\n");
        return 1;
    }
    const QString customer =
        dm.Data_01().scalar(QStringLiteral("SELECT CUSTOMER_CODE FROM OM_So_Headers WHERE ID = ?"), {order}).toString().trimmed();

    bool ok = true;
    {
        sales::TfrmOM_OrderOutPut_New form(dm);
        form.resize(1280, 760);
        form.show();
        sales::TOrderOutOrdersPage* orders = form.ordersPage();
        orders->lkcpcode()->lineEdit()->setText(customer);
        orders->lkcpcodeChange();
        orders->grid()->setCurrentSourceRow(orders->rowOfKey(order));
        ok = form.btn_OutClick() && ok;
        sales::TOrderOutDocsPage* docs = form.docsPage();
        ok = docs->Grid4()->model()->rowCount() > 0 && ok;
        docs->Grid4()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("delivery.png")) && ok;
        // The demo company keeps no document half done.
        docs->BitBtn1Click();
    }
    std::printf("sales_delivery_screenshots: %s/delivery.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
