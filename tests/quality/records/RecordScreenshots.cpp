// Renders the quality-system records of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   quality_records_screenshots <database> <output folder>
// - quality_records.png: 品质管理--全体系统 on the quality department, its aims.
// - quality_records_equipment.png: 检测设备 on the machining shop's first lathe, its work
//   instruction.
// - quality_records_item.png: 检验项目查询 on the first item, its bad-product rules.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "quality/records/QualityRecordForms.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QTabWidget>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("quality_records_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    dm.GlobalParams().SetCanEdit(true);
    db::Connection& c = dm.Data_01();
    const QString& out = session.out();
    bool ok = true;
    const int quality = c.scalar(QStringLiteral("SELECT MIN(ID) FROM dept WHERE NAME = ?"), {QStringLiteral("品质部")}).toInt();
    const int machining = c.scalar(QStringLiteral("SELECT MIN(ID) FROM dept WHERE NAME = ?"), {QStringLiteral("机加车间")}).toInt();
    const int production = c.scalar(QStringLiteral("SELECT MIN(ID) FROM dept WHERE NAME = ?"), {QStringLiteral("生产部")}).toInt();
    const int company = c.scalar(QStringLiteral("SELECT MIN(ID) FROM dept WHERE PARENT = 0")).toInt();
    {
        quality::TfrmQlt_All form(dm);
        form.resize(1280, 760);
        form.show();
        form.SelectDept(company); // its departments are read then
        form.SelectDept(quality);
        ok = SavePicture(form, out, QStringLiteral("quality_records.png")) && ok;
    }
    {
        quality::Tfrmtv_DeptEquip_qlt form(dm);
        form.resize(1280, 760);
        form.show();
        form.SelectDept(company);
        form.SelectDept(production);
        form.SelectDept(machining);
        form.PageControl1->setCurrentIndex(1);
        ok = SavePicture(form, out, QStringLiteral("quality_records_equipment.png")) && ok;
    }
    {
        quality::TfrmSerach_CodeBaseQltItems form(dm);
        form.resize(1280, 760);
        form.show();
        form.PageControl1->setCurrentIndex(3);
        ok = SavePicture(form, out, QStringLiteral("quality_records_item.png")) && ok;
    }
    return ok ? 0 : 1;
}
