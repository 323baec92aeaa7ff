// Renders the capacity planning windows on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   planning_capacity_screenshots <database> <output folder> [sample workbook to write]
// - capacity_load.png: 能力需求计划 after "1.计算产能负荷": the load per process over the demo
//   machines, the requirements of the first process with load and their operations.
// - processing_import.png: 导入加工需求 after importing the sample workbook (the rows of
//   docs/samples/processing_demands.xlsx): imported, purchased and without product structure.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/capacity/TfrmCrpCalculate.h"
#include "planning/capacity/TfrmMrpLoadIn.h"
#include "platform/db/DayNumber.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tarn;
using test::SavePicture;

namespace {

// The sample: two routed shafts, a purchased housing and an assembly without product structure.
bool WriteSample(const QString& path)
{
    const QStringList titles{QStringLiteral("物料编码"), QStringLiteral("名称"), QStringLiteral("规格"),
                             QStringLiteral("加工数量"), QStringLiteral("准备加工日期"), QStringLiteral("导入结果")};
    struct Row { const char* code; const char* name; const char* spec; double qty; QDate day; };
    const Row rows[] = {
        {"30110002", "输入轴", "JSQ-500 φ55×310", 30, QDate(2024, 5, 27)},
        {"30120004", "中间轴", "JSQ-500 φ65×360", 30, QDate(2024, 5, 28)},
        {"30210005", "箱体", "CLX-80 HT200", 10, QDate(2024, 5, 28)},
        {"20110001", "减速机总成", "JSQ-300", 5, QDate(2024, 6, 3)},
    };
    sheet::WorkbookWriter book;
    bool ok = book.open(path) && book.addSheet(QStringLiteral("加工需求")) && book.writeTitleRow(0, titles);
    int r = 1;
    for (const Row& row : rows) {
        ok = book.writeString(r, 0, QString::fromUtf8(row.code)) && ok;
        ok = book.writeString(r, 1, QString::fromUtf8(row.name)) && ok;
        ok = book.writeString(r, 2, QString::fromUtf8(row.spec)) && ok;
        ok = book.writeNumber(r, 3, row.qty) && ok;
        ok = book.writeDate(r, 4, row.day) && ok;
        ++r;
    }
    book.setColumnWidth(0, 5, 16);
    return book.close() && ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString samplePath = args.size() > 3 ? args.takeLast() : QString();
    test::DemoScreenshots session("planning_capacity_screenshots", args);
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 16), QTime(11, 30))));
    dm.Media().openFile = [](const QString&) {};
    const QString& out = session.out();
    bool ok = true;

    {
        planning::TfrmCrpCalculate form(dm);
        form.resize(1300, 760);
        form.show();
        QApplication::processEvents();
        ok = form.btnCalculateClick() && form.longRun().wait() && ok;
        QApplication::processEvents();
        for (int r = 0; r < form.Techs().size(); ++r)
            if (form.Techs()[r].needHours > 0) {
                form.wwDBGrid1->setCurrentSourceRow(r);
                break;
            }
        QApplication::processEvents();
        ok = form.cdsWipItems().rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("capacity_load.png")) && ok;
    }

    QTemporaryDir dir;
    const QString path = samplePath.isEmpty() ? dir.filePath(QStringLiteral("加工需求.xlsx")) : samplePath;
    ok = WriteSample(path) && ok;
    sheet::WorkbookReader reader;
    ok = reader.open(path) && ok;
    planning::TfrmMrpLoadIn dialog(dm, QStringLiteral("OHD"), false);
    dialog.resize(520, 520);
    dialog.show();
    dialog.edtNum->setText(QStringLiteral("5"));
    ok = ok && dialog.ImportRows(reader.sheet(0), 5, samplePath.isEmpty() ? path : QString()) && dialog.Run().wait();
    QApplication::processEvents();
    ok = dialog.Results().size() == 4 && ok;
    ok = SavePicture(dialog, out, QStringLiteral("processing_import.png")) && ok;
    if (!ok)
        std::fprintf(stderr, "planning_capacity_screenshots: a picture could not be made\n");
    return ok ? 0 : 1;
}
