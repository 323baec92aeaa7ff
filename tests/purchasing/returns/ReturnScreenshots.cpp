// Renders the purchase-return windows of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   purchasing_returns_screenshots <database> <output folder>
// - po_return.png: 采购退货, V001's orders with accepted lines, the round bar's stock in blue,
//   the return sent back by the audit on page "订单退货处理".
// - po_return_issue.png: 采购退货出库, the agreed return with its location and lot chosen.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/returns/PoReturn.h"
#include "purchasing/returns/TfrmPO_Out_Inv_New.h"
#include "purchasing/returns/TfrmPO_Out_Po.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_returns_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 10), QTime(9, 0))));
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    const QVariant sentBack = dm.Data_01().scalar(QStringLiteral(
        "SELECT MIN(SOURCE_HEADER_ID) FROM inv_material_transactions_main WHERE Transaction_type = 'O' AND CUR_STATE = 'NEW'"));
    {
        purchasing::TfrmPO_Out_Po form(dm);
        form.resize(1280, 760);
        form.show();
        purchasing::TReturnOrdersPage& orders = *form.ordersPage();
        orders.searchBox()->setText(QStringLiteral("V001"));
        orders.searchChanged();
        if (!sentBack.isNull())
            orders.grid()->setCurrentSourceRow(orders.rowOfKey(sentBack));
        ok = SavePicture(form, out, QStringLiteral("po_return.png")) && ok;
    }
    {
        purchasing::TfrmPO_Out_Inv_New issue(dm);
        issue.resize(1280, 760);
        issue.show();
        if (issue.hasDocument()) {
            issue.inspector()->setFieldText(QStringLiteral("opState"), QStringLiteral("Y"));
            const db::DataSet choices = issue.returns().IssueChoices(0);
            for (int r = 0; r < choices.rowCount(); ++r)
                if (!choices.value(r, QStringLiteral("LotID")).isNull()) {
                    issue.wwDBLookupCombo9Exit(0, choices.value(r, QStringLiteral("CODE")).toString());
                    break;
                }
        } else {
            std::fprintf(stderr, "purchasing_returns_screenshots: no agreed return\n");
            ok = false;
        }
        ok = SavePicture(issue, out, QStringLiteral("po_return_issue.png")) && ok;
        issue.cancelEdit();
    }
    std::printf("purchasing_returns_screenshots: %s/po_return.png, po_return_issue.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
