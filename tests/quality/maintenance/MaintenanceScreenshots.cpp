// Renders the equipment maintenance of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   quality_maintenance_screenshots <database> <output folder>
// - equipment_register.png: 设备资源登记, the machining category with its resources, the first
//   resource's basic page.
// - equipment_inspection.png: 设备点检监控, the year's inspections, failed ones in red and blue.
// - repair_orders.png: 设备维修, the resources with the repair orders of one under them.
// - fault_monitor.png: 设备故障监控, the year's faults, those waiting in red, the handled in blue,
//   the resource's fault history beside them.
// - fault_entry.png: 设备故障报告, a fault of a resource being entered (then cancelled).
// Nothing is stored but the cancelled fault's code. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "quality/maintenance/TfrmRS_Info.h"
#include "quality/maintenance/TfrmRS_RecordAudit.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/GridView.h"
#include "quality/maintenance/TfrmRS_RecordEntry.h"
#include "quality/maintenance/TfrmRS_rsAudit.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("quality_maintenance_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    dm.GlobalParams().SetCanEdit(true);
    db::Connection& c = dm.Data_01();
    const QString& out = session.out();
    bool ok = true;
    {
        quality::TfrmRS_Info form(dm);
        form.resize(1280, 720);
        form.show();
        const QVariant machining = c.scalar(QStringLiteral("SELECT MIN(id) FROM RESOURCE_type WHERE Label = ?"), {QStringLiteral("机加设备")});
        const QVariant production = c.scalar(QStringLiteral("SELECT MIN(id) FROM RESOURCE_type WHERE Label = ?"), {QStringLiteral("生产设备")});
        if (!production.isNull())
            form.selectNode(production);
        if (!machining.isNull())
            form.selectNode(machining);
        ok = SavePicture(form, out, QStringLiteral("equipment_register.png")) && ok;
    }
    {
        quality::TfrmRS_rsAudit form(dm);
        form.resize(1280, 720);
        form.show();
        form.dtpBegin->setDate(form.dtpEnd->date().addYears(-1));
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("equipment_inspection.png")) && ok;
    }
    {
        quality::TfrmRS_Maintain form(dm);
        form.resize(1280, 720);
        form.show();
        // The resource with the most orders.
        const QVariant busiest = c.scalar(QStringLiteral("SELECT Resource_id FROM ResourceMaintain GROUP BY Resource_id "
                                                         "ORDER BY COUNT(*) DESC, Resource_id"));
        for (int r = 0; r < form.Resources()->rowCount(); ++r)
            if (form.Resources()->valueOfRow(r, QStringLiteral("ID")) == busiest)
                form.Resources()->grid()->setCurrentSourceRow(r);
        ok = SavePicture(form, out, QStringLiteral("repair_orders.png")) && ok;
    }
    {
        quality::TfrmRS_TroubleAduit form(dm);
        form.resize(1280, 720);
        form.show();
        form.dtpBegin->setDate(form.dtpEnd->date().addYears(-1));
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("fault_monitor.png")) && ok;
    }
    {
        quality::TfrmRS_TroubleNew form(dm);
        form.resize(1280, 720);
        form.show();
        form.Resources()->grid()->setCurrentSourceRow(2);
        form.BitBtn1Click();
        form.EntryPage()->inspector()->setFieldText(QStringLiteral("PartOfTrouble"), QStringLiteral("主轴"));
        ok = SavePicture(form, out, QStringLiteral("fault_entry.png")) && ok;
        form.BitBtn5Click();
    }
    return ok ? 0 : 1;
}
