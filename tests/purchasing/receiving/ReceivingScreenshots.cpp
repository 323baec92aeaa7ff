// Renders the receiving window of the demo company (tarn_admin create-demo) for docs/screenshots:
//   purchasing_receiving_screenshots <database> <output folder>
// - receiving.png: 采购定单查询及入库 on page "订单查询", the orders released for receipt with the
//   open lines of V002's order.
// - receiving_lines.png: page "订单入库处理" with V002's receipt just generated, its line settled
//   in KG, a location chosen and two barcodes scanned.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/receiving/PoReceipt.h"
#include "purchasing/receiving/TInPoDocsPage.h"
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_receiving_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 10), QTime(9, 0))));
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();
    const QVariant order = dm.Data_01().scalar(
        QStringLiteral("SELECT MIN(ID) FROM PO_HEADERS_ALL WHERE STATUS_CODE = '6' AND VENDOR_CODE = 'V002'"));
    if (order.isNull()) {
        std::fprintf(stderr, "purchasing_receiving_screenshots: no order of V002 released for receipt\n");
        return 1;
    }
    // The storeman who handles the order's item receives it (items with operators, 711095).
    const QVariant storeman = dm.Data_01().scalar(
        QStringLiteral("SELECT MIN(o.Op_id) FROM inv_items_Op o JOIN PO_LINE_ALL l ON l.ITEM_ID = o.item_ID WHERE l.HEADER_ID = ?"),
        {order});
    if (!storeman.isNull()) {
        dm.GlobalParams().SetUserID(storeman.toInt());
        dm.GlobalParams().SetUserName(
            dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = ?"), {storeman}).toString());
    }
    bool ok = true;
    {
        purchasing::TfrmInv_In_Po form(dm);
        form.resize(1280, 760);
        form.show();
        purchasing::TInPoOrdersPage* orders = form.ordersPage();
        orders->lkcpVencode()->lineEdit()->setText(QStringLiteral("V00"));
        orders->lkcpVencodeChange();
        orders->grid()->setCurrentSourceRow(orders->rowOfKey(order));
        ok = SavePicture(form, out, QStringLiteral("receiving.png")) && ok;

        ok = form.BitBtn1Click() && ok;
        purchasing::TInPoDocsPage* docs = form.docsPage();
        purchasing::PoReceipt& receipt = form.receipt();
        if (receipt.HasDocument()) {
            docs->inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("SH-240610-07"));
            const QString empty = dm.Data_01()
                                      .scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE "
                                                             "COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) < 0.00001"))
                                      .toString();
            docs->Grid5()->setCurrentSourceRow(0);
            docs->wwDBLookupCombo9Exit(0, empty);
            for (const char* code : {"6923450601011", "6923450601028"}) {
                docs->edtBarcode()->setText(QString::fromLatin1(code));
                docs->BitBtn6Click();
            }
        }
        ok = SavePicture(form, out, QStringLiteral("receiving_lines.png")) && ok;
        // The demo company keeps no receipt half done.
        docs->BitBtn3Click();
    }
    std::printf("purchasing_receiving_screenshots: %s/receiving.png, receiving_lines.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
