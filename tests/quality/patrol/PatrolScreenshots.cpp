// Renders the patrol and first-article windows of the demo company (tarn_admin create-demo)
// for docs/screenshots:
//   quality_patrol_screenshots <database> <output folder>
// - patrol_check.png: 过程巡检 with the first watched item found, drilled down to the readings
//   of its first operation's patrol check.
// - wip_first_article.png: 任务令首件检验 with the first request waiting for inspection.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "quality/patrol/TfrmQltWipFst_New.h"
#include "quality/patrol/TfrmQlt_Tech_check.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("quality_patrol_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanPrint(true);
    dm.GlobalParams().SetSys613010Value(5);
    const QString& out = session.out();
    bool ok = true;
    {
        quality::TfrmQlt_Tech_check form(dm);
        form.resize(1280, 900);
        form.show();
        const QString item = dm.Data_01()
                                 .scalar(QStringLiteral("SELECT MIN(INV_ITEM_CODE) FROM Qlt_Check_First WHERE CHECK_TYPE = 'CRSE'"))
                                 .toString()
                                 .trimmed();
        form.edtSearch->setText(item);
        form.btnQueryClick();
        if (form.rowCount() == 0) {
            std::fprintf(stderr, "quality_patrol_screenshots: no item with patrol checks\n");
            return 1;
        }
        form.grid()->setCurrentSourceRow(0);
        // The first order and routing line with a check.
        bool found = false;
        for (int o = 0; o < form.detailModel()->rowCount() && !found; ++o) {
            form.detailGrid()->setCurrentSourceRow(o);
            for (int r = 0; r < form.subDetailModel()->rowCount() && !found; ++r) {
                form.subDetailGrid()->setCurrentSourceRow(r);
                found = form.detailLevelRows(0)->rowCount() > 0;
            }
        }
        form.recordsGrid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("patrol_check.png")) && ok;
    }
    {
        quality::TfrmQltWipFst_New form(dm);
        form.resize(1280, 760);
        form.show();
        // The first request being inspected: its result, inspector and a reading entered.
        if (form.editDocument()) {
            ui::RowInspector& inspector = *form.inspector();
            inspector.setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK"));
            inspector.setFieldText(QStringLiteral("CHECK_MAN"), QStringLiteral("周立检"));
            inspector.setFieldText(QStringLiteral("COMMENT"), QStringLiteral("首件尺寸合格"));
            if (form.addLine()) {
                ui::DataSetModel& readings = *form.linesModel();
                readings.setData(readings.index(0, readings.columnOf(QStringLiteral("Check_special_code"))), QStringLiteral("W01"));
                readings.setData(readings.index(0, readings.columnOf(QStringLiteral("PdtNo"))), QStringLiteral("001"));
                readings.setData(readings.index(0, readings.columnOf(QStringLiteral("ACT_VALUE"))), 3.21);
                readings.setData(readings.index(0, readings.columnOf(QStringLiteral("VALUE2"))), 3.19);
            }
        }
        ok = SavePicture(form, out, QStringLiteral("wip_first_article.png")) && ok;
        // The demo company keeps its requests as they were.
        form.cancelEdit();
    }
    std::printf("quality_patrol_screenshots: %s/patrol_check.png, wip_first_article.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
