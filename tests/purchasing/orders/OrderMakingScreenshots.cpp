// Renders the order-making forms of the demo company (tarn_admin create-demo) for docs/screenshots:
//   purchasing_orders_screenshots <database> <output folder>
// - po_from_plan.png: 采购项目在供应商之间的分配, the latest run's suggested lines of three vendors.
// - po_prepare.png: 定单准备, the orders made from them and the buyer's manual order.
// - po_new_order.png: 新建手工采购订单, a manual order of V001 being entered.
// - po_approve.png: 定单审核, V002's order awaiting the audit.
// - po_firm.png: 定单确认, the manual order released from the quantity control.
// - po_receive_notice.png: 采购定单收货通知, the confirmed orders with their lines.
// - po_order_print.png: that order printed from Po_caigoudingdan_tax.rmf (preview, page 1).
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/orders/TfrmPO_PR.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "purchasing/orders/flow/TfrmPO_APPROVE.h"
#include "purchasing/orders/flow/TfrmPO_Firm.h"
#include "purchasing/orders/flow/TfrmPO_InInfo.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include <QDir>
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
    const auto shown = [&](ui::ListForm& form, const char* file) {
        form.resize(1280, 760);
        form.show();
        if (form.rowCount() > 0)
            form.grid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QString::fromLatin1(file)) && ok;
    };
    {
        purchasing::TfrmPO_APPROVE form(dm);
        shown(form, "po_approve.png");
    }
    int printed = 0;
    {
        purchasing::TfrmPO_Firm form(dm);
        shown(form, "po_firm.png");
        printed = form.currentOrder();
    }
    {
        purchasing::TfrmPO_InInfo form(dm);
        shown(form, "po_receive_notice.png");
    }
    {
        // The approved order as "打印当前订单" previews it.
        QString error;
        dm.GlobalParams().SetReportDir(QStringLiteral(TARN_SOURCE_DIR "/resources/Report/"));
        const auto tmpl = report::Template::loadFile(dm.GlobalParams().GetReportDir() + QLatin1String(purchasing::PoPrintTemplate), &error);
        const db::DataSet rows = purchasing::TfrmPO_Firm::PrintRows(dm, printed);
        if (!tmpl || rows.rowCount() == 0) {
            std::fprintf(stderr, "purchasing_orders_screenshots: no order print (%s)\n", qPrintable(error));
            ok = false;
        } else {
            const report::DbDataset main(rows);
            report::DataSource source;
            source.addDataset(QStringLiteral("RMDBDS_Main"), main);
            const report::PreparedReport prepared = report::Prepare(*tmpl, source);
            ok = report::RenderPage(prepared, 0, 100).save(QDir(out).filePath(QStringLiteral("po_order_print.png"))) && ok;
        }
    }
    std::printf("purchasing_orders_screenshots: %s/po_from_plan.png, po_prepare.png, po_new_order.png, po_approve.png, "
                "po_firm.png, po_receive_notice.png, po_order_print.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
