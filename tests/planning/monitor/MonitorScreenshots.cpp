// Renders the follow-up monitors of the demo company (tarn_admin create-demo) for docs/screenshots:
//   planning_monitor_screenshots <database> <output folder>
// - monitor_sales.png: 销售订单超期监控 with the lines due today (red), tomorrow and next week,
//   the urgencies set (blue) and the customer's exchanged lines beside them;
// - monitor_planning.png: 计划超期监控 with the purchase lines of the line due today, the late
//   one without a reply red, the replied one blue;
// - monitor_purchase.png: 采购超期监控 with the late lines and their replies.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/monitor/TSupplyMonitor.h"
#include "planning/monitor/TfrmOmSoCtrl.h"
#include "planning/monitor/TfrmPlanCtrl.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_monitor_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // colours count from the clock's day
    const QString& out = session.out();
    dm.GlobalParams().SetCanEdit(true);

    bool ok = true;
    {
        planning::TfrmOmSoCtrl form(dm);
        form.resize(1366, 760);
        form.show();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("monitor_sales.png")) && ok;
        form.hide();
    }
    {
        planning::TfrmPlanCtrl form(dm);
        form.resize(1366, 760);
        form.show();
        for (int row = 0; row < form.rowCount(); ++row)
            if (form.valueOfRow(row, QStringLiteral("ORDER_CODE")).toString() == QLatin1String("SO-FUP-01")) {
                form.grid()->setCurrentSourceRow(row);
                break;
            }
        // The late line red, not hidden under the cursor.
        form.supplyGrid(0)->grid()->setCurrentIndex(QModelIndex());
        form.supplyGrid(0)->grid()->clearSelection();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("monitor_planning.png")) && ok;
        form.hide();
    }
    {
        planning::Tfrm_PoCtrl form(dm);
        form.resize(1366, 760);
        form.show();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("monitor_purchase.png")) && ok;
        form.hide();
    }
    std::printf("planning_monitor_screenshots: %s/monitor_sales.png, monitor_planning.png, monitor_purchase.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
