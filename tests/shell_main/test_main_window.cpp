// The main window driven offscreen: the menu tree of the administrator and of department
// operators, the dispatcher in tabbed and windowed documents, the codes that open nothing,
// the close guards of the tabs, the generated main menu bar and the help hooks.
#include "MainFixture.h"
#include "platform/db/Connection.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdataMedia.h"
#include "shell/TDispatchTable.h"
#include "shell/TMenuTree.h"
#include "shell/TfrmAbout.h"
#include "shell/TfrmMain.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tarn;

namespace {

// A function form that keeps itself open.
class StubbornForm : public QWidget {
public:
    using QWidget::QWidget;
protected:
    // An ignored close event makes QWidget::close() return false and leaves the widget alive.
    // TabsCloseThroughTheirGuards relies on this: a confirmed close of this form must still leave
    // its tab in place.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

class MainWindow : public test::MainTest {
protected:
    // When the base fixture has skipped the test, main stays null. TearDown still runs then, and
    // its reset() of an empty pointer does nothing. The registry is handed to the window here,
    // before a test calls Start, so the tree and the dispatcher work with these forms from the
    // first click.
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        forms = TestForms();
        forms.Register(QStringLiteral("ORDERSEND"), FormOf(QStringLiteral("TfrmOrderSend"), [](TdmUpdata&, QWidget* p) {
                           return new StubbornForm(p);
                       }));
        Demo();
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        // Records the help path instead of showing it, so that tests can count and read the
        // topics. The lambda writes to this fixture's helpShown.
        dm->Media().showHelp = [this](const QString& path) { helpShown << path; };
    }
    // The window was built on *dm, so it must be gone before the base fixture tears down what it
    // set up.
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    // The order matters: the operator logs in and the document mode is chosen before
    // PostLoginSetup, which the tree needs before it has any nodes. The help recorder is put in
    // place again afterwards, so it holds whatever the set-up assigns. op is cleared last, so a
    // test sees only the messages it causes itself.
    void Start(int operatorId, bool tabbed)
    {
        LoginAs(operatorId);
        dm->GlobalParams().SetTabbedDocuments(tabbed);
        main->PostLoginSetup();
        dm->Media().showHelp = [this](const QString& path) { helpShown << path; };
        op.clear();
    }
    QTreeWidgetItem* Node(const QString& bh) { return main->FindNode(bh); }
    // Clicks the branch, the group and then the function of a code, as an operator would.
    QTreeWidgetItem* ClickDown(const QString& code)
    {
        // The first two characters of a bh name the branch and the first four the group, so a bh
        // of the form aabbcc is reached through aa and then aabb. The clicks go from the outside
        // in because a node's children are loaded by the click on it; a deeper node can't be found
        // earlier.
        const QString bh = BhOf(code);
        for (const QString& level : {bh.left(2), bh.left(4)}) {
            QTreeWidgetItem* node = Node(level);
            if (!node)
                return nullptr;
            main->tv1Click(node);
        }
        QTreeWidgetItem* fn = Node(bh);
        // A null result means that the operator's tree has no such node at one of the levels,
        // which is how a test tells a hidden function from one that is merely greyed.
        if (fn)
            main->tv1Click(fn);
        return fn;
    }
    DispatchAction Dispatch(const char* code, const QString& caption = QStringLiteral("功能"))
    {
        // The caption is set before the dispatch because it becomes the title of the tab or window
        // and the tail of the refusal messages. Both the bh and the code are passed here; tests
        // that open a function by its code alone call DispatchMenuCode with an empty bh.
        main->SetFunctionCaption(caption);
        return main->DispatchMenuCode(BhOf(QString::fromLatin1(code)), QString::fromLatin1(code));
    }
    QStringList TabNames() const
    {
        // Reads the object names of the pages, which are "Tab" followed by the form's class. The
        // list starts with the work-list page, TabTfrmMain, so the first opened form is at index
        // 1.
        QStringList names;
        for (int i = 0; i < main->pgcMDoc->count(); ++i)
            names << main->pgcMDoc->widget(i)->objectName();
        return names;
    }
    QString Msg(const char* section, const char* key) const
    {
        // Expected texts come from the same message source as the window's own, so a changed
        // wording doesn't break a test. Two empty texts would also compare equal, which is why
        // some tests check separately that a message is not empty.
        return dm->GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
    QStringList helpShown;
};

TEST_F(MainWindow, TheAdministratorSeesEveryBranchAndFunctionsNotBuiltAreGreyed)
{
    TARN_REQUIRE_DB();
    Start(1, true);
    ASSERT_EQ(main->tv1->topLevelItemCount(), 10);
    EXPECT_EQ(main->tv1->topLevelItem(0)->data(0, TfrmMain::NodeImageRole).toInt(), int(ImageBranch));

    const QString audit = BhOf(QStringLiteral("ORDERAUDIT"));
    main->tv1Click(Node(audit.left(2)));
    EXPECT_EQ(dm->GlobalParams().GetMenuType(), audit.left(2));
    QTreeWidgetItem* group = Node(audit.left(4));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->data(0, TfrmMain::NodeImageRole).toInt(), int(ImageGroup));
    EXPECT_TRUE(Node(audit.left(2))->isExpanded());
    main->tv1Click(group);
    // The count is kept so that the second click on the group can be compared with it: loading the
    // children again would add duplicates and raise the number.
    const int functions = group->childCount();
    EXPECT_GT(functions, 5);
    main->tv1Click(group); // the children are loaded once
    EXPECT_EQ(group->childCount(), functions);

