// A business subsystem's form in the real main window: enabled in the menu tree exactly when
// its subsystem registered it, opened by the dispatcher without a change to the dispatcher,
// and served by the main window's shell services (other functions, print control, export
// dialog, help, status bar) that the form reaches through TdmUpdata::Shell().
#include "ExampleForms.h"
#include "MainFixture.h"
#include "platform/db/Connection.h"
#include "shared/TdmUpdataMedia.h"
#include "shell/TfrmExportSelectOption.h"
#include "shell/TfrmMain.h"
#include "shell/TfrmPrnPreview.h"
#include "shell/TfrmPrnRMCtrlComp.h"
#include "shared/TGlobalParams.h"
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tarn;

namespace {

class BusinessForms : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        int id = 1;
        for (const char* name : {"长度", "重量"})
            c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (?, ?)"), {id++, QString::fromUtf8(name)});
        forms = TestForms();
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    // The main window after the administrator's login, with the forms registered so far.
    void Start()
    {
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        LoginAs(1);
        dm->GlobalParams().SetTabbedDocuments(true);
        main->PostLoginSetup();
        dm->Media().showHelp = [this](const QString& path) { helpShown << path; };
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        op.clear();
    }
    // The function node of a code, its branch and group clicked open first.
    QTreeWidgetItem* FunctionNode(const QString& code)
    {
        const QString bh = BhOf(code);
        for (const QString& level : {bh.left(2), bh.left(4)})
            if (QTreeWidgetItem* node = main->FindNode(level))
                main->tv1Click(node);
        return main->FindNode(bh);
    }
    example::TfrmUnitTypes* UnitTypes() const
    {
        return qobject_cast<example::TfrmUnitTypes*>(main->FormInstance(QString::fromLatin1(example::UnitTypesClass)));
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
    QStringList helpShown;
    QStringList opened;
};

TEST_F(BusinessForms, AFunctionIsEnabledExactlyWhenItsSubsystemRegisteredItsForm)
{
    TARN_REQUIRE_DB();
    const QString code = QString::fromLatin1(example::MenuCodeUnitTypes);
    Start();
    QTreeWidgetItem* node = FunctionNode(code);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->data(0, TfrmMain::NodeAvailableRole).toBool());
    main->tv1Click(node);
    EXPECT_EQ(main->pgcMDoc->count(), 1);

    // The subsystem registers its forms; the shell is the same.
    example::RegisterForms(forms);
    Start();
    EXPECT_EQ(&dm->Shell(), static_cast<ShellServices*>(main.get()));
    node = FunctionNode(code);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->data(0, TfrmMain::NodeAvailableRole).toBool());
    main->tv1Click(node);
    ASSERT_EQ(main->pgcMDoc->count(), 2);
    EXPECT_EQ(main->pgcMDoc->widget(1)->objectName(), QStringLiteral("TabTfrmBaseUnit"));
    EXPECT_EQ(main->pgcMDoc->tabText(1), node->text(0));
    ASSERT_NE(UnitTypes(), nullptr);
    EXPECT_EQ(UnitTypes()->Grid1->model()->rowCount(), 2);
    EXPECT_TRUE(dm->FindFormInstance(QString::fromLatin1(example::UnitTypesClass)));
}

TEST_F(BusinessForms, TheMainWindowServesTheFormsRequests)
{
    TARN_REQUIRE_DB();
    example::RegisterForms(forms);
    Start();
    ShellServices& shell = dm->Shell();

    // Another function by its menu code, with the menu's caption; the one open comes forward.
    ASSERT_TRUE(shell.OpenFunction(QString::fromLatin1(example::MenuCodeUnitTypes)));
    example::TfrmUnitTypes* form = UnitTypes();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(main->pgcMDoc->tabText(1), QStringLiteral("计量单位设置"));
    ASSERT_TRUE(shell.OpenFunction(QStringLiteral("orderaudit"), QStringLiteral("订单审核")));
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    EXPECT_TRUE(shell.OpenFunction(QString::fromLatin1(example::MenuCodeUnitTypes)));
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 1);
    EXPECT_EQ(UnitTypes(), form);
    EXPECT_FALSE(shell.OpenFunction(QStringLiteral("ORDERAPROVE"))); // not built: nothing opens
    EXPECT_FALSE(shell.OpenFunction(QStringLiteral("SOITEMQRY")));   // a message, no form
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG014"))});
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    op.clear();

    // Print: the template of the form's name over its rows, in the print control's preview;
    // a template not stored yet becomes a row (and a file) of its own.
    int previews = 0;
    int pages = -1;
    main->PrintControl()->SetModalRunner([&](QDialog& dialog) {
        ++previews;
        if (auto* preview = qobject_cast<TfrmPrnPreview*>(&dialog))
            pages = preview->pageCount();
        return int(QDialog::Accepted);
    });
    form->btnPrint->click();
    EXPECT_EQ(previews, 1);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PRT_Report WHERE ReportName = ?"),
                         {QString::fromLatin1(example::UnitTypesTemplate)})
                  .toInt(),
              1);

    // Export: one dialog, on top, titled with the function, over the form's grid.
    form->btnOut->click();
    QPointer<TfrmExportSelectOption> dialog = main->ExportDialog();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("计量单位设置"));
    QTemporaryDir out;
    dialog->SetFolder(out.path());
    dialog->edtFileName->setText(QStringLiteral("units"));
    dialog->BitBtn3->click();
    ASSERT_EQ(opened.size(), 1);
    QFile file(opened[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("类别名称,说明\n长度,\n重量,\n"));
    form->btnOut->click();
    EXPECT_EQ(main->ExportDialog(), dialog.data()); // the open dialog serves the next grid

    // Help of a keyword leaves the current function's keyword as it was; a note in the status bar.
    const QString keyword = dm->GlobalParams().GetHelpKeyword();
    form->btnHelp->click();
    ASSERT_EQ(helpShown.size(), 1);
    EXPECT_TRUE(helpShown[0].endsWith(QStringLiteral("SETUNIT.htm")));
    EXPECT_EQ(dm->GlobalParams().GetHelpKeyword(), keyword);
    shell.ShowStatusNote(QStringLiteral("已保存"));
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("已保存"));
    EXPECT_TRUE(shell.CheckSession());
    EXPECT_TRUE(op.shown().empty());

    // The window steps aside for an outside program and comes back as it was, maximised.
    main->setWindowState(Qt::WindowMaximized);
    shell.MinimiseMainWindow();
    EXPECT_TRUE(main->windowState() & Qt::WindowMinimized);
    shell.RestoreMainWindow();
    EXPECT_FALSE(main->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);

    // The window gone, the forms are left without a shell.
    main.reset();
    EXPECT_FALSE(dm->FindFormInstance(QString::fromLatin1(example::UnitTypesClass)));
}

} // namespace
