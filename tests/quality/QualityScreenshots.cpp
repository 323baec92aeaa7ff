// Renders the inspection windows of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   quality_inspection_screenshots <database> <output folder>
// - inwh_check.png: 检测处理 on page "未处理单据", the receipts waiting for inspection with the
//   characteristics of the first one's item.
// - inwh_entry.png: page "检测数据录入" with that request opened, a result and a reading entered.
// - check_values.png: the characteristic definitions beside the sampling standard's pages.
// - rework_lots.png: the open rework lots of refused receipts.
// - tech_inspection.png: 工序完工检验 with the reports awaiting inspection.
// - qtechctrl.png: 工序质量不合格处理 with a nonconforming report and its readings.
// - spc_chart.png, spc_capability.png: the control charts of the outer diameter and the
//   capability figures.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/RowInspector.h"
#include "quality/characteristics/TfrmSysSETCheckValue.h"
#include "quality/nonconform/TfrmQTECHCTRL.h"
#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include "quality/readings/Tfrm_TECHFNSHCK.h"
#include "quality/receipt/TfrmINVCHKREWK.h"
#include "quality/receipt/TfrmQlt_inWH_Check.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("quality_inspection_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    dm.GlobalParams().SetCanPrint(true);
    const QString& out = session.out();
    bool ok = true;
    {
        quality::TfrmQlt_inWH_Check form(dm);
        form.resize(1280, 760);
        form.show();
        ui::ListForm& list = *form.listPage();
        if (list.rowCount() == 0) {
            std::fprintf(stderr, "quality_inspection_screenshots: no receipt waits for inspection\n");
            return 1;
        }
        list.grid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("inwh_check.png")) && ok;

        emit list.rowOpened(list.keyOfRow(0));
        quality::TInwhEntryPage& entry = *form.entryPage();
        ui::RowInspector& inspector = *entry.inspector();
        inspector.setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("合格"));
        inspector.setFieldText(QStringLiteral("NUM_degrade"), QStringLiteral("1"));
        inspector.setFieldText(QStringLiteral("check_Man1"), QStringLiteral("周立检"));
        inspector.setFieldText(QStringLiteral("CHECK_TOOL"), QStringLiteral("游标卡尺"));
        if (entry.addLine()) {
            const QStringList codes = entry.inspection().CharacteristicCodes();
            ui::DataSetModel& readings = *entry.linesModel();
            if (!codes.isEmpty())
                readings.setData(readings.index(0, readings.columnOf(QStringLiteral("CODE"))), codes.first());
            readings.setData(readings.index(0, readings.columnOf(QStringLiteral("VALUE1"))), 20.01);
            readings.setData(readings.index(0, readings.columnOf(QStringLiteral("VALUE2"))), 19.98);
        }
        ok = SavePicture(form, out, QStringLiteral("inwh_entry.png")) && ok;
        // The demo company keeps its requests as they were.
        entry.cancelEdit();
        entry.allowClose();
    }
    {
        quality::TfrmSysSETCheckValue form(dm);
        form.resize(1280, 760);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("check_values.png")) && ok;
    }
    {
        quality::TfrmINVCHKREWK form(dm);
        form.resize(1280, 760);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("rework_lots.png")) && ok;
    }
    {
        quality::Tfrm_TECHFNSHCK form(dm);
        form.resize(1280, 800);
        form.show();
        form.btnFindClick();
        if (form.rowCount() > 0)
            form.grid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("tech_inspection.png")) && ok;
    }
    QString item, tech;
    int spec = 0;
    {
        quality::TfrmQTECHCTRL form(dm);
        form.resize(1280, 760);
        form.show();
        if (form.rowCount() > 0) {
            form.grid()->setCurrentSourceRow(0);
            item = form.valueOfRow(0, QStringLiteral("INV_ITEN_CODE")).toString().trimmed();
            tech = form.valueOfRow(0, QStringLiteral("TechCODE")).toString().trimmed();
            spec = dm.Data_01()
                       .scalar(QStringLiteral("SELECT MIN(Tech_spec_ID) FROM WipLineTechChkValues WHERE OPOR_Detail_ID = ?"),
                               {form.keyOfRow(0)})
                       .toInt();
        }
        ok = SavePicture(form, out, QStringLiteral("qtechctrl.png")) && ok;
    }
    {
        quality::TfrmQlt_Rpt_StatD form(dm);
        form.resize(1280, 860);
        form.show();
        form.dtFrom->setDate(dm.Today().date().addDays(-61));
        form.ShowCharacteristic(item, tech, spec);
        form.showResultPage(form.analysisPage);
        ok = SavePicture(form, out, QStringLiteral("spc_chart.png")) && ok;
        form.analysisPage->setCurrentWidget(form.capabilityPage);
        ok = SavePicture(form, out, QStringLiteral("spc_capability.png")) && ok;
    }
    std::printf("quality_inspection_screenshots: %s/inwh_check.png, inwh_entry.png, check_values.png, rework_lots.png, "
                "tech_inspection.png, qtechctrl.png, spc_chart.png, spc_capability.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
