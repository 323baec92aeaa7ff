// Renders the shipment, punctuality and closed-order queries of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   sales_shipments_screenshots <database> <output folder>
// - shipment_query.png: 发货结算查询 from March to May 2024, the customers' unsettled deliveries;
// - punctuality.png: 交货及时率统计 of the lines due from March to May 2024, with its footer;
// - closed_orders.png: 关闭订单查询, the closed orders still owing goods of 2024.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/os/Clock.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "sales/shipments/TfrmORDCLSQry.h"
#include "sales/shipments/TfrmSOSNDQRY.h"
#include "sales/shipments/TfrmSo_SendQry.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

namespace {

bool Shown(ui::ListForm& form)
{
    const bool done = !form.isRunning() || form.longRun().wait();
    test::Settle();
    form.grid()->fitColumns();
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_shipments_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    dm.GlobalParams().SetCanAdd(true);
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmSo_SendQry form(dm);
        form.resize(1180, 640);
        form.show();
        form.filterBar()->setDateRange(QDate(2024, 3, 1), QDate(2024, 5, 31));
        form.btnQryClick();
        ok = Shown(form) && ok;
        ok = SavePicture(form, out, QStringLiteral("shipment_query.png")) && ok;
    }
    {
        sales::TfrmSOSNDQRY form(dm);
        form.resize(1180, 640);
        form.show();
        form.filterBar()->setDateRange(QDate(2024, 3, 1), QDate(2024, 6, 1));
        form.btnQryClick();
        ok = Shown(form) && ok;
        ok = SavePicture(form, out, QStringLiteral("punctuality.png")) && ok;
    }
    {
        sales::TfrmORDCLSQry form(dm);
        form.resize(1180, 680);
        form.show();
        form.pageUndelivered->filterBar()->setDateRange(QDate(2024, 1, 1), os::now().date());
        form.pageUndelivered->runSearch();
        ok = Shown(*form.pageUndelivered) && ok;
        ok = SavePicture(form, out, QStringLiteral("closed_orders.png")) && ok;
    }
    std::printf("sales_shipments_screenshots: %s/shipment_query.png, punctuality.png, closed_orders.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
