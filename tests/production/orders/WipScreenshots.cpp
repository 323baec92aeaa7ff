// Renders the work-order forms of the demo company (tarn_admin create-demo) for docs/screenshots:
//   production_orders_screenshots <database> <output folder>
// - wip_prepare.png: WIP准备, the plan orders in preparation and the repair order entered by hand.
// - wip_input.png: 新建(维修)任务令, a repair order of a shaft being entered.
// - wip_firm.png: 制造确认, the approved orders awaiting confirmation with their operations.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "production/orders/TfrmWip_Firm.h"
#include "production/orders/TfrmWip_Input.h"
#include "production/orders/TfrmWip_Prepare.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QCheckBox>
#include <algorithm>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_orders_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 16), QTime(10, 0))));
    const QString& out = session.out();
    bool ok = true;
    {
        production::TfrmWip_Prepare form(dm);
        form.resize(1280, 760);
        form.show();
        form.grid()->setCurrentSourceRow(std::max(0, form.rowOfKey(dm.Data_01().scalar(
                                                      QStringLiteral("SELECT id FROM WIP_Main WHERE WIP_CODE = 'WO-WF-06'")))));
        ok = SavePicture(form, out, QStringLiteral("wip_prepare.png")) && ok;

        production::TfrmWip_Input* dialog = form.BitBtn4Click();
        ok = dialog != nullptr && ok;
        if (dialog) {
            const int shaft = dm.Data_01().scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = '30110002'")).toInt();
            dialog->chooseItem(shaft);
            dialog->inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("2"));
            dialog->inspector()->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("返修：键槽磨损"));
            for (int r = 0; r < dialog->lines().rowCount(); ++r)
                dialog->lines().setValue(r, QStringLiteral("TIME_NEED_IN_HOUR"), 1.5 + r);
            ok = SavePicture(*dialog, out, QStringLiteral("wip_input.png")) && ok;
            dialog->cancel();
        }
    }
    {
        production::TfrmWip_Firm form(dm);
        form.resize(1280, 760);
        form.show();
        form.grid()->setCurrentSourceRow(std::max(0, form.rowOfKey(dm.Data_01().scalar(
                                                      QStringLiteral("SELECT id FROM WIP_Main WHERE WIP_CODE = 'WO-WF-03'")))));
        ok = SavePicture(form, out, QStringLiteral("wip_firm.png")) && ok;
    }
    return ok ? 0 : 1;
}
