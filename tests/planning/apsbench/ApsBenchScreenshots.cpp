// Renders the scheduling workbench and the MRP workbench's order chart on the demo company
// (tarn_admin create-demo, whose scheduling run left proposals) for docs/screenshots:
//   planning_apsbench_screenshots <database> <output folder>
// - aps_workbench.png: APS排程 after 3.查询, the proposals to release.
// - aps_gantt.png: the Gantt chart of the first proposal's operations.
// - mrp_order_gantt.png: the MRP workbench's order chart of the first order line.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/apsbench/Tfrm_PlanWipTime.h"
#include "planning/workbench/MrpOrderPages.h"
#include "planning/workbench/TfrmMrp_Plan.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/ui/GanttView.h"
#include "shared/TGlobalParams.h"
#include "shared/Tdm_MRP.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_apsbench_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.SetMrp(std::make_shared<Tdm_MRP>(dm));
    dm.GlobalParams().SetCanEdit(true);
    // The demo's session: the day its scheduling run was made for.
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 16), QTime(11, 30))));
    const QString& out = session.out();

    bool ok = true;
    {
        planning::Tfrm_PlanWipTime form(dm);
        form.resize(1280, 760);
        form.show();
        // The last day the scheduling horizon allows releasing.
        form.DateTimePicker1->setDate(QDate(2024, 5, 22));
        form.btnQry->click();
        ok = form.proposals().rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("aps_workbench.png")) && ok;
        form.pCtrl_OlInfo->setCurrentWidget(form.DBChart1);
        ok = !form.DBChart1->bars().empty() && ok;
        ok = SavePicture(form, out, QStringLiteral("aps_gantt.png")) && ok;
        form.hide();
    }
    {
        planning::TfrmMrp_Plan form(dm);
        form.resize(1280, 760);
        form.show();
        // The pages' tabs stay hidden in the form: the picture shows the chart page alone.
        planning::MrpOrderPages* pages = form.orderPages();
        pages->OpenOrderLines();
        // The order line with the most proposals that take time.
        int best = 0, most = -1;
        for (int r = 0; r < pages->orderLines().rowCount(); ++r) {
            pages->showOrderLine(r);
            int timed = 0;
            for (int w = 0; w < pages->proposals().rowCount(); ++w)
                timed += pages->proposals().value(w, QStringLiteral("DATE_PLAN_END")).toDateTime()
                         > pages->proposals().value(w, QStringLiteral("DATE_PLAN_START")).toDateTime();
            if (timed > most) {
                most = timed;
                best = r;
            }
        }
        pages->showOrderLine(best);
        pages->setCurrentWidget(pages->DBChart1);
        pages->setParent(nullptr);
        pages->resize(1100, 560);
        pages->show();
        ok = !pages->DBChart1->bars().empty() && ok;
        ok = SavePicture(*pages, out, QStringLiteral("mrp_order_gantt.png")) && ok;
        pages->hide();
        pages->setParent(&form);
        form.close();
    }
    std::printf("planning_apsbench_screenshots: %s/aps_workbench.png, aps_gantt.png, mrp_order_gantt.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
