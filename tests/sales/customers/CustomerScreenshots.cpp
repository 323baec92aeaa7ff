// Renders the customer master of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_customers_screenshots <database> <output folder>
// - customer_master.png: 客户资料维护 on the category 01_华东地区 with C001 current and the page
//   客户信息 shown.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "sales/customers/TfrmOm_Consumer_New.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_customers_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetSys209001(true); // the whole customer page
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmOm_Consumer_New form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.selectNode(1) && ok;
        // The category's first customer, C001, is the current one.
        ok = form.Data().rows().value(form.CurrentRow(), QStringLiteral("CODE")).toString() == QLatin1String("C001") && ok;
        form.pgCtrl->setCurrentIndex(0);
        ok = SavePicture(form, out, QStringLiteral("customer_master.png")) && ok;
    }
    std::printf("sales_customers_screenshots: %s/customer_master.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