    // A function whose form is registered looks and acts as a function.
    QTreeWidgetItem* fn = Node(audit);
    ASSERT_NE(fn, nullptr);
    EXPECT_TRUE(fn->data(0, TfrmMain::NodeAvailableRole).toBool());
    EXPECT_EQ(fn->data(0, TfrmMain::NodeImageRole).toInt(), int(ImageFunction));
    // One whose form is not built: the closed-function picture, greyed, and a click only
    // leaves a hint in the status bar.
    QTreeWidgetItem* approve = Node(BhOf(QStringLiteral("ORDERAPROVE")));
    ASSERT_NE(approve, nullptr);
    EXPECT_FALSE(approve->data(0, TfrmMain::NodeAvailableRole).toBool());
    EXPECT_EQ(approve->data(0, TfrmMain::NodeImageRole).toInt(), int(ImageClosedFunction));
    EXPECT_EQ(approve->foreground(0).color(), main->tv1->palette().color(QPalette::Disabled, QPalette::Text));
    main->tv1Click(approve);
    EXPECT_EQ(main->statusBar()->currentMessage(), Msg("frmMain", "MSG32") + approve->text(0));
    // Only the work-list page is there, so the click on the greyed function opened no tab.
    EXPECT_EQ(main->pgcMDoc->count(), 1);
    EXPECT_EQ(approve->data(0, TfrmMain::NodeImageRole).toInt(), int(ImageClosedFunction));

    // A click on the function opens it, logs the click and marks the node as opened.
    main->tv1Click(fn);
    EXPECT_EQ(TabNames(), (QStringList{QStringLiteral("TabTfrmMain"), QStringLiteral("TabTfrmOrderAudit")}));
    EXPECT_EQ(main->pgcMDoc->tabText(1), fn->text(0));
    EXPECT_EQ(fn->data(0, TfrmMain::NodeImageRole).toInt(), int(ImageFunctionOpened));
    // The pattern is open at the front because the logged comment may carry other text before the
    // caption. Exactly one row is expected: one click, one entry.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QString(QLatin1Char('%') + fn->text(0))})
                  .toInt(),
              1);
    // Closed functions that act: the message first, then the form; their picture stays closed.
    QTreeWidgetItem* techAdd = ClickDown(QStringLiteral("TECHADD"));
    ASSERT_NE(techAdd, nullptr);
    EXPECT_EQ(techAdd->data(0, TfrmMain::NodeImageRole).toInt(), int(ImageClosedFunctionOpened));
    EXPECT_EQ(op.texts(), QStringList{Msg("dmUpdata", "MSG014")});
    EXPECT_TRUE(main->FindFormInstance(QStringLiteral("TfrnTechTieAdd")));
}

