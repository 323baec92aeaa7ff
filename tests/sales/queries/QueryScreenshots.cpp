// Renders the customer and open-order queries of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_queries_screenshots <database> <output folder>
// - so_customer_orders.png: 客户订单查询 from March 2024 to the session date, its daily trend as bars;
// - so_customer_items.png: 客户订单项目查询 over the same months, the amounts per item as a pie;
// - so_open_approved.png: 已审批订单项目查询 over the 30 days before the session date, every state;
// - so_not_sent.png: 未送货订单查询 of May 2024, the customers' totals.
// The session date is the day of the clock (scripts/screenshots.sh pins it), on which the periods
// and the weeks of the trend depend. Not a test; scripts/screenshots.sh runs it on a fresh demo
// company.
#include "BaseScreenshots.h"
#include "platform/os/Clock.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "sales/queries/TfrmOmConsumerItemqry.h"
#include "sales/queries/TfrmOmConsumerOrderqry.h"
#include "sales/queries/TfrmPlanAuditNoEndSoQry_New.h"
#include "sales/queries/TfrmSo_NoSendQry_New.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

namespace {

// Waits for the form's query on its worker (the one it runs on opening, too).
bool Idle(ui::ListForm& form)
{
    return !form.isRunning() || form.longRun().wait();
}

bool Shown(ui::ListForm& form)
{
    const bool done = Idle(form);
    test::Settle();
    form.grid()->fitColumns();
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_queries_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    const QDate today = os::now().date();
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmOmConsumerOrderqry form(dm);
        form.resize(1180, 720);
        form.show();
        form.filterBar()->setDateRange(QDate(2024, 3, 1), today);
        form.BitBtn2Click();
        ok = Shown(form) && ok;
        form.showResultPage(form.chartTrend);
        test::Settle();
        ok = SavePicture(form, out, QStringLiteral("so_customer_orders.png")) && ok;
    }
    {
        sales::TfrmOmConsumerItemqry form(dm);
        form.resize(1180, 720);
        form.show();
        form.filterBar()->setDateRange(QDate(2024, 3, 1), today);
        form.frmOmConsumerItemqryClick();
        ok = Shown(form) && ok;
        form.showResultPage(form.chartItems);
        test::Settle();
        ok = SavePicture(form, out, QStringLiteral("so_customer_items.png")) && ok;
    }
    {
        sales::TfrmPlanAuditNoEndSoQry_New form(dm);
        form.resize(1180, 720);
        form.show();
        ok = Idle(form) && ok;
        form.chkAllState->setChecked(true);
        form.BtnRetuenClick();
        ok = Shown(form) && ok;
        ok = SavePicture(form, out, QStringLiteral("so_open_approved.png")) && ok;
    }
    {
        sales::TfrmSo_NoSendQry_New form(dm);
        form.resize(1180, 640);
        form.show();
        ok = Idle(form) && ok;
        form.filterBar()->setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 31));
        form.btnOKClick();
        ok = Shown(form) && ok;
        ok = SavePicture(form, out, QStringLiteral("so_not_sent.png")) && ok;
    }
    std::printf("sales_queries_screenshots: %s/so_customer_orders.png, so_customer_items.png, so_open_approved.png, "
                "so_not_sent.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
