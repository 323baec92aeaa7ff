// Renders the indirect-material windows of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   inventory_indirect_screenshots <database> <output folder>
// - ind_request.png: 申领内容, the demo's request in entry, with its lines.
// - ind_audit.png: 非生产物料申领审核, the submitted requests, one ticked, an approver chosen.
// - ind_scrap.png: 非生产物料报废, the pending scrap with its line.
// - fei_issue.png: 非生产物料出库, the person with an approved request, the request and its lines.
// - fei_holdings.png: 非生产物料保有查询, what every person holds now.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "inventory/indirect/FeiForms.h"
#include "inventory/indirect/IndForms.h"
#include "platform/db/Connection.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmSchdule.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("inventory_indirect_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    if (!dm.HasSchdule())
        dm.SetSchdule(std::make_shared<TdmSchdule>(dm));
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetUserID(2);
    gp.SetUserCode(QStringLiteral("zhangsan"));
    gp.SetUserName(QStringLiteral("张三"));
    gp.SetDeptCode(QStringLiteral("101"));
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    db::Connection& c = dm.Data_01();
    const QString& out = session.out();
    bool ok = true;
    {
        const int draft = c.scalar(QStringLiteral("SELECT MIN(ID) FROM person_item_transactions_main WHERE "
                                                  "Transaction_type = 'O' AND CUR_STATE = '1'"))
                              .toInt();
        inventory::TfrmIndApplyInput form(dm, draft);
        form.resize(900, 520);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("ind_request.png")) && ok;
        form.allowClose();
    }
    {
        inventory::TfrmIndApplyAudit form(dm);
        form.resize(1100, 600);
        form.show();
        form.lkpApprover->setCode(QStringLiteral("wangwu"));
        ok = SavePicture(form, out, QStringLiteral("ind_audit.png")) && ok;
    }
    {
        inventory::TfrmInvRScrap form(dm);
        form.resize(1100, 600);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("ind_scrap.png")) && ok;
    }
    {
        inventory::TfrmInv_FeiOut form(dm);
        form.resize(1100, 640);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("fei_issue.png")) && ok;
    }
    {
        inventory::TfrmInvFeiQry form(dm);
        form.resize(1100, 560);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("fei_holdings.png")) && ok;
    }
    std::printf("inventory_indirect_screenshots: %s/ind_request.png, ind_audit.png, ind_scrap.png, fei_issue.png, "
                "fei_holdings.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
