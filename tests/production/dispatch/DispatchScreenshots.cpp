// Renders the dispatch and first-article forms of the demo company (tarn_admin create-demo)
// for docs/screenshots:
//   production_dispatch_screenshots <database> <output folder>
// - dispatch.png: 设备派工, a ticket of the machine whose operations are left to schedule,
//   prepared with its operator.
// - first_article.png: 产品首件检验, the submitted first article of an operation.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "production/dispatch/Tfrm_MESEQPWKSCH.h"
#include "production/firstarticle/TfrmWipFstForms.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_dispatch_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    // The session date of the login the pictures stand for: the ticket's code and the dates.
    dm.GlobalParams().SetToday(db::ToDayNumber(dm.Data_01().serverNow()));
    const QString& out = session.out();
    bool ok = true;
    {
        production::Tfrm_MESEQPWKSCH form(dm);
        form.resize(1280, 760);
        form.show();
        // The machine whose operations are left to schedule.
        const QString machine = dm.Data_01()
                                    .scalar(QStringLiteral("SELECT MIN(l.Equip_CODE) FROM WIP_LINES l JOIN WIP_Main w ON "
                                                           "w.id = l.MAIN_ID WHERE w.WIP_CODE LIKE 'WO-WF-%' AND "
                                                           "l.Equip_CODE IS NOT NULL AND l.QTY_HAVE_SCHDULED IS NULL"))
                                    .toString();
        production::TDispatchLinesPage& lines = *form.pageLines;
        const auto planned = [&dm, &machine](const char* edge) {
            return db::ToDateTime(dm.Data_01().scalar(QStringLiteral("SELECT %1(DATE_PLAN_START) FROM WIP_LINES WHERE Equip_CODE = ?")
                                                          .arg(QLatin1String(edge)),
                                                      {machine}))
                .date();
        };
        lines.dtpBegin->setDate(planned("MIN"));
        lines.dtpEnd->setDate(planned("MAX"));
        lines.cbbEquip->setCurrentText(machine);
        lines.btnQryClick();
        lines.btnCreateWorkClick();
        if (form.pageTicket->cbbOperator->count() > 1) {
            form.pageTicket->cbbOperator->setCurrentIndex(1);
            form.pageTicket->operatorChosen(1);
        }
        ok = SavePicture(form, out, QStringLiteral("dispatch.png")) && ok;
        form.pageTicket->BitBtn5Click();
    }
    {
        production::TfrmQltWipTechFst form(dm);
        form.resize(1280, 760);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("first_article.png")) && ok;
    }
    return ok ? 0 : 1;
}