TEST_F(MainWindow, ADepartmentOperatorSeesTheBranchesOfTheChain)
{
    TARN_REQUIRE_DB();
    Start(2, true); // zhangsan, 101 生产部
    QStringList roots;
    for (int i = 0; i < main->tv1->topLevelItemCount(); ++i)
        roots << main->tv1->topLevelItem(i)->text(0);
    EXPECT_EQ(roots, (QStringList{QStringLiteral("生产管理"), QStringLiteral("系统管理")}));

    // The system branch holds the password change and the help, nothing else.
    const QString password = BhOf(QStringLiteral("CHGEPSW"));
    main->tv1Click(Node(password.left(2)));
    // The children are counted after the click on the branch, since they are loaded by it. Further
    // down, the user administration must be absent from the tree altogether, not just greyed as a
    // form that is not built would be.
    EXPECT_EQ(Node(password.left(2))->childCount(), 2);
    QTreeWidgetItem* fn = ClickDown(QStringLiteral("CHGEPSW"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(Node(password.left(4))->childCount(), 1);
    EXPECT_TRUE(main->FindFormInstance(QStringLiteral("TfEditPwd")));
    EXPECT_EQ(Node(BhOf(QStringLiteral("FUSERMGR"))), nullptr);

    // Production functions carry the department's rights into the form.
    ASSERT_NE(ClickDown(QStringLiteral("WIPPREPARE")), nullptr);
    // CreatedForms() records each form built by the test registry together with the rights it was
    // given. The check for an empty list has to be an ASSERT, because back() on an empty container
    // is undefined.
    ASSERT_FALSE(CreatedForms().empty());
    EXPECT_EQ(CreatedForms().back().className, QStringLiteral("TfrmWip_Prepare"));
    EXPECT_TRUE(CreatedForms().back().canEdit && CreatedForms().back().canAdd && CreatedForms().back().canPrint);
}

TEST_F(MainWindow, TabbedDocumentsHostOneTabPerFormClass)
{
    TARN_REQUIRE_DB();
    Start(1, true);
    // "9x9" is not a number, so the width falls back to 856, while the height of 600 is taken as
    // typed. The form is therefore expected at 856 x 600.
    main->edit_subFormWidth->setText(QStringLiteral("9x9"));
    main->edtSubFormHigh->setText(QStringLiteral("600"));
    EXPECT_EQ(Dispatch("ORDERAUDIT", QStringLiteral("销售订单审核")), DispatchAction::OpenForm);
    EXPECT_EQ(Dispatch("ORDERAUDIT", QStringLiteral("销售订单审核")), DispatchAction::OpenForm);
    EXPECT_EQ(TabNames(), (QStringList{QStringLiteral("TabTfrmMain"), QStringLiteral("TabTfrmOrderAudit")}));
    // The second dispatch also returns OpenForm, so the return value can't show whether a form was
    // reused. The number of forms built does.
    EXPECT_EQ(CreatedForms().size(), 1u);
    QWidget* audit = main->FormInstance(QStringLiteral("TfrmOrderAudit"));
    ASSERT_NE(audit, nullptr);
    EXPECT_EQ(audit->size(), QSize(856, 600));
    EXPECT_EQ(audit->parentWidget()->parentWidget()->geometry(), QRect(20, 10, 856, 600)); // its scrolling frame
    EXPECT_EQ(main->pgcMDoc->tabText(1), QStringLiteral("销售订单审核"));
    EXPECT_TRUE(CreatedForms().front().canEdit); // admin
    EXPECT_FALSE(dm->GlobalParams().IsFunctionOpening()) << "the rights go from the session with the form built";

    // A second dispatch from another tab only brings the tab forward.
    Dispatch("CSTITEMQRY");
    // Tabs are added at the right: 0 is the work list, 1 the order audit, 2 this form. The help
    // keyword has to follow whichever tab is in front, also when a dispatch only brings an
    // existing one forward.
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 2);
    QWidget* customerItems = main->FormInstance(QStringLiteral("TfrmFindCstItemCode"));
    ASSERT_NE(customerItems, nullptr);
    EXPECT_NE(customerItems->parentWidget()->layout(), nullptr); // mode 0 fills its tab
    EXPECT_EQ(dm->GlobalParams().GetHelpKeyword(), QStringLiteral("CSTITEMQRY"));
    Dispatch("ORDERAUDIT");
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 1);
    EXPECT_EQ(dm->GlobalParams().GetHelpKeyword(), QStringLiteral("ORDERAUDIT"));

    // The password change keeps its own size at 20, 10 (mode 1).
    Dispatch("CHGEPSW", QStringLiteral("修改口令"));
    QWidget* password = main->FormInstance(QStringLiteral("TfEditPwd"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->pos(), QPoint(20, 10));
    EXPECT_NE(password->width(), 856);
    EXPECT_FALSE(password->isWindow());
    EXPECT_EQ(main->pgcMDoc->count(), 4);

    // F1 shows the topic of the active tab's function.
    main->pgcMDoc->setCurrentIndex(1);
    QTest::keyClick(main.get(), Qt::Key_F1);
    ASSERT_EQ(helpShown.size(), 1);
    EXPECT_TRUE(helpShown.first().endsWith(QStringLiteral("ORDERAUDIT.htm"))
                || helpShown.first().contains(QStringLiteral("ORDERAUDIT")))
        << helpShown.first().toStdString();
}

TEST_F(MainWindow, WindowedDocumentsTakeTheConfiguredSizeOnlyWhenAsked)
{
    TARN_REQUIRE_DB();
    Start(1, false);
    EXPECT_EQ(main->chk_IsMoreLine->text(), QStringLiteral("统一大小(选)"));
    main->edit_subFormWidth->setText(QStringLiteral("900"));
    main->edtSubFormHigh->setText(QStringLiteral("600"));
    main->chk_IsMoreLine->setChecked(true);
    Dispatch("ORDERAUDIT", QStringLiteral("销售订单审核"));
    // A QPointer becomes null when its widget is deleted, so the test can check later that the
    // closed window was freed without touching a dangling pointer.
    QPointer<QWidget> audit = main->FormInstance(QStringLiteral("TfrmOrderAudit"));
    ASSERT_NE(audit, nullptr);
    EXPECT_TRUE(audit->isWindow());
    EXPECT_EQ(audit->size(), QSize(900, 600));
    EXPECT_EQ(audit->windowTitle(), QStringLiteral("销售订单审核"));
    EXPECT_EQ(main->pgcMDoc->count(), 1);
    Dispatch("ORDERAUDIT"); // brought forward, not created again
    EXPECT_EQ(CreatedForms().size(), 1u);

    // F1 in the window: its function's topic.
    dm->GlobalParams().SetHelpKeyword(QStringLiteral("OTHER"));
    QTest::keyClick(audit, Qt::Key_F1);
    ASSERT_EQ(helpShown.size(), 1);
    EXPECT_TRUE(helpShown.first().contains(QStringLiteral("ORDERAUDIT"))) << helpShown.first().toStdString();

    audit->close();
    // No event loop runs in the test, so the deferred deletion that the close asked for has to be
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(audit.isNull()); // freed when closed, created anew
    main->chk_IsMoreLine->setChecked(false);
    Dispatch("ORDERAUDIT");
    ASSERT_NE(main->FormInstance(QStringLiteral("TfrmOrderAudit")), nullptr);
    // The edits still hold 900 and 600, but with the box unchecked they are not applied and the
    // form keeps its own 300 x 200. It is the second form built, since the first was freed by its
    // close.
    EXPECT_EQ(main->FormInstance(QStringLiteral("TfrmOrderAudit"))->size(), QSize(300, 200));
    EXPECT_EQ(CreatedForms().size(), 2u);
}

TEST_F(MainWindow, CodesThatOpenNothingShowTheirMessages)
{
    TARN_REQUIRE_DB();
    Start(1, true);
    // One row per outcome: the code, the action the dispatcher must return, the messages it must
    // show and the number of help topics it must open.
    struct Case {
        const char* code;
        DispatchAction action;
        QStringList shown;
        int help;
    };
    // ORDERAPROVE has to stay the last row. The check after the loop reads the status bar, which
    // must then hold the hint this row leaves: MSG32 followed by the caption.
    const Case cases[] = {
        {"SOITEMQRY", DispatchAction::ShowMsg014, {Msg("dmUpdata", "MSG014")}, 0},
        {"HRPSLST", DispatchAction::ShowNotAvailable, {Msg("frmMain", "MSG19")}, 0},
        {"MI906090", DispatchAction::Nothing, {}, 0},
        {"HELP", DispatchAction::ShowHelp, {}, 1},
        {"ORDERAPROVE", DispatchAction::NotYetAvailable, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        // Both recorders are emptied for each row, so the counts below belong to that row alone.
        // The bh passed is empty, so the code by itself has to decide the outcome.
        op.clear();
        helpShown.clear();
        main->SetFunctionCaption(QStringLiteral("某功能"));
        EXPECT_EQ(main->DispatchMenuCode(QString(), QString::fromLatin1(k.code)), k.action);
        EXPECT_EQ(op.texts(), k.shown);
        EXPECT_EQ(helpShown.size(), k.help);
        EXPECT_EQ(main->pgcMDoc->count(), 1);
    }
    EXPECT_EQ(main->statusBar()->currentMessage(), Msg("frmMain", "MSG32") + QStringLiteral("某功能"));
    EXPECT_TRUE(Msg("frmMain", "MSG19").size() > 0 && Msg("frmMain", "MSG32").size() > 0);
}

TEST_F(MainWindow, AFunctionOpensOnlyWithTheReadRight)
{
    TARN_REQUIRE_DB();
    Start(3, true); // lisi, 102 采购部
    // A refusal must leave nothing behind: no form is built and no opening stays active in the
    // session, so the next function can't pick up rights from this one.
    EXPECT_EQ(Dispatch("WIPPREPARE", QStringLiteral("WIP准备")), DispatchAction::NoReadRight);
    EXPECT_EQ(op.texts(), QStringList{Msg("frmMain", "MSG31") + QStringLiteral("WIP准备")});
    EXPECT_TRUE(CreatedForms().empty());
    EXPECT_FALSE(dm->GlobalParams().IsFunctionOpening());
    // A form that opens another function by its code alone: the code's menu row decides.
    op.clear();
    main->SetFunctionCaption(QStringLiteral("定单准备"));
    // The code is passed in mixed case and without a bh, so its menu row has to be found
    // regardless of case. Exactly one form exists afterwards, because the refused dispatch above
    // built none.
    EXPECT_EQ(main->DispatchMenuCode(QString(), QStringLiteral("popreparE")), DispatchAction::OpenForm);
    ASSERT_EQ(CreatedForms().size(), 1u);
    EXPECT_TRUE(CreatedForms().front().canEdit);
    EXPECT_TRUE(op.texts().isEmpty());
    // The shell's own forms too: the user administration is not purchasing's.
    EXPECT_EQ(Dispatch("FUSERMGR"), DispatchAction::NoReadRight);
}

TEST_F(MainWindow, TabsCloseThroughTheirGuards)
{
    TARN_REQUIRE_DB();
    Start(1, true);
    Dispatch("MRPPLAN");
    // The refusal for this form is a plain message without a question, and both tabs stay.
    main->CloseTab(1);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("要么生成执行计划，要么取消，强制退出将导致24小时不能执行MRP！")});
    EXPECT_EQ(main->pgcMDoc->count(), 2);

    // The order list with an order-input tab to its right: that tab comes forward.
    Dispatch("ORDERINPUT");
    {
        // The block keeps the opening, with its edit, add and print rights, alive only around the
        // OpenChild call, so the later dispatches don't run inside it. The tabs are then 0 work
        // list, 1 MRPPLAN, 2 the order list and 3 the order input.
        const FunctionOpening opening(*dm, {true, true, true}, QStringLiteral("ORDERINPUT"));   // as the list opens it
        main->OpenChild(*forms.FindClass(QStringLiteral("TfrmOm_OrderInput")), QStringLiteral("TfrmOm_OrderInput"),
                        QStringLiteral("ORDERINPUT"), 856, 572, 2);
    }
    ASSERT_EQ(main->pgcMDoc->count(), 4);
    op.clear();
    // The list is put in front first, so the move to tab 3 after the refused close is the guard's
    // doing.
    main->pgcMDoc->setCurrentIndex(2);
    main->CloseTab(2);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("需要先提交或取消订单！")});
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 3);

    // Any other tab asks; the form's own close has the last word.
    Dispatch("ORDERAUDIT");
    // The index, 4 at this point, is kept because the dispatch of ORDERSEND brings another tab
    // forward. The new tab is added to the right, so the index still points at the order audit
    // when it is closed for good.
    const int audit = main->pgcMDoc->currentIndex();
    op.clear();
    op.answerConfirm(false);
    main->CloseTab(audit);
    EXPECT_EQ(op.texts(), QStringList{QString::fromUtf8(TDispatcher::CloseQuestion)});
    EXPECT_EQ(main->pgcMDoc->count(), 5);
    Dispatch("ORDERSEND");
    op.answerConfirm(true);
    // The question is answered with yes, but StubbornForm ignores the close event, so all six tabs
    // remain. The same answer for the order audit, whose form lets itself be closed, brings them
    // down to five.
    main->CloseTab(main->pgcMDoc->currentIndex());
    EXPECT_EQ(main->pgcMDoc->count(), 6);
    op.answerConfirm(true);
    main->CloseTab(audit);
    EXPECT_EQ(main->pgcMDoc->count(), 5);
    EXPECT_FALSE(main->FindFormInstance(QStringLiteral("TfrmOrderAudit")));

    // A form that closes itself leaves no empty tab behind.
    Dispatch("CSTITEMQRY");
    main->FormInstance(QStringLiteral("TfrmFindCstItemCode"))->close();
    // Removing the page takes several rounds: the first delivery frees the closed form,
    // processEvents runs whatever that queued, and the second delivery frees what was marked for
    // deletion meanwhile. With fewer rounds the empty tab could still be there when the names are
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TabNames().contains(QStringLiteral("TabTfrmFindCstItemCode")));
    EXPECT_FALSE(main->pgcMDocClose(0)); // the work-list page stays
}

