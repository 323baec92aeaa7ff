// Renders the shop-floor forms of the demo company (tarn_admin create-demo) for docs/screenshots:
//   production_shopfloor_screenshots <database> <output folder>
// - work_board.png: 在制作业, the open tickets of the machine with the most of them.
// - day_plan.png: 车间日计划, the orders in production over the period of their planned starts.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "production/shopfloor/TfrmMesPlans.h"
#include "production/shopfloor/TfrmMesWking.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_shopfloor_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(dm.Data_01().serverNow()));
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();
    bool ok = true;
    {
        production::TfrmMesWking form(dm);
        form.resize(1280, 760);
        form.show();
        // The machine with the most open tickets of items.
        const QString machine = dm.Data_01()
                                    .scalar(QStringLiteral("SELECT b.Equip_CODE FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a "
                                                           "ON a.id = b.MAIN_ID WHERE a.UPDATE_TO_NEXT = 'N' AND b.INV_ITEN_CODE <> '' "
                                                           "AND b.Equip_CODE <> '' GROUP BY b.Equip_CODE "
                                                           "ORDER BY COUNT(*) DESC, b.Equip_CODE LIMIT 1"))
                                    .toString();
        form.cbbEquip->setCurrentText(machine);
        form.btnRefreshClick();
        ok = SavePicture(form, out, QStringLiteral("work_board.png")) && ok;
    }
    {
        production::TfrmMes_DayPlan form(dm);
        form.resize(1280, 760);
        form.show();
        const auto planned = [&dm](const char* edge) {
            return db::ToDateTime(dm.Data_01().scalar(QStringLiteral("SELECT %1(DATE_PLAN_START) FROM WIP_Main "
                                                                     "WHERE CUR_State IN ('5', '6', '7')")
                                                          .arg(QLatin1String(edge))))
                .date();
        };
        if (planned("MIN").isValid()) {
            form.dtpBegin->setDate(planned("MIN"));
            form.dtpEnd->setDate(planned("MAX"));
        }
        form.btnQryClick();
        form.PageControl1->setCurrentIndex(3);
        ok = SavePicture(form, out, QStringLiteral("day_plan.png")) && ok;
    }
    return ok ? 0 : 1;
}
