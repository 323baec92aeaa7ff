// Renders piece-rate pay and the work-order query on the demo company (tarn_admin create-demo)
// for docs/screenshots:
//   production_queries_screenshots <database> <output folder>
// - piece_rate.png: 计件工资, the summary of the last month's priced completion records.
// - wip_query.png: 在制任务令查询, the orders in production with the first one's operations.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "production/pay/TfrmFCTPCSNUM.h"
#include "production/queries/WipQueryForms.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_queries_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(dm.Data_01().serverNow()));
    dm.GlobalParams().SetCanEdit(true);
    production::TfrmFCTPCSNUM pay(dm);
    pay.resize(1280, 720);
    pay.dtpFrom->setDate(pay.dtpTo->date().addDays(-31));
    pay.btnQueryClick();
    pay.showResultPage(pay.grdSummary);
    pay.show();
    bool ok = SavePicture(pay, session.out(), QStringLiteral("piece_rate.png"));
    production::TfrmWip_Make_qry orders(dm);
    orders.resize(1280, 760);
    orders.show();
    ok = SavePicture(orders, session.out(), QStringLiteral("wip_query.png")) && ok;
    return ok ? 0 : 1;
}
