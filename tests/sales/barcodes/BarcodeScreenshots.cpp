// Renders the page "商品条码采集" on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_barcodes_screenshots <database> <output folder>
// - barcode.png: the codes scanned for a stock-out line of five units of the first released
//   demo order, three stored and one of them scanned again.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/ui/GridView.h"
#include "sales/barcodes/TSoBarcodePage.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

namespace {

// A NEW stock-out of five units of the first line of the first released order; the line.
sales::TSoBarcodeLine AddStockOut(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    int soLine = 0, order = 0;
    QVariantList item;
    QString orderCode;
    {
        db::Query q = conn.query(QStringLiteral("SELECT l.id, l.HEADER_ID, l.INV_ITEM_ID, l.INV_ITEM_CODE, l.INV_ITEM_NAME, h.ORDER_CODE "
                                                "FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                                "WHERE h.CURRENT_STATE = '5' ORDER BY h.ID, l.id"));
        if (!q.next())
            return {};
        soLine = q.integer(QStringLiteral("id"));
        order = q.integer(QStringLiteral("HEADER_ID"));
        item = {q.integer(QStringLiteral("INV_ITEM_ID")), q.text(QStringLiteral("INV_ITEM_CODE")),
                q.text(QStringLiteral("INV_ITEM_NAME"))};
        orderCode = q.text(QStringLiteral("ORDER_CODE"));
    }
    const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    const int line = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID"));
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                             "CUR_STATE, SOURCE_HEADER_ID, OPERATE_DOC_CODE) VALUES (?, 'O', 'SO', 'SO', 'NEW', ?, ?)"),
              {doc, order, orderCode});
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (ID, doc_ID, SOURCE_LINE_ID, SoLineID, ITEM_ID, ITEM_CODE, "
                             "ITEM_NAME, QTY_NEEDED, Trans_QUANTITY, opState) VALUES (?, ?, ?, ?, ?, ?, ?, 5, 5, 'Y')"),
              {line, doc, soLine, soLine, item[0], item[1], item[2]});
    return {.transLineId = line, .soLineId = soLine, .quantity = 5, .ticked = true};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_barcodes_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    dm.Media().playSound = [](const QString&) {};
    const QString& out = session.out();

    bool ok = true;
    {
        const sales::TSoBarcodeLine line = AddStockOut(dm);
        ok = line.transLineId > 0;
        sales::TSoBarcodePage page(dm);
        page.resize(860, 340);
        page.show();
        page.showLine(line);
        page.btnStartbarClick();
        for (const char* code : {"6923450657713", "6923450657720", "6923450657737"}) {
            page.edtBarInput()->setText(QString::fromLatin1(code));
            page.Timer1Timer();
            page.Timer1Timer();
        }
        // The second unit scanned again: refused in red, the box emptied for the next.
        page.edtBarInput()->setText(QStringLiteral("6923450657720"));
        page.Timer1Timer();
        page.Timer1Timer();
        page.grid()->fitColumns();
        ok = page.count() == 3 && ok;
        ok = SavePicture(page, out, QStringLiteral("barcode.png")) && ok;
    }
    std::printf("sales_barcodes_screenshots: %s/barcode.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
