// Renders the order windows of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_orders_screenshots <database> <output folder>
// - order_list.png: 订单录入 with the demo's orders in entry, the first one current with its
//   lines and their totals under them.
// - order_entry.png: 销售订单录入 on that order, its header, lines and totals.
// - order_substitutions.png: 销售订单录入 on the demo's order with a component substitution, with
//   parameter 201040 on: the product tree opened down to the component replaced, and its row.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/orders/TSoOrderDocs.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TSoSubstitutionPanel.h"
#include "platform/db/Connection.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DataSetModel.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>
#include <functional>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_orders_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    const QString& out = session.out();

    bool ok = true;
    sales::TSoOrderList_schedule list(dm);
    list.resize(1100, 680);
    list.show();
    QApplication::processEvents();
    ok = list.rowCount() >= 2 && list.detailModel()->rowCount() > 0 && ok;
    ok = !list.detailGrid()->totalTexts().isEmpty() && ok;
    ok = SavePicture(list, out, QStringLiteral("order_list.png")) && ok;
    {
        // The entry form as "编辑" opens it on the list's current order.
        list.Orders().SetNewOrderMode(false);
        list.Orders().load(list.keyOfRow(list.currentRow()));
        sales::TfrmOm_OrderInput form(dm, list);
        form.resize(sales::TfrmOm_OrderInput::Width + 200, sales::TfrmOm_OrderInput::Height + 80);
        form.show();
        QApplication::processEvents();
        ok = form.linesModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("order_entry.png")) && ok;
        form.allowClose();
    }
    {
        // The order with a substitution, its panel shown as the operator leaves it.
        gp.SetSys201040(true);
        const QVariant key = dm.Data_01().scalar(QStringLiteral(
            "SELECT MIN(h.ID) FROM OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.ID "
            "JOIN OM_So_Lines_Item_Changes c ON c.SOLINEID = l.ID WHERE h.CURRENT_STATE IN ('NEW', 'REEDIT')"));
        ok = !key.isNull() && ok;
        list.Orders().SetNewOrderMode(false);
        list.Orders().load(key);
        sales::TfrmOm_OrderInput form(dm, list);
        form.resize(sales::TfrmOm_OrderInput::Width + 300, sales::TfrmOm_OrderInput::Height + 260);
        form.show();
        QApplication::processEvents();
        sales::TSoSubstitutionPanel* panel = form.substitutions;
        ok = panel && panel->BuildTree() && ok;
        if (panel && panel->Data().Rows().rowCount() > 0) {
            const int replaced = panel->Data().Rows().value(0, QStringLiteral("SUB_ITEM_ID")).toInt();
            ui::CategoryTreeModel& tree = *panel->tree->categories();
            // Down the tree, each branch opened as a click opens it, to the component replaced.
            std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& at) -> QModelIndex {
                panel->SelectNode(at);
                if (sales::SubstitutionNode::fromVariant(tree.keyOf(at)).itemId == replaced && at.parent().isValid())
                    return at;
                for (int r = 0; r < tree.rowCount(at); ++r)
                    if (const QModelIndex found = find(tree.index(r, 0, at)); found.isValid())
                        return found;
                return {};
            };
            const QModelIndex node = find(tree.index(0, 0));
            ok = node.isValid() && ok;
            if (node.isValid())
                panel->SelectNode(node);
        }
        QApplication::processEvents();
        ok = panel && panel->gridModel->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("order_substitutions.png")) && ok;
        form.allowClose();
    }
    std::printf("sales_orders_screenshots: %s/order_list.png, order_entry.png, order_substitutions.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
