// Renders the subcontract receiving window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   purchasing_screceipt_screenshots <database> <output folder>
// - sc_receipt.png: 外协订单入库 on its list page, the open subcontract lines with the quantity
//   their issued material lets in (blue), V003's plates current with their material list.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/subcontract/receipt/TInScLinesPage.h"
#include "purchasing/subcontract/receipt/TfrmInv_In_SC_New.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_screceipt_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 10), QTime(9, 0))));
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const int plates = dm.Data_01()
                           .scalar(QStringLiteral("SELECT MIN(l.id) FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID "
                                                  "WHERE h.VENDOR_CODE = 'V003'"))
                           .toInt();
    bool ok = true;
    {
        purchasing::TfrmInv_In_SC_New form(dm);
        form.resize(1280, 760);
        form.show();
        purchasing::TInScLinesPage* lines = form.linesPage();
        lines->lkcpcode()->lineEdit()->setText(QStringLiteral("V00"));
        lines->lkcpcodeChange();
        if (!lines->reopen(plates)) {
            std::fprintf(stderr, "purchasing_screceipt_screenshots: V003's plates are not listed\n");
            ok = false;
        }
        ok = SavePicture(form, session.out(), QStringLiteral("sc_receipt.png")) && ok;
    }
    std::printf("purchasing_screceipt_screenshots: %s/sc_receipt.png\n", qPrintable(session.out()));
    return ok ? 0 : 1;
}
