// Renders the workshop-return windows of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   production_materialreturn_screenshots <database> <output folder>
// - workshop_return.png: 车间物料退库申请, the request in preparation open in its dialog.
// - workshop_return_approve.png: 车间物料退库审核, the submitted request with its balances.
// - return_receipt.png: 车间退库入库, the receipt of the approved request (cancelled after).
// - dept_balance.png: 车间物料查询, the balance of the returns' workshop.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "inventory/wipreturn/TWipReturnPage.h"
#include "inventory/wipreturn/TfrmInvWipSubItemBK_in.h"
#include "platform/db/Connection.h"
#include "production/materialreturn/WorkshopBalanceForms.h"
#include "production/materialreturn/WorkshopReturnForms.h"
#include <QApplication>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_materialreturn_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();
    bool ok = true;
    {
        production::TfrmWipSubItemBkAsk form(dm);
        form.resize(1280, 760);
        form.show();
        production::TfrmWipSubItemBkInput* dialog = form.btnEditClick();
        ok = dialog != nullptr && ok;
        if (dialog) {
            dialog->resize(1100, 600);
            ok = SavePicture(*dialog, out, QStringLiteral("workshop_return.png")) && ok;
            dialog->deleteLater();
        }
    }
    {
        production::TfrmWipSubItemBKAd1 form(dm);
        form.resize(1280, 760);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("workshop_return_approve.png")) && ok;
    }
    {
        inventory::TfrmInvWipSubItemBK_in form(dm);
        form.resize(1280, 760);
        form.show();
        form.btn_outClick();
        ok = SavePicture(form, out, QStringLiteral("return_receipt.png")) && ok;
        form.receiptPage()->BitBtn3Click();
    }
    {
        production::Tfrmtv_deptItemQry form(dm);
        form.resize(1280, 760);
        form.show();
        const int dept = dm.Data_01()
                             .scalar(QStringLiteral("SELECT MIN(dept_id) FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID "
                                                    "WHERE w.WIP_CODE LIKE 'WO-BK-%'"))
                             .toInt();
        form.SelectDept(dept);
        ok = SavePicture(form, out, QStringLiteral("dept_balance.png")) && ok;
    }
    return ok ? 0 : 1;
}
