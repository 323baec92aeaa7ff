// Renders finance's open-item query and money plan on the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   finance_queries_screenshots <database> <output folder>
// - open_items.png: 应收明细查询, every delivery line on a receivable statement of the last
//   sixty days, collected ones included, with the footers.
// - money_plan.png: 资金收支计划, the months of the demo's orders and work orders.
// The money plan's search zeroes empty labour prices of items, as it does for the operator.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/statementqueries/StatementQueryForms.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_queries_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    const QString& out = session.out();
    bool ok = true;
    {
        finance::TfrmFNOMSOQRY form(dm);
        form.resize(1280, 720);
        form.show();
        form.DateTimePicker1->setDate(dm.SessionNow().date().addDays(-60));
        form.ckb_ShowAll->setChecked(true);
        form.btnFindClick();
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("open_items.png")) && ok;
    }
    {
        finance::TfrmFnMoneyPlan form(dm);
        form.resize(1280, 720);
        form.show();
        form.btnFindClick();
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("money_plan.png")) && ok;
    }
    std::printf("finance_queries_screenshots: %s/open_items.png, money_plan.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
