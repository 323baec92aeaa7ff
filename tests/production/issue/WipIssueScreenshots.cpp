// Renders the work-order issue window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   production_issue_screenshots <database> <output folder>
// - wip_issue.png: 任务令出库, the firmed orders found by product code with their kit quantity
//   and the current order's components.
// - wip_issue_components.png: the order whose component line was replaced by its substitute.
// - wip_issue_doc.png: the issue document built for that order on "任务令出库操作及查询 ".
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/DataSet.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "production/issue/TWipIssueDocPage.h"
#include "production/issue/TWipIssueOrdersPage.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/issue/WipIssue.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <algorithm>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_issue_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    // The warehouse keeper, who handles the round bar (its operator with parameter 711095).
    if (!session.signIn(QStringLiteral("wangwu"), QStringLiteral("1234"), "INVOUTWIP"))
        return 1;
    const QString& out = session.out();
    bool ok = true;
    production::TfrmInv_out_Wip form(dm);
    form.resize(1280, 760);
    form.show();
    production::TWipIssueOrdersPage& orders = *form.ordersPage();
    orders.lkcpcode()->lineEdit()->setText(QStringLiteral("30"));
    orders.lkcpcodeChange();
    const QVariant order = dm.Data_01().scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE CUR_State = '5' AND EXISTS "
                                                              "(SELECT 1 FROM WIP_SubItems_ALL w WHERE w.WIP_ID = WIP_Main.id "
                                                              "AND w.NEED_QTY > w.QTY_ALLOTED AND w.dept_id >= 0)"));
    orders.grid()->setCurrentSourceRow(std::max(0, orders.rowOfKey(order)));
    ok = SavePicture(form, out, QStringLiteral("wip_issue.png")) && ok;
    // The order and line of the demo's substitutes.
    db::DataSet substituted;
    substituted.load(dm.Data_01(), QStringLiteral("SELECT w.WIP_ID, w.id FROM WIP_SubItems_ALL w JOIN WIP_Main m ON m.id = w.WIP_ID "
                                                  "WHERE m.CUR_State = '5' AND EXISTS (SELECT 1 FROM inv_items_replace r WHERE "
                                                  "w.INV_ITEM_ID IN (r.ITEM_ID, r.Replace_Item_ID)) ORDER BY w.WIP_ID DESC, w.id"));
    if (substituted.rowCount() > 0 && orders.rowOfKey(substituted.value(0, QStringLiteral("WIP_ID"))) >= 0) {
        orders.grid()->setCurrentSourceRow(orders.rowOfKey(substituted.value(0, QStringLiteral("WIP_ID"))));
        for (int r = 0; r < orders.detailRows()->rowCount(); ++r)
            if (orders.detailRows()->value(r, QStringLiteral("id")) == substituted.value(0, QStringLiteral("id")))
                orders.detailGrid()->setCurrentSourceRow(r);
    }
    ok = SavePicture(form, out, QStringLiteral("wip_issue_components.png")) && ok;
    orders.grid()->setCurrentSourceRow(std::max(0, orders.rowOfKey(order)));
    ok = form.btn_OutClick() && ok;
    ok = SavePicture(form, out, QStringLiteral("wip_issue_doc.png")) && ok;
    // The demo keeps no waiting document.
    form.docPage()->BitBtn5Click();
    return ok ? 0 : 1;
}
