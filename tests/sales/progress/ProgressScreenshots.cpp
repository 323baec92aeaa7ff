// Renders the order progress window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_progress_screenshots <database> <output folder>
// - order_progress.png: 订单查询 on page "项目进度及材料消耗情况" for the demo order JD-2405-01,
//   its made component clicked: the work order with its operations, the tree opened below it.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/progress/TSoOrderQryPage.h"
#include "sales/progress/TSoProgressPage.h"
#include "sales/progress/TfrmSO_Order_Qry.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_progress_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmSO_Order_Qry form(dm);
        form.resize(1280, 760);
        form.show();
        sales::TSoOrderQryPage& orders = *form.ordersPage();
        // The demo's order is dated in its own weeks.
        orders.filterBar()->setDateRange(QDate(2024, 5, 1), QDate(2024, 6, 1));
        orders.Grid1TitleButtonClick(QStringLiteral("ORDER_CODE"));
        orders.filterBar()->setText(QStringLiteral("JD-2405-01"));   // DemoOrderProgress.h
        ok = orders.btnQryClick() && orders.rowCount() == 1 && ok;
        orders.detailGrid()->setCurrentSourceRow(0);
        form.BitBtn4Click();
        sales::TSoProgressPage& page = *form.progressPage();
        const QModelIndex root = page.tv1->model()->index(0, 0);
        // The made component: its work order and operations, its own components opened under it.
        for (int r = 0; r < page.tv1->model()->rowCount(root); ++r) {
            const QModelIndex node = page.tv1->model()->index(r, 0, root);
            page.tv1Click(node);
            if (page.pageShown(page.tsWip)) {
                page.tv1->setCurrentIndex(node);
                break;
            }
        }
        ok = page.wip.rows.rowCount() > 0 && page.wipLines.rows.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("order_progress.png")) && ok;
    }
    std::printf("sales_progress_screenshots: %s/order_progress.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
