// Report templates of the print control: import from the report folder within the size
// limit, empty templates for unknown names, the designer's save into row and file, and a
// report of demo data printed to PDF with its Chinese text.
#include "PrintFixture.h"
#include "platform/db/DataSet.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Export.h"
#include "platform/report/TemplateStore.h"
#include "shell/TPrintControl.h"
#include "shared/TGlobalParams.h"
#include <QProcess>
#include <QStandardPaths>

using namespace tarn;

namespace {

class PrintControl : public test::PrintTest {
protected:
    int Rows(const QString& name)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM PRT_Report WHERE ReportName = ?"), {name}).toInt();
    }
    report::Template OneTextTemplate(const QString& text)
    {
        report::Template t;
        report::Band band;
        band.type = report::BandType::Title;
        report::ReportObject o;
        o.text = text;
        band.objects.push_back(o);
        t.bands.push_back(band);
        return t;
    }
};

TEST_F(PrintControl, UnknownNameGivesEmptyTemplateAndDesignStoresBoth)
{
    TARN_REQUIRE_DB();
    TPrintControl pc(*dm);
    const QString name = QStringLiteral("Om_xiaoshoudingdan.rmf");

    EXPECT_TRUE(pc.GetReportBlob(name).isEmpty());
    ASSERT_TRUE(QFile::exists(ReportFile(name)));
    EXPECT_EQ(QFileInfo(ReportFile(name)).size(), 0);
    ASSERT_EQ(Rows(name), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COMMENTS FROM PRT_Report WHERE ReportName = ?"), {name}).toString(),
              QStringLiteral("admin"));

    report::TableData rows({QStringLiteral("A")});
    rows.appendRow({1});
    const auto empty = pc.Prepare(pc.MakeDataSource(rows), name, TPrintControl::BandReport);
    ASSERT_TRUE(empty.has_value());
    for (const auto& page : empty->pages)
        EXPECT_TRUE(page.items.empty());

    // Designing the same name stores the design in the row and in the file.
    const report::Template design = OneTextTemplate(QStringLiteral("销售订单"));
    pc.GetReportBlob(name);
    ASSERT_TRUE(pc.SaveDesignedReport(name, design));
    EXPECT_EQ(report::Template::fromBytes(pc.GetReportBlob(name)).value(), design);
    EXPECT_EQ(Rows(name), 1); // no second import
    const auto file = report::Template::fromBytes(ReadFile(ReportFile(name)));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, design);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(PrintControl, SizeLimitOfTheImport)
{
    TARN_REQUIRE_DB();
    struct Case { int p103001; int p103002; qint64 size; bool imported; const char* limitText; };
    const Case cases[] = {
        {100, 150, 102399, true, nullptr},
        {100, 150, 102400, false, "100K"},
        {0, 150, 153599, true, nullptr},
        {0, 150, 153600, false, "150K"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.size);
        dm->GlobalParams().SetSys103001(k.p103001);
        dm->GlobalParams().SetSys103002(k.p103002);
        const QString name = QStringLiteral("big%1.rmf").arg(++n);
        WriteFile(ReportFile(name), QByteArray(k.size, ' '));
        op.clear();
        TPrintControl pc(*dm);
        EXPECT_EQ(pc.ImportReportTemplate(name), k.imported);
        EXPECT_EQ(Rows(name), k.imported ? 1 : 0);
        if (k.imported) {
            EXPECT_TRUE(op.shown().empty());
            EXPECT_EQ(pc.GetReportBlob(name).size(), k.size);
        } else {
            ASSERT_EQ(op.shown().size(), 1u);
            EXPECT_EQ(op.lastText(), Msg("frmPrnRMCtrlComp", "MSG01") + QLatin1String(k.limitText));
            EXPECT_TRUE(pc.GetReportBlob(name).isEmpty()); // refused again, nothing stored
        }
    }
}

