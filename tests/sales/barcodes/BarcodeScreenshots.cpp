// Renders the page "商品条码采集" on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_barcodes_screenshots <database> <output folder>
// - barcode.png: the codes scanned for the first line of the demo's delivered order, three
//   stored and one of them scanned again.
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

// The first line of the demo's delivered sales stock-out.
sales::TSoBarcodeLine DemoDeliveryLine(db::Connection& conn)
{
    db::Query q = conn.query(QStringLiteral("SELECT d.ID, d.SOURCE_LINE_ID, d.Trans_QUANTITY, d.opState "
                                            "FROM inv_material_transactions_Detail d "
                                            "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                            "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' ORDER BY d.ID"));
    if (!q.next())
        return {};
    return {.transLineId = q.integer(QStringLiteral("ID")), .soLineId = q.integer(QStringLiteral("SOURCE_LINE_ID")),
            .quantity = q.number(QStringLiteral("Trans_QUANTITY")),
            .ticked = q.text(QStringLiteral("opState")) == QLatin1String("Y")};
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
        const sales::TSoBarcodeLine line = DemoDeliveryLine(dm.Data_01());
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
