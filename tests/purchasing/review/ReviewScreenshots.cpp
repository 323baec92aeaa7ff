// Renders the purchasing review of stocked receipts of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   purchasing_review_screenshots <database> <output folder>
// - receipt_review.png: 采购送货复核, the receipts of the first vendor with the lines of the
//   first, a line confirmed short drawn red, and the footers.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "purchasing/review/TfrmInv_inDoc_POAudit.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QComboBox>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_review_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 14), QTime(10, 0))));
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();
    bool ok = true;
    {
        purchasing::TfrmInv_inDoc_POAudit form(dm);
        form.resize(1280, 760);
        form.show();
        // The vendor with a receipt confirmed short.
        const QString vendor = dm.Data_01()
                                   .scalar(QStringLiteral("SELECT MIN(m.VENDOR_CODE) FROM inv_material_transactions_main m JOIN "
                                                          "inv_material_transactions_Detail d ON d.doc_ID = m.ID WHERE "
                                                          "m.OPERATE_TYPE = 'PO' AND m.CUR_STATE = '3' AND "
                                                          "d.QTY_DEPT_AFFIRM <> d.QTY_INV_AFFIRM"))
                                   .toString()
                                   .trimmed();
        const int at = form.cbxVendow()->findText(vendor + QStringLiteral("__"), Qt::MatchStartsWith);
        if (vendor.isEmpty() || at < 0 || (form.cbxVendow()->setCurrentIndex(at), !form.BitBtn1Click())) {
            std::fprintf(stderr, "purchasing_review_screenshots: no vendor with a receipt to review\n");
            ok = false;
        }
        ui::ListForm& docs = *form.docsPage();
        if (docs.rowCount() > 0)
            docs.grid()->setCurrentSourceRow(docs.rowCount() - 1);
        ok = SavePicture(form, out, QStringLiteral("receipt_review.png")) && ok;
    }
    std::printf("purchasing_review_screenshots: %s/receipt_review.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