TEST_F(PrintControl, LookupIsExactAndSaveFollowsTheTemplateFetchedLast)
{
    TARN_REQUIRE_DB();
    CopyShippedTemplate(QStringLiteral("Sys_UserAuditList.rmf"));
    TPrintControl pc(*dm);
    EXPECT_EQ(pc.FindReportID(QStringLiteral("Sys_UserAuditList.rmf")), 0);
    const auto shipped = pc.LoadTemplate(QStringLiteral("Sys_UserAuditList.rmf"));
    ASSERT_TRUE(shipped.has_value());
    EXPECT_FALSE(shipped->isEmpty());
    const int id = pc.CurrentReportID();
    EXPECT_GT(id, 0);
    EXPECT_EQ(pc.FindReportID(QStringLiteral("sys_userauditlist.rmf")), 0);

    // Another template fetched since: the save writes the file only.
    pc.GetReportBlob(QStringLiteral("Other.rmf"));
    const report::Template changed = OneTextTemplate(QStringLiteral("改过的"));
    ASSERT_TRUE(pc.SaveDesignedReport(QStringLiteral("Sys_UserAuditList.rmf"), changed));
    EXPECT_EQ(report::Template::fromBytes(report::ReadReportData(c(), id)).value(), *shipped);
    EXPECT_EQ(report::Template::fromBytes(ReadFile(ReportFile(QStringLiteral("Sys_UserAuditList.rmf")))).value(),
              changed);
}

TEST_F(PrintControl, DamagedTemplateIsReportedNotPrinted)
{
    TARN_REQUIRE_DB();
    WriteFile(ReportFile(QStringLiteral("old.rmf")), QByteArray("TRMReport\x01\x02", 11));
    TPrintControl pc(*dm);
    report::TableData rows({QStringLiteral("A")});
    EXPECT_FALSE(pc.Prepare(pc.MakeDataSource(rows), QStringLiteral("old.rmf"), 1).has_value());
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.lastText().startsWith(Msg("frmPrnRMCtrlComp", "MSG02") + QStringLiteral("old.rmf")));
}

TEST_F(PrintControl, GridKindOfAnEmptyTemplateListsTheColumns)
{
    TARN_REQUIRE_DB();
    TPrintControl pc(*dm);
    report::TableData rows({QStringLiteral("CODE"), QStringLiteral("NAME")});
    rows.appendRow({QStringLiteral("A-01"), QStringLiteral("六角螺栓")});
    const auto grid = pc.Prepare(pc.MakeDataSource(rows), QStringLiteral("grid.rmf"), TPrintControl::GridReport);
    ASSERT_TRUE(grid.has_value());
    ASSERT_EQ(grid->pageCount(), 1);
    QStringList texts;
    for (const auto& item : grid->pages[0].items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("六角螺栓"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("grid.rmf")));
}

// The user audit list of the demo data, from the template shipped in the report folder, as a
// PDF whose text layer holds the Chinese names (the fonts are embedded).
TEST_F(PrintControl, DemoReportToPdfShowsChinese)
{
    TARN_REQUIRE_DB();
    CopyShippedTemplate(QStringLiteral("Sys_UserAuditList.rmf"));
    AddDemoSessions();
    db::DataSet sessions;
    sessions.load(c(), UserAuditSql());
    ASSERT_EQ(sessions.rowCount(), 12);

    TPrintControl pc(*dm);
    const report::DbDataset main(sessions);
    const auto prepared = pc.Prepare(pc.MakeDataSource(main), QStringLiteral("Sys_UserAuditList.rmf"), 1);
    ASSERT_TRUE(prepared.has_value());
    ASSERT_EQ(prepared->pageCount(), 1);
    const QString pdf = QDir(home_.path()).filePath(QStringLiteral("user_audit.pdf"));
    QString error;
    ASSERT_TRUE(report::ExportPdf(*prepared, pdf, &error)) << error.toStdString();

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Some glyphs of the CJK font are shared with radical code points, and the text layer
    // then names the radical (用 reads back as U+2F64); the texts below have no such glyph.
    for (const char* expected : {"登录记录", "张三", "李四", "采购部", "采购办公室", "共 12 次登录", "2024-05-20",
                                 "2024-05-10 08:10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // For looking at (pdftoppm -png): TARN_REPORT_SAMPLE names a file the PDF is copied to.
    const QString sample = qEnvironmentVariable("TARN_REPORT_SAMPLE");
    if (!sample.isEmpty()) {
        QFile::remove(sample);
        QFile::copy(pdf, sample);
    }
}

} // namespace