TEST_F(MainWindow, AnotherComputerHoldingTheLoginStopsEveryForm)
{
    TARN_REQUIRE_DB();
    Start(1, true);
    // The row of the logged-in operator is changed after Start, so the conflict arises during the
    // session and must be noticed when a function is dispatched. now() of the dialect is an SQL
    // expression, so it goes into the statement's text instead of being bound as a value.
    c().exec(QStringLiteral("UPDATE Detail SET loginPC = 'OTHERPC', Login_LAST_time = %1 WHERE ID = 1")
                 .arg(c().dialect().now()));
    Dispatch("ORDERAUDIT");
    EXPECT_EQ(op.texts(), QStringList{Msg("frmMain", "MSG16") + QStringLiteral("OTHERPC") + Msg("frmMain", "MSG17")});
    EXPECT_EQ(main->pgcMDoc->count(), 1);
    EXPECT_TRUE(CreatedForms().empty());
}

TEST_F(MainWindow, TheMainMenuBarFollowsTheBranchClicked)
{
    TARN_REQUIRE_DB();
    Start(1, true);
    QMenuBar* bar = main->menuBar();
    EXPECT_NE(bar->findChild<QAction*>(QStringLiteral("N5")), nullptr); // the built-in menu
    const QString audit = BhOf(QStringLiteral("ORDERAUDIT"));
    // Menus are found by object name: "MENU", the bh, two underscores and the bh again. Function
    // items use the code, two underscores and the bh.
    main->tv1Click(Node(audit.left(2)));
    EXPECT_EQ(bar->findChild<QMenu*>(QStringLiteral("MENU") + audit.left(2) + QStringLiteral("__") + audit.left(2)),
              nullptr); // parameter 990010 is off

    dm->GlobalParams().SetSys990010(true);
    // The click above left this branch as the menu type. It is emptied so that the second click on
    // the same node counts as entering the branch and builds the menu with the parameter now on.
    dm->GlobalParams().SetMenuType(QString());
    main->tv1Click(Node(audit.left(2)));
    QMenu* sales = main->findChild<QMenu*>(QStringLiteral("MENU") + audit.left(2) + QStringLiteral("__") + audit.left(2));
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->title(), QStringLiteral("销售管理"));
    QAction* auditItem = main->findChild<QAction*>(QStringLiteral("ORDERAUDIT__") + audit);
    QAction* approveItem = main->findChild<QAction*>(QStringLiteral("ORDERAPROVE__") + BhOf(QStringLiteral("ORDERAPROVE")));
    ASSERT_NE(auditItem, nullptr);
    ASSERT_NE(approveItem, nullptr);
    // The items follow the same rule as the tree: a function with a registered form is enabled,
    // one whose form is not built is greyed.
    EXPECT_TRUE(auditItem->isEnabled());
    EXPECT_FALSE(approveItem->isEnabled());
    QMenu* about = main->findChild<QMenu*>(QStringLiteral("subAbout"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->title(), Msg("frmMain", "MSG21"));
    EXPECT_EQ(about->actions().size(), 3);

    auditItem->trigger();
    // value(1) gives an empty string when there is no second tab, so a failed opening shows up as
    // a failed comparison instead of an index out of range.
    EXPECT_EQ(TabNames().value(1), QStringLiteral("TabTfrmOrderAudit"));
    EXPECT_EQ(main->pgcMDoc->tabText(1), QStringLiteral("销售订单审核"));

    // The help branch: its separator row is a separator line.
    const QString help = BhOf(QStringLiteral("HELP"));
    main->tv1Click(Node(help.left(2)));
    QMenu* helpGroup = main->findChild<QMenu*>(QStringLiteral("MENU") + help.left(4) + QStringLiteral("__") + help.left(4));
    ASSERT_NE(helpGroup, nullptr);
    // The size is asserted before at(1) is read, which needs at least two actions. The separator
    // stands between the two others.
    ASSERT_EQ(helpGroup->actions().size(), 3);
    EXPECT_TRUE(helpGroup->actions().at(1)->isSeparator());
}

