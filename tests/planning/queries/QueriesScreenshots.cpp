// Renders the planners' order and work-order queries of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   planning_queries_screenshots <database> <output folder>
// - plan_po_query.png: 计划采购查询 from March 2024 with the lines of a received order of the
//   history and the receipts of its first line;
// - plan_po_print.png: that order printed from Po_caigoudingdan_tax.rmf (preview, page 1);
// - wip_query.png: 在制任务令查询 with the operations of WO-PQ-01 and their inspection chart.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/queries/TfrmPlan_Poqry.h"
#include "planning/queries/TfrmPlan_Wipqry.h"
#include "platform/db/DataSet.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_queries_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);   // the period counts from the session date
    const QString& out = session.out();
    dm.GlobalParams().SetMrpMainID(dm.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt());

    bool ok = true;
    int printed = 0;
    {
        planning::TfrmPlan_Poqry form(dm);
        form.resize(1366, 760);
        form.show();
        // Two and a half months back: the history's last orders and those confirmed since.
        form.DateTimePicker1->setDate(QDate(2024, 3, 1));
        form.BitBtn1Click();
        // A closed order of the history, its lines received.
        for (int row = 0; row < form.rowCount(); ++row)
            if (form.valueOfRow(row, QStringLiteral("STATUS_CODE")).toString().trimmed() == u"8") {
                form.grid()->setCurrentSourceRow(row);
                printed = form.currentOrder();
                break;
            }
        ok = printed > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("plan_po_query.png")) && ok;
        form.hide();
    }
    {
        QString error;
        const QString dir = QStringLiteral(TARN_SOURCE_DIR "/resources/Report/");
        const auto tmpl = report::Template::loadFile(dir + QString::fromLatin1(planning::TPlanOrderQuery::PurchaseTemplate), &error);
        const planning::BoundQuery q = planning::TPlanOrderQuery::PurchasePrintRows(printed);
        db::DataSet rows;
        rows.load(dm.Data_01(), q.sql, q.values);
        if (!tmpl || rows.rowCount() == 0) {
            std::fprintf(stderr, "planning_queries_screenshots: no order print (%s)\n", qPrintable(error));
            ok = false;
        } else {
            const report::DbDataset main(rows);
            report::DataSource source;
            source.addDataset(QStringLiteral("RMDBDS_Main"), main);
            const report::PreparedReport prepared = report::Prepare(*tmpl, source);
            ok = report::RenderPage(prepared, 0, 100).save(QDir(out).filePath(QStringLiteral("plan_po_print.png"))) && ok;
        }
    }
    {
        planning::TfrmPlan_Wipqry form(dm);
        form.resize(1366, 760);
        form.show();
        for (int row = 0; row < form.rowCount(); ++row)
            if (form.valueOfRow(row, QStringLiteral("WIP_CODE")).toString() == QLatin1String("WO-PQ-01")) {
                form.grid()->setCurrentSourceRow(row);
                break;
            }
        ok = !form.chartCategories().isEmpty() && ok;
        // The chart lays out the new axes in the event loop.
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("wip_query.png")) && ok;
        form.hide();
    }
    std::printf("planning_queries_screenshots: %s/plan_po_query.png, plan_po_print.png, wip_query.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
