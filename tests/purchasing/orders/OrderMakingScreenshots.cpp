// Renders the order-making forms of the demo company (tarn_admin create-demo) for docs/screenshots:
//   purchasing_orders_screenshots <database> <output folder>
// - po_from_plan.png: 采购项目在供应商之间的分配, the latest run's suggested lines of three vendors.
// - po_prepare.png: 定单准备, the orders made from them and the buyer's manual order.
// - po_new_order.png: 新建手工采购订单, a manual order of V001 being entered.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/orders/TfrmPO_PR.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_orders_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(10, 0))));
    const QString& out = session.out();
    bool ok = true;
    {
        purchasing::TfrmPO_PR form(dm);
        form.resize(1280, 760);
        form.show();
        // The generated lines are shown ticked "已生成"; the one without a price too.
        ok = SavePicture(form, out, QStringLiteral("po_from_plan.png")) && ok;
    }
    {
        purchasing::TfrmPO_Prepare form(dm);
        form.resize(1280, 760);
        form.show();
        if (form.rowCount() > 0)
            form.grid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("po_prepare.png")) && ok;

        purchasing::TfrmPoNewOrder* dialog = form.btnNewOrderClick();
        ok = dialog != nullptr && ok;
        if (dialog) {
            dialog->resize(1000, 560);
            dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("V001"));
            dialog->inspector()->setFieldText(QStringLiteral("COMMENTS"), QStringLiteral("补充库存"));
            purchasing::PoNewOrderData& order = dialog->Data();
            const QList<QPair<QString, QString>> items = order.VendorItems();
            for (int i = 0; i < items.size() && i < 2; ++i) {
                dialog->addLine();
                const int row = order.lines().rowCount() - 1;
                order.lines().setValue(row, QStringLiteral("ITEM_CODE"), items[i].first);
                dialog->ItemCodeExit(row);
                order.lines().setValue(row, QStringLiteral("QUANTITY_COMMITTED"), 100.0 * (i + 1));
                dialog->QuantityExit(row);
                dialog->VendorItemExit(row);
            }
            ok = SavePicture(*dialog, out, QStringLiteral("po_new_order.png")) && ok;
            dialog->Data().CancelOrder();
            dialog->allowClose();
            dialog->close();
        }
    }
    std::printf("purchasing_orders_screenshots: %s/po_from_plan.png, po_prepare.png, po_new_order.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
