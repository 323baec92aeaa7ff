// Renders the customer price lists of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_prices_screenshots <database> <output folder>
// - price_list.png: 客户价格表 of C001 with its list in force current (the older expired list
//   in red above it), its lines and the price calculator.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "sales/prices/TPriceCalcPanel.h"
#include "sales/prices/TfrmSoCstPriceDoc.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_prices_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    // The session date a login would give (the pinned clock), by which C001's older list has
    // expired and shows red.
    TdmUpdata& dm = session.company(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmSoCstPriceDoc form(dm);
        form.resize(1280, 760);
        form.show();
        const int c001 = dm.Data_01().scalar(QStringLiteral("SELECT id FROM CONSUMER_Detail WHERE CODE = 'C001'")).toInt();
        ok = form.ShowCustomer(c001) && form.keys().size() == 2 && ok;
        form.linesGrid()->setFocus();
        form.pnlCalc->edtNoTax1->setText(QStringLiteral("4200"));
        form.pnlCalc->edtNoTax1Exit();
        ok = !form.pnlCalc->edtTax1->text().isEmpty() && ok;
        ok = SavePicture(form, out, QStringLiteral("price_list.png")) && ok;
    }
    std::printf("sales_prices_screenshots: %s/price_list.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