TEST_F(MainWindow, TheShellsOwnFormsAndDialogsOpen)
{
    TARN_REQUIRE_DB();
    Start(1, false);
    EXPECT_FALSE(main->findChild<QAction*>(QStringLiteral("SpeedButton4"))->isEnabled()); // item search: not built
    EXPECT_TRUE(main->findChild<QAction*>(QStringLiteral("SpeedButton1"))->isEnabled());

    Dispatch("FUSERMGR", QStringLiteral("用户、部门及权限管理"));
    QWidget* users = main->FormInstance(QStringLiteral("TFrmUserMgnTV_New"));
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->isWindow());
    EXPECT_EQ(users->windowTitle(), QStringLiteral("用户、部门及权限管理"));

    main->N5Click();
    auto* about = qobject_cast<TfrmAbout*>(main->FormInstance(QStringLiteral("TfrmAbout")));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->lblTitle->text(), Msg("frmAbout", "MSG01"));
    EXPECT_FALSE(about->lblTitle->text().isEmpty());
    EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
    main->N6Click();
    auto* support = qobject_cast<TfrmUserSuppert*>(main->FormInstance(QStringLiteral("TfrmUserSuppert")));
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->SupportAddress(), Msg("frmUserSuppert", "MSG01"));
    {
        const FunctionOpening opening(*dm, ui::FormRights{}, QString()); // as the tool bar's commands open it
        // The about window opened by N5Click is still there, so ShowForm must return false instead
        // of building a second one.
        EXPECT_FALSE(main->ShowForm(QStringLiteral("TfrmAbout")));       // one instance
    }

    // Windowed forms are written to the local log when they open.
    QFile log(QDir(dir_.path()).filePath(QStringLiteral("syslog.ini")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Open")));
}

TEST_F(MainWindow, NothingOpensBeforeTheSetUpAfterLogin)
{
    TARN_REQUIRE_DB();
    // Start is left out on purpose: the operator is logged in, but PostLoginSetup has not run. A
    // menu node opened by its bh must then do nothing, and the tree must still be empty.
    LoginAs(1);
    main->OpenMenuNode(BhOf(QStringLiteral("ORDERAUDIT")), QStringLiteral("销售订单审核"));
    EXPECT_TRUE(CreatedForms().empty());
    EXPECT_EQ(main->tv1->topLevelItemCount(), 0);
}

} // namespace
