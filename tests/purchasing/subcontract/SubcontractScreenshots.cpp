// Renders the subcontract plan and its conversion on the demo company (tarn_admin create-demo)
// for docs/screenshots:
//   purchasing_subcontract_screenshots <database> <output folder>
// - sc_plan.png: 外协计划 with the latest run's subcontract requirements of four items, split
//   already (the lines taken up shown too).
// - sc_from_plan.png: 外协项目在外协商之间的分配, the suggestions the demo's "生成建议SC" made of
//   them (one item split 70/30 between the two subcontractors).
// - sc_prepare.png: 外协订单准备 with the demo's manual order in preparation.
// - sc_firm.png: 外协订单确认 with the approved order.
// - sc_techprint.png: 外协单打印, the confirmed order's line with its material list.
// - sc_order_print.png: the approved order printed from Sc_waixiedingdan_tax.rmf (preview, page 1).
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/purchase/Tfrm_MRP_SC_PLAN.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/subcontract/TfrmScPR_New.h"
#include "purchasing/subcontract/flow/TfrmSC_FIRM_Cds.h"
#include "purchasing/subcontract/flow/TfrmSC_PrepareCds.h"
#include "purchasing/subcontract/flow/Tfrm_SCTECHPRN.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include <QDir>
#include <QTabWidget>
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_subcontract_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(10, 0))));
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        planning::Tfrm_MRP_SC_PLAN form(dm);
        form.resize(1280, 760);
        form.show();
        form.chkHaveToPo->setChecked(false); // the demo's lines are split already
        ok = form.rowCount() > 0 && form.detailModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("sc_plan.png")) && ok;
        form.hide();
    }
    {
        purchasing::TfrmScPR_New form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.detailModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("sc_from_plan.png")) && ok;
    }
    const auto shown = [&](ui::ListForm& form, const char* name) {
        form.resize(1280, 760);
        form.show();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QString::fromLatin1(name)) && ok;
        form.hide();
    };
    {
        purchasing::TfrmSC_PrepareCds form(dm);
        shown(form, "sc_prepare.png");
    }
    int printed = 0;
    {
        purchasing::TfrmSC_FIRM_Cds form(dm);
        printed = form.currentOrder();
        shown(form, "sc_firm.png");
    }
    {
        purchasing::Tfrm_SCTECHPRN form(dm);
        form.resize(1280, 760);
        form.show();
        form.pages()->setCurrentIndex(1); // 材料
        // The order confirmed with its material list.
        for (int row = 0; row < form.rowCount(); ++row)
            if (form.valueOfRow(row, QStringLiteral("STATUS_CODE")).toString().trimmed() == u"5")
                form.grid()->setCurrentSourceRow(row);
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("sc_techprint.png")) && ok;
    }
    {
        QString error;
        dm.GlobalParams().SetReportDir(QStringLiteral(TARN_SOURCE_DIR "/resources/Report/"));
        const QString name = purchasing::TfrmSC_FIRM_Cds::PrintTemplate(dm, printed);
        const auto tmpl = report::Template::loadFile(dm.GlobalParams().GetReportDir() + name, &error);
        const db::DataSet header = purchasing::TfrmSC_FIRM_Cds::PrintHeader(dm, printed);
        const db::DataSet lines = purchasing::TfrmSC_FIRM_Cds::PrintLines(dm, printed);
        if (!tmpl || header.rowCount() == 0) {
            std::fprintf(stderr, "purchasing_subcontract_screenshots: no order print (%s)\n", qPrintable(error));
            ok = false;
        } else {
            const report::DbDataset main(header);
            const report::DbDataset detail(lines);
            report::DataSource source;
            source.addDataset(QStringLiteral("RMDBDS_Main"), main);
            source.addDataset(QStringLiteral("RMDBDS_Detail"), detail);
            const report::PreparedReport prepared = report::Prepare(*tmpl, source);
            ok = report::RenderPage(prepared, 0, 100).save(QDir(out).filePath(QStringLiteral("sc_order_print.png"))) && ok;
        }
    }
    std::printf("purchasing_subcontract_screenshots: %s/sc_plan.png, sc_from_plan.png, sc_prepare.png, sc_firm.png, "
                "sc_techprint.png, sc_order_print.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
