// Renders the planned-cost window and the cost queries of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   finance_plannedcost_screenshots <database> <output folder>
// - planned_cost.png: 产品单价维护 after a planned-cost run, the made products' costs listed.
// - item_cost.png: 物料成本查询, a purchased item's received lines against last year's standard.
// - so_cost_tree.png: 订单成本, a delivered product's lot and the figures of its work order.
// The run is rolled back: nothing is stored. Not a test; scripts/screenshots.sh runs it on a
// fresh demo company.
#include "BaseScreenshots.h"
#include "finance/costs/CostQueryForms.h"
#include "finance/costs/TfrmInvPdtItemPrice.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

// Runs a planned-cost calculation on the demo company and saves three pictures of cost windows
// that show its data. One transaction surrounds the whole sequence: the run writes its figures,
// the forms read them, and the rollback at the end discards them. Each form lives in its own block
// and is destroyed before the next is built. A picture that cannot be saved does not stop the
// others, but it makes the exit code 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_plannedcost_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    dm.GlobalParams().SetCanEdit(true);
    db::Connection& conn = dm.Data_01();
    const QString& out = session.out();
    bool ok = true;
    // Opened before the run so that everything the run writes on this connection can be undone.
    db::Transaction keep(conn);
    {
        finance::PlannedCostRun::Options o;
        // The costing method comes from the company's own parameter. With no such row the empty
        // value converts to 0, which is then passed on as the parameter.
        o.method = finance::PlannedCostRun::MethodOfParameter(
            conn.scalar(QStringLiteral("SELECT float_value FROM syscode_publish WHERE id = ?"), {806001}).toDouble());
        o.quotationFactor = QStringLiteral("1.2");
        finance::PlannedCostRun run(dm, conn);
        const finance::PlannedCostRun::Result r = run.Run(o);
        // A refused run is reported on stderr only; the pictures are still taken and the exit code
        // does not change.
        if (!r.ok())
            std::fprintf(stderr, "finance_plannedcost_screenshots: %s\n", qPrintable(r.message));
        // Built after the run, so that its listing can find the new costs.
        finance::TfrmInvPdtItemPrice form(dm);
        form.resize(1280, 720);
        form.show();
        // The search text must be set before the search button's handler is called.
        form.plannedQuery->edtSearch->setText(QStringLiteral("20"));
        form.plannedQuery->BitBtn2Click();
        // SavePicture stands to the left of && so that it runs even when an earlier picture
        // failed.
        ok = SavePicture(form, out, QStringLiteral("planned_cost.png")) && ok;
    }
    {
        finance::TfrmCostItemQry form(dm);
        form.resize(1280, 720);
        form.show();
        // Picks the most recently accepted purchased item that also has a standard price, so that
        // there is something to compare. Without a match the code is empty. Trimming removes
        // padding stored with the code.
        const QString code = conn.scalar(QStringLiteral("SELECT i.CODE FROM PO_LINE_ALL p JOIN inv_items i ON i.ID = p.ITEM_ID "
                                                        "JOIN inv_items_stdPrice s ON s.ItemId = i.ID WHERE p.QTY_ACCEPT > 0 "
                                                        "ORDER BY p.ACT_ACCEPT_DATE DESC LIMIT 1"))
                                 .toString()
                                 .trimmed();
        // The window spans one year back from today, so an older receipt would not fall within it.
        form.inputs.dtpFrom->setDate(dm.Today().date().addYears(-1));
        form.inputs.dtpTo->setDate(dm.Today().date());
        form.inputs.edtItemCode->setText(code);
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("item_cost.png")) && ok;
    }
    {
        finance::TfrmSoItemCost form(dm);
        form.resize(1280, 720);
        form.show();
        // Looks for the first sales delivery line of a made or subcontracted item whose stock lot
        // leads back to a work order with a department step. The EXISTS part follows the lot
        // through intransLineID.
        db::Query q = conn.query(QStringLiteral("SELECT o.SOURCE_LINE_ID, o.id FROM inv_material_transactions_Detail o "
                                                "JOIN inv_material_transactions_main m ON m.ID = o.doc_ID "
                                                "JOIN inv_items i ON i.ID = o.ITEM_ID WHERE m.Transaction_type = 'O' "
                                                "AND m.OPERATE_TYPE = 'SO' AND UPPER(i.ITEM_SOURCE_TYPE) IN ('WIP', 'SC') "
                                                "AND EXISTS (SELECT 1 FROM inv_material_transactions_Detail l JOIN WIP_SubItems_ALL s "
                                                "ON s.WIP_ID = l.SOURCE_LINE_ID AND s.dept_id > 0 WHERE l.id = o.intransLineID) "
                                                "ORDER BY o.id LIMIT 1"));
        // Without such a delivery the form is still pictured, just with nothing selected.
        if (q.next()) {
            // The order line's tree is loaded first; only then can the node of the delivery line
            // be selected in it.
            form.tree->showLine(q.integer(QStringLiteral("SOURCE_LINE_ID")));
            form.showPage(form.tree);
            form.tree->selectNode(q.integer(QStringLiteral("id")));
        }
        ok = SavePicture(form, out, QStringLiteral("so_cost_tree.png")) && ok;
    }
    // Must come after the last picture, because the forms read the uncommitted figures.
    keep.rollback();
    std::printf("finance_plannedcost_screenshots: %s/planned_cost.png, item_cost.png, so_cost_tree.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
