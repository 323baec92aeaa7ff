// The print control, its preview and designer, the grid and chart export dialogs and the help
// window, driven offscreen.
#include "PrintFixture.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/TemplateStore.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/PictureBox.h"
#include "shared/PictureCodec.h"
#include "shell/PrintForms.h"
#include "shell/TPrintControl.h"
#include "shell/TfrmExportSelectOption.h"
#include "shell/TfrmExportTchartSelct.h"
#include "shell/TfrmPrnPreview.h"
#include "shell/TfrmPrnRMCtrlComp.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>

using namespace tarn;

namespace {

using PrintForms = test::PrintTest;

// The modal runner replaces the blocking run of the dialog: the control hands the open preview to
// the lambda, which reads its state and presses its buttons, then returns the dialog's result.
// ShowReport comes back only after that, so the checks on the captured values can follow it
// directly.
TEST_F(PrintForms, ShowReportInThePreview)
{
    TARN_REQUIRE_DB();
    CopyShippedTemplate(QStringLiteral("Sys_UserAuditList.rmf"));
    AddDemoSessions();
    db::DataSet sessions;
    sessions.load(c(), UserAuditSql());

    std::unique_ptr<TfrmPrnRMCtrlComp> control(CreatePrintControl(*dm));
    EXPECT_FALSE(control->isVisible());
    int runs = 0;
    // The start value -1 is no possible page count, so a runner that never ran cannot pass for a
    // report without pages.
    int pages = -1;
    QString caption;
    // The control keeps this lambda and calls it again for the grid report below, so the locals it
    // captures by reference must live as long as reports are shown.
    control->SetModalRunner([&](QDialog& dialog) {
        ++runs;
        auto* preview = qobject_cast<TfrmPrnPreview*>(&dialog);
        // EXPECT with an if, not ASSERT: a gtest ASSERT returns without a value, which does not
        // compile in a lambda that returns int.
        EXPECT_NE(preview, nullptr);
        if (preview) {
            pages = preview->pageCount();
            caption = preview->windowTitle();
            preview->ToolButton3Click();
            EXPECT_EQ(preview->zoomMode(), report::ReportPreview::Zoom::WholePage);
            preview->ToolButton14Click();
        }
        return int(QDialog::Accepted);
    });
    control->ShowReport(sessions, QStringLiteral("Sys_UserAuditList.rmf"), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(caption, QStringLiteral("打印预览 - 用户登录记录")); // the report's own title, in Chinese
    // Showing the report also imported its template: the file copied into the report folder now
    // has a row with an id above 0.
    EXPECT_GT(control->FindReportID(QStringLiteral("Sys_UserAuditList.rmf")), 0);

    // The same preview serves the next report; a grid shows what a grid shows.
    QStandardItemModel grid;
    grid.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
    grid.appendRow({new QStandardItem(QStringLiteral("A-01")), new QStandardItem(QStringLiteral("六角螺栓"))});
    control->ShowGridReport(grid, QStringLiteral("物料"));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(control->Preview().pageCount(), 1);
    EXPECT_TRUE(op.shown().empty());
}

// The runner plays the operator: it gets the designer, puts in a template of one title band and
// saves while the dialog is still open. What counts afterwards is what reached the row and the
// file.
TEST_F(PrintForms, DesignANewTemplate)
{
    TARN_REQUIRE_DB();
    std::unique_ptr<TfrmPrnRMCtrlComp> control(CreatePrintControl(*dm));
    const QString name = QStringLiteral("New_Report.rmf");
    int runs = 0;
    control->SetModalRunner([&](QDialog& dialog) {
        ++runs;
        auto* designer = qobject_cast<report::ReportDesigner*>(&dialog);
        EXPECT_NE(designer, nullptr);
        if (!designer)
            return int(QDialog::Rejected);
        // The name has neither a row nor a file yet, and the designer opens with an empty template
        // instead of failing.
        EXPECT_TRUE(designer->currentTemplate().isEmpty());
        report::Template t;
        report::Band band;
        band.type = report::BandType::Title;
        report::ReportObject o;
        o.text = QStringLiteral("新报表");
        band.objects.push_back(o);
        t.bands.push_back(band);
        // The name goes in with the template because save() takes no argument and has to store
        // under the name set here.
        designer->setTemplate(t, name);
        EXPECT_TRUE(designer->save());
        return int(QDialog::Accepted);
    });
    control->DesignReport(name, 3, nullptr); // other kinds open nothing
    EXPECT_EQ(runs, 0);
    control->DesignReport(name, 1, nullptr);
    EXPECT_EQ(runs, 1);
    const int id = control->FindReportID(name);
    ASSERT_GT(id, 0);
    // The row is read directly by its id, past the control, so the check covers what was stored.
    // Row and file are compared as parsed templates, not byte by byte.
    const auto stored = report::Template::fromBytes(report::ReadReportData(c(), id));
    ASSERT_TRUE(stored.has_value());
    // The count is asserted first because the next line indexes bands[0].
    ASSERT_EQ(stored->bands.size(), 1u);
    EXPECT_EQ(stored->bands[0].objects[0].text, QStringLiteral("新报表"));
    EXPECT_EQ(report::Template::fromBytes(ReadFile(ReportFile(name))).value(), *stored);
}

// Gives each test a dialog over a view of three columns with the middle one hidden. The model
// still holds the hidden text "x", so an export that read the model without asking the view would
// show it.
class ExportDialog : public test::PrintTest {
protected:
    void SetUp() override
    {
        test::PrintTest::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be asked for here
        // before dm is used.
        if (IsSkipped())
            return;
        model.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("内部"), QStringLiteral("名称")});
        model.appendRow({new QStandardItem(QStringLiteral("A-01")), new QStandardItem(QStringLiteral("x")),
                         new QStandardItem(QStringLiteral("螺栓"))});
        view.setModel(&model);
        view.setColumnHidden(1, true);
        // The dialog works on the view by reference; view and model must outlive it, which is why
        // TearDown deletes it before the members go.
        dialog = CreateGridExportDialog(*dm, view, QStringLiteral("物料"));
        dialog->SetFolder(home_.path());
    }
    void TearDown() override
    {
        // A test may have closed the dialog already, or a skip may have left it unset. The
        // QPointer is null then, and deleting null does nothing.
        delete dialog.data();
        test::PrintTest::TearDown();
    }
    QString Out(const QString& name) const { return QDir(home_.path()).filePath(name); }

