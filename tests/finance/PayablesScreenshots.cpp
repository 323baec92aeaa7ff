// Renders the payables forms of the demo company (tarn_admin create-demo) for docs/screenshots:
//   finance_payables_screenshots <database> <output folder>
// - fin_confirm.png: 财务送货复核, the third supplier's receipts awaiting finance, one line red.
// - payable_statement.png: 应付结账单, a statement built from the confirmed receipts.
// - payable_transfer.png: 应付结账单结转, the submitted statement with its lines.
// - supplier_payment.png: 付款单结转, the submitted payment and the one entered.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/payables/PayableForms.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_payables_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        finance::TfrmInv_InDoc_FinAudit form(dm);
        form.resize(1280, 720);
        form.show();
        if (form.cbxVendow()->count() > 1)
            form.cbxVendow()->setCurrentIndex(form.cbxVendow()->count() - 1);
        form.BitBtn1Click();
        if (form.docsPage()->rowCount() > 0)
            form.docsPage()->grid()->setCurrentSourceRow(0);
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("fin_confirm.png")) && ok;
    }
    {
        // Built on screen only: the form is closed without submitting.
        finance::TfrmFNINVINPUT form(dm);
        form.resize(1280, 720);
        form.show();
        form.DateTimePicker1()->setDate(dm.SessionNow().date().addDays(-60));
        form.btnQryClick();
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("payable_statement.png")) && ok;
    }
    {
        finance::TfrmFNPINVADT form(dm);
        form.resize(1280, 720);
        form.show();
        if (form.newPage()->rowCount() > 0)
            form.newPage()->grid()->setCurrentSourceRow(0);
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("payable_transfer.png")) && ok;
    }
    {
        finance::TfrmFNApPayAdt form(dm);
        form.resize(1280, 720);
        form.show();
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("supplier_payment.png")) && ok;
    }
    std::printf("finance_payables_screenshots: %s/fin_confirm.png, payable_statement.png, payable_transfer.png, "
                "supplier_payment.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
