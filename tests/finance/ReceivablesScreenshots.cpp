// Renders the receivables forms of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   finance_receivables_screenshots <database> <output folder>
// - receivable_statement.png: 应收结账单, the USD customer's confirmed delivery built into a
//   statement with its currency amounts.
// - receivable_transfer.png: 应收结账单结转, the transferred statements with their lines.
// - customer_receipt.png: 收款单结转, the submitted receipt, and the USD receipt written off.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/receivables/ReceivableForms.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_receivables_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        // Built on screen only: the form is closed without submitting.
        finance::TfrmFNRINVIN form(dm);
        form.resize(1280, 720);
        form.show();
        form.DateTimePicker1()->setDate(dm.SessionNow().date().addDays(-60));
        form.edtVencode()->commitText(QStringLiteral("C002"));
        form.btnQryClick();
        form.btnSendNewClick();
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("receivable_statement.png")) && ok;
    }
    {
        finance::TfrmFNRINVADT form(dm);
        form.resize(1280, 720);
        form.show();
        form.tabs()->setCurrentIndex(1);
        if (form.transferredPage()->rowCount() > 0)
            form.transferredPage()->grid()->setCurrentSourceRow(0);
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("receivable_transfer.png")) && ok;
    }
    {
        finance::TfrmFNRREVTOGL form(dm);
        form.resize(1280, 720);
        form.show();
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("customer_receipt.png")) && ok;
    }
    std::printf("finance_receivables_screenshots: %s/receivable_statement.png, receivable_transfer.png, customer_receipt.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