    QStandardItemModel model;
    QTableView view;
    QPointer<TfrmExportSelectOption> dialog;
};

// One dialog serves all steps, so field texts and the chosen target carry over from one click to
// the next. The lists of opened files and shown messages are cleared where a later check needs
// them empty.
TEST_F(ExportDialog, ButtonsWriteTheVisibleColumns)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("文件输出选项"));
    EXPECT_TRUE(dialog->rbFile->isChecked());
    EXPECT_EQ(dialog->edtWidth->text(), QStringLiteral("17"));

    dialog->BitBtn3->click(); // no file name
    EXPECT_EQ(op.lastText(), Msg("frmExportSelectOption", "MSG02"));
    EXPECT_TRUE(opened.isEmpty());

    dialog->edtFileName->setText(QStringLiteral("a.txt"));
    dialog->BitBtn3->click();
    // The extension is appended even to a name that has one: "a.txt" becomes "a.txt.txt". ASSERT,
    // because opened[0] is read next.
    ASSERT_EQ(opened, QStringList{Out(QStringLiteral("a.txt.txt"))});
    EXPECT_EQ(QString::fromUtf8(ReadFile(opened[0])), QStringLiteral("编码,名称\nA-01,螺栓\n"));

    dialog->edtFileName->setText(QStringLiteral("t"));
    dialog->BitBtn4->click();
    EXPECT_EQ(QString::fromUtf8(ReadFile(Out(QStringLiteral("t.txt")))), QStringLiteral("编码\t名称\nA-01\t螺栓\n"));

    // An empty width falls back to 20 inches, in place of the 17 the dialog starts with. The title
    // box adds the caption given when the dialog was created.
    dialog->edtWidth->clear();
    dialog->cbTitle->setChecked(true);
    dialog->BitBtn1->click();
    const QString html = QString::fromUtf8(ReadFile(Out(QStringLiteral("t.html"))));
    EXPECT_TRUE(html.contains(QStringLiteral("width:20in")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>物料</b>")));

    // The clipboard writes no file and opens nothing.
    opened.clear();
    dialog->rbClipboard->setChecked(true);
    dialog->edtFileName->setText(QStringLiteral("clip"));
    dialog->BitBtn2->click();
    EXPECT_FALSE(QFile::exists(Out(QStringLiteral("clip.txt"))));
    EXPECT_TRUE(opened.isEmpty());

    // The workbook, with the fixed message.
    op.clear();
    // The clipboard is still the chosen target here, yet the workbook is written to a file and
    // opened: this button does not follow that choice.
    dialog->edtFileName->setText(QStringLiteral("book"));
    dialog->BitBtn5->click();
    EXPECT_EQ(opened, QStringList{Out(QStringLiteral("book.xlsx"))});
    EXPECT_EQ(op.lastText(), QStringLiteral("导出完毕,请在EXCEL表格中进行编辑、排版、打印等操作！"));

    // A folder that does not exist: MSG01.
    op.clear();
    // The target must go back to file, or the export would not touch the folder. The file name is
    // still "book", so the message about a missing name does not come first.
    dialog->rbFile->setChecked(true);
    dialog->SetFolder(Out(QStringLiteral("missing")));
    dialog->BitBtn3->click();
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.lastText().startsWith(Msg("frmExportSelectOption", "MSG01")));

    // Closing frees the dialog.
    dialog->BitBtn6->click();
    // The deletion is only posted by the click, and no event loop runs in the test, so the
    // deferred delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// A plain label serves as the chart, since the dialog takes a widget and needs no chart class. The
// label is on the stack and must outlive the dialog, which frees itself on closing.
TEST_F(PrintForms, ChartDialog)
{
    TARN_REQUIRE_DB();
    QLabel chart(QStringLiteral("图形"));
    chart.resize(200, 120);
    QPointer<TfrmExportTchartSelct> dialog = CreateChartExportDialog(*dm, &chart);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("输出图形"));
    EXPECT_TRUE(dialog->rbBmp->isChecked());
    dialog->SetFolder(home_.path());

    dialog->BitBtn2->click();
    EXPECT_EQ(op.lastText(), Msg("frmExportTchartSelct", "MSG01"));
    dialog->edtFileName->setText(QStringLiteral("产量"));
    dialog->BitBtn2->click();
    // A QImage of a missing or unreadable file has size 0 x 0, so comparing with the label's 200 x
    // 120 also proves that the file was written.
    EXPECT_TRUE(QImage(QDir(home_.path()).filePath(QStringLiteral("产量.bmp"))).size() == QSize(200, 120));
    dialog->rbSvg->setChecked(true);
    dialog->BitBtn2->click();
    EXPECT_TRUE(ReadFile(QDir(home_.path()).filePath(QStringLiteral("产量.svg"))).contains("<svg"));

    QWidget* printed = nullptr;
    // The print runner takes the place of real printing and only notes the widget. Comparing
    // addresses shows that the chart itself is passed, not a copy or the dialog.
    dialog->SetPrintRunner([&](QWidget& w) { printed = &w; });
    dialog->BitBtn3->click();
    EXPECT_EQ(printed, &chart);
    dialog->BitBtn6->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(PrintForms, HelpWindowShowsTopics)
{
    TARN_REQUIRE_DB();
    // The help topics shipped with the program, in this program folder.
    const QDir source(test::SourcePath(QStringLiteral("resources/help")));
    const QDir help(QDir(home_.path()).filePath(QStringLiteral("help")));
    // QFile::copy does not create folders, so the subfolder has to exist before the topics are
    // copied.
    QDir().mkpath(help.filePath(QStringLiteral("前言")));
    for (const char* f : {"ORDERAUDIT.htm", "前言/简介.htm"})
        ASSERT_TRUE(QFile::copy(source.filePath(QString::fromUtf8(f)), help.filePath(QString::fromUtf8(f))));

    std::unique_ptr<ui::HelpWindow> window(InstallHelpWindow(*dm));
    dm->GlobalParams().SetHelpKeyword(QStringLiteral("ORDERAUDIT"));
    dm->HelpKeyDown(112);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->topicFound());
    EXPECT_TRUE(window->currentTopic().endsWith(QStringLiteral("help/ORDERAUDIT.htm")));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("销售订单审核")));

    // Without a keyword the introduction is a topic of its own: currentTopic names it and no note
    // appears. An unknown keyword below ends on the same page, but with currentTopic empty and the
    // note shown.
    dm->GlobalParams().SetHelpKeyword(QString());
    dm->ShowHelp();
    EXPECT_TRUE(window->currentTopic().endsWith(QStringLiteral("help/前言/简介.htm")));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("简介")));

    EXPECT_FALSE(window->note()->isVisible());

    // A function without a topic gets the help index, under a note that names it; the
    // next page the operator goes to does without the note.
    dm->GlobalParams().SetHelpKeyword(QStringLiteral("NOSUCHCODE"));
    dm->ShowHelp();
    EXPECT_FALSE(window->topicFound());
    EXPECT_TRUE(window->currentTopic().isEmpty());
    EXPECT_TRUE(window->browser()->source().toLocalFile().endsWith(QStringLiteral("help/前言/简介.htm")));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("帮助目录")));
    EXPECT_TRUE(window->note()->isVisible());
    EXPECT_TRUE(window->note()->text().contains(QStringLiteral("NOSUCHCODE")));
    // Setting the source on the browser itself stands for following a link: it bypasses ShowHelp,
    // and the note must still go away.
    window->browser()->setSource(QUrl::fromLocalFile(help.filePath(QStringLiteral("ORDERAUDIT.htm"))));
    EXPECT_FALSE(window->note()->isVisible());
}

// The picture is bound to the box once; each later change of the picture has to reach the box
// without another call.
TEST_F(PrintForms, PictureBoxFollowsThePictureControl)
{
    TARN_REQUIRE_DB();
    TPictureHolder picture;
    ui::PictureBox box;
    BindPicture(picture, box);
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture.Show(image);
    picture.SetStretch(true);
    // Stretching affects only the display: the box keeps the image at its own 30 x 20.
    EXPECT_EQ(box.image().size(), QSize(30, 20));
    EXPECT_TRUE(box.stretch());
    picture.Clear();
    EXPECT_TRUE(box.image().isNull());
}

} // namespace
