// Renders the promise-date estimate on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   planning_scheduling_screenshots <database> <output folder>
// - promise_date.png: 销售订单录入 on the demo's first order in entry with a made product, after
//   "交期预估" on that line: its 预估日期 and 需求日期 are the day the process load is finished
//   plus the buffer days.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/scheduling/PlanningModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "sales/orders/TSoOrderDocs.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "shared/TGlobalParams.h"
#include <QApplication>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_scheduling_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetSys201001(2);
    // The session of the pictures' day (the demo's clock).
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 16), QTime(11, 30))));
    planning::PlanningModule planning(dm);

    // The first line in entry of a made product with a bill, and its order.
    db::Query q = dm.Data_01().query(QStringLiteral(
        "SELECT l.HEADER_ID, l.ID FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
        "JOIN inv_items i ON i.ID = l.INV_ITEM_ID WHERE h.CURRENT_STATE IN ('NEW', 'REEDIT') "
        "AND i.ITEM_SOURCE_TYPE = 'WIP' AND i.BOM_ID > 0 AND l.ORDER_QUANTITY > 0 "
        "AND NOT EXISTS (SELECT 1 FROM MPS_CRPCALID m WHERE m.id = l.ID) ORDER BY h.ID, l.ID"));
    if (!q.next()) {
        std::fprintf(stderr, "planning_scheduling_screenshots: no order line in entry to estimate\n");
        return 1;
    }
    const QVariant header = q.value(0);
    const int lineId = q.value(1).toInt();

    bool ok = true;
    sales::TSoOrderList_schedule list(dm);
    list.resize(1100, 680);
    list.show();
    QApplication::processEvents();
    list.Orders().SetNewOrderMode(false);
    list.Orders().load(header);
    sales::TfrmOm_OrderInput form(dm, list);
    form.resize(sales::TfrmOm_OrderInput::Width + 300, sales::TfrmOm_OrderInput::Height + 80);
    form.show();
    QApplication::processEvents();
    int row = -1;
    for (int r = 0; r < form.Orders().lines().rowCount(); ++r)
        if (form.Orders().lines().value(r, QStringLiteral("ID")).toInt() == lineId)
            row = r;
    ok = row >= 0 && ok;
    if (row >= 0) {
        form.linesGrid()->setCurrentSourceRow(row, form.linesModel()->columnOf(QStringLiteral("PROMISE_DATE")));
        ok = form.runAction(form.estimateAction()) || ok;   // stays open: false is no failure
        ok = !form.Orders().lines().value(row, QStringLiteral("PROMISE_DATE")).isNull() && ok;
        if (!ok)
            std::fprintf(stderr, "planning_scheduling_screenshots: the line got no promise date\n");
        form.linesGrid()->setCurrentSourceRow(row, form.linesModel()->columnOf(QStringLiteral("INV_ITEM_CODE")));
    }
    QApplication::processEvents();
    ok = SavePicture(form, session.out(), QStringLiteral("promise_date.png")) && ok;
    form.allowClose();
    return ok ? 0 : 1;
}
