// Every window belongs to the function it was opened under and acts with that function's rights,
// whatever function the operator opened since: the real main window dispatches the codes with
// an operator whose department has different rights on each, then the operator goes back and
// works in the first (the session holds no rights once a form is built: DmTest fails any read).
#include "ClientForms.h"
#include "finance/statementqueries/StatementQueryForms.h"
#include "MainFixture.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/LookupCombo.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shell/TfrmMain.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest-spi.h>

using namespace tarn;

namespace {

class FunctionRights : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        RegisterClientForms(forms);
        // 销售部 T50 and its operator: edit on the order entry and TECHPLAN / FNRNOPAYQRY,
        // read only on the order review, CRPPLAN / FNOMSOQRY and MRP生成.
        AddDept(50, 1, QStringLiteral("T50"));
        AddOperator(50, QStringLiteral("tester50"), 50);
        for (const auto& [code, flags] : {std::pair{"ORDERINPUT", "REP"}, std::pair{"ORDERAUDIT", "R"},
                                          std::pair{"CRPPLAN", "R"}, std::pair{"TECHPLAN", "REA"},
                                          std::pair{"FNOMSOQRY", "R"}, std::pair{"FNRNOPAYQRY", "RE"},
                                          std::pair{"MRPPLAN", "R"}})
            Right(50, BhOf(QString::fromLatin1(code)), QString::fromLatin1(flags));
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        LoginAs(50);
        dm->GlobalParams().SetTabbedDocuments(true);
        main->PostLoginSetup();
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    QWidget* Dispatch(const char* code)
    {
        main->SetFunctionCaption(QString::fromLatin1(code));
        main->DispatchMenuCode(BhOf(QString::fromLatin1(code)), QString::fromLatin1(code));
        Settle();
        // The form on the tab made current (the tab's first kit form; its pages lie deeper).
        return main->pgcMDoc->currentIndex() > 0 ? main->pgcMDoc->currentWidget()->findChild<ui::KitForm*>() : nullptr;
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // The order entry open now, if any.
    QPointer<sales::TfrmOm_OrderInput> Entry() const
    {
        return qobject_cast<sales::TfrmOm_OrderInput*>(main->FormInstance(QStringLiteral("TfrmOm_OrderInput")));
    }
    // Nothing holds the client: the quit question answered yes ends the program.
    void ExpectQuits()
    {
        op.clear();
        op.answerConfirm(true);
        EXPECT_TRUE(main->close());
        EXPECT_TRUE(main->ProgramEnding());
    }
    // The latest MRP run, waiting for its plans.
    int WaitingRun()
    {
        const int run = c().scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, Has_Change_Other) VALUES (?, ?, 'N')"),
                 {run, QDateTime(QDate(2024, 3, 1), QTime(8, 0))});
        return run;
    }
    int Orders() { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")).toInt(); }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
};

// With the edit right on 订单录入, a function without it opened in between: 新建订单 opens an
// entry whose exits (提交审批, 保存退出, 取消) are enabled; its tab and the client wait for the
// order to be ended, and once it is cancelled its tab closes and the client quits.
TEST_F(FunctionRights, TheOrderEntryTakesTheListsRightsAndCanAlwaysBeLeft)
{
    TARN_REQUIRE_DB();
    auto* list = qobject_cast<sales::TSoOrderList_schedule*>(Dispatch("ORDERINPUT"));
    ASSERT_NE(list, nullptr);
    const int listTab = main->pgcMDoc->currentIndex();
    ASSERT_NE(Dispatch("ORDERAUDIT"), nullptr);
    main->pgcMDoc->setCurrentIndex(listTab);

    ASSERT_TRUE(list->NewOrder());
    Settle();
    QPointer<sales::TfrmOm_OrderInput> entry = Entry();
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->rights().canEdit);
    EXPECT_TRUE(entry->isEditing());
    for (const ui::DocumentAction a : {entry->submitAction(), entry->saveExitAction(), entry->cancelOrderAction()})
        EXPECT_TRUE(entry->isEnabled(a)) << entry->button(a)->text().toStdString();
    EXPECT_EQ(Orders(), 1);

    // Its tab stays while the order is being entered, with the word why.
    const int entryTab = main->pgcMDoc->currentIndex();
    op.clear();
    main->CloseTab(entryTab);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("需要提交或取消订单！")});
    ASSERT_TRUE(entry);

    // Quitting is refused with the same word while the order is being entered.
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(op.texts().contains(QStringLiteral("需要提交或取消订单！")));
    ASSERT_TRUE(entry);

    // 取消 (after its question): the order goes, and so do the entry and its tab.
    const int tabs = main->pgcMDoc->count();
    op.clear();
    op.answerConfirm(true);
    entry->runAction(entry->cancelOrderAction());
    Settle();
    EXPECT_FALSE(entry) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Orders(), 0);
    EXPECT_EQ(main->pgcMDoc->count(), tabs - 1);

    // Nothing holds the client.
    ExpectQuits();
}

// After another function, the entry saves a new order (保存退出, the least an order needs), then
// the order opened by 编辑 whose save is refused can still be left unsaved: its tab's × asks,
// drops the changes and the order stays as stored; the client quits.
TEST_F(FunctionRights, TheOrderEntrySavesAndAnEditedOrderCanBeLeftUnsaved)
{
    TARN_REQUIRE_DB();
    auto* list = qobject_cast<sales::TSoOrderList_schedule*>(Dispatch("ORDERINPUT"));
    ASSERT_NE(list, nullptr);
    const int listTab = main->pgcMDoc->currentIndex();
    ASSERT_NE(Dispatch("ORDERAUDIT"), nullptr);
    main->pgcMDoc->setCurrentIndex(listTab);

    ASSERT_TRUE(list->NewOrder());
    Settle();
    QPointer<sales::TfrmOm_OrderInput> entry = Entry();
    ASSERT_TRUE(entry);
    const QVariant id = entry->Orders().key();
    const QString customer = QStringLiteral("C90");
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, PARENT, CODE, name) VALUES (90, 0, 'C90', '测试客户')"));
    ASSERT_TRUE(entry->lkpCustomer->commitText(customer));
    ASSERT_TRUE(entry->inspector()->setFieldText(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("PO-77")));
    ASSERT_TRUE(entry->inspector()->setFieldText(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")));
    op.clear();
    ASSERT_TRUE(entry->runAction(entry->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    Settle();
    EXPECT_FALSE(entry) << op.texts().join(QLatin1Char('|')).toStdString();
    const auto stored = [&](const char* column) {
        return c().scalar(QStringLiteral("SELECT %1 FROM OM_So_Headers WHERE ID = ?").arg(QLatin1String(column)), {id})
            .toString();
    };
    EXPECT_EQ(stored("PURCHASE_ORDER_CODE"), QStringLiteral("PO-77"));
    EXPECT_EQ(stored("CUSTOMER_CODE"), customer);

    // 编辑: a change the save refuses (no salesman) leaves the entry by its tab, unsaved.
    const int row = list->rowOfKey(id);
    ASSERT_GE(row, 0);
    list->grid()->setCurrentSourceRow(row);
    ASSERT_TRUE(list->EditOrder());
    Settle();
    entry = Entry();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->inspector()->setFieldText(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("PO-78")));
    ASSERT_TRUE(entry->inspector()->setFieldText(QStringLiteral("SalesAgentName"), QString()));
    op.clear();
    entry->runAction(entry->saveExitAction());
    Settle();
    ASSERT_TRUE(entry) << "the save is refused";
    const int entryTab = main->pgcMDoc->currentIndex();
    op.clear();
    op.answerConfirm(true);  // the tab's question
    op.answerConfirm(false); // the entry's: drop the changes?
    main->CloseTab(entryTab);
    Settle();
    EXPECT_TRUE(entry) << "the drop question answered No keeps it";
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    main->CloseTab(entryTab);
    Settle();
    EXPECT_FALSE(op.texts().contains(QStringLiteral("需要提交或取消订单！")));
    EXPECT_FALSE(entry);
    EXPECT_EQ(stored("PURCHASE_ORDER_CODE"), QStringLiteral("PO-77"));
    EXPECT_EQ(stored("SalesAgentName"), QStringLiteral("业务员"));

    // A value typed into the header and not yet left counts as a change: the drop question is
    // asked for it too.
    ASSERT_TRUE(list->EditOrder());
    Settle();
    entry = Entry();
    ASSERT_TRUE(entry);
    auto* poEdit = qobject_cast<QLineEdit*>(entry->inspector()->editor(QStringLiteral("PURCHASE_ORDER_CODE")));
    ASSERT_NE(poEdit, nullptr);
    poEdit->setText(QStringLiteral("PO-79"));
    op.clear();
    op.answerConfirm(true);  // the tab's question
    op.answerConfirm(false); // the entry's: drop the changes?
    main->CloseTab(main->pgcMDoc->currentIndex());
    Settle();
    EXPECT_TRUE(entry) << "the drop question is asked for what is still in the editor";
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    main->CloseTab(main->pgcMDoc->currentIndex());
    Settle();
    EXPECT_FALSE(entry);
    EXPECT_EQ(stored("PURCHASE_ORDER_CODE"), QStringLiteral("PO-77"));

    // The list's tab, closed while its entry holds an edited order, asks the entry's question:
    // No keeps both, Yes closes both and the order stays as stored.
    ASSERT_TRUE(list->EditOrder());
    Settle();
    entry = Entry();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->inspector()->setFieldText(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("PO-80")));
    QPointer<sales::TSoOrderList_schedule> listAlive(list);
    op.clear();
    op.answerConfirm(true);  // the tab's question
    op.answerConfirm(false); // the entry's: drop the changes?
    main->CloseTab(listTab);
    Settle();
    EXPECT_EQ(op.texts().size(), 2) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(entry);
    EXPECT_TRUE(listAlive);
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    main->CloseTab(listTab);
    Settle();
    EXPECT_FALSE(entry);
    EXPECT_FALSE(listAlive);
    EXPECT_EQ(stored("PURCHASE_ORDER_CODE"), QStringLiteral("PO-77"));

    ExpectQuits();
}

// Without tabs the forms are windows of their own: quitting closes them before the session
// ends. The order entry holding a new order refuses before anything is asked, as its tab would,
// and the program goes on with its session; the order cancelled, the program ends.
TEST_F(FunctionRights, QuittingWithoutTabsClosesTheWindowsBeforeTheSessionEnds)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetTabbedDocuments(false);
    Dispatch("ORDERINPUT");
    auto* list = qobject_cast<sales::TSoOrderList_schedule*>(main->FormInstance(QStringLiteral("TSoOrderList_schedule")));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isWindow());
    ASSERT_TRUE(list->NewOrder());
    Settle();
    QPointer<sales::TfrmOm_OrderInput> entry = Entry();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->isWindow());

    op.clear();
    EXPECT_FALSE(main->close());
    Settle();
    EXPECT_FALSE(main->ProgramEnding());
    EXPECT_TRUE(dm->GlobalParams().IsLoggedIn());
    EXPECT_TRUE(entry);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("需要提交或取消订单！")});

    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(entry->runAction(entry->cancelOrderAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    Settle();
    EXPECT_FALSE(entry);
    ExpectQuits();
}

// An entry of a list opened without the edit right does not hold its tab, even on a new order,
// which holds it with the edit right: nothing to submit or cancel is his. (Such a list makes no
// new order; the order is made here as 新建订单 makes it, and the entry hosted as the list hosts
// it, with the list's rights.)
TEST_F(FunctionRights, AnOrderEntryWithoutTheEditRightClosesAsAnyTab)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE User_level_New SET can_edit = 'N' WHERE DEPT_ID = 50 AND workNum = ?"),
             {BhOf(QStringLiteral("ORDERINPUT"))});
    auto* list = qobject_cast<sales::TSoOrderList_schedule*>(Dispatch("ORDERINPUT"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->NewOrder());
    list->Orders().SetNewOrderMode(true);
    list->Orders().createNew();
    {
        const FunctionOpening opening(*dm, list->rights(), QStringLiteral("ORDERINPUT"));
        main->OpenChild(QStringLiteral("TfrmOm_OrderInput"), QStringLiteral("ORDERINPUT"), 800, 600, 2);
    }
    Settle();
    QPointer<sales::TfrmOm_OrderInput> entry = Entry();
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->Orders().NewOrderMode());
    EXPECT_FALSE(entry->rights().canEdit);
    op.clear();
    op.answerConfirm(true);
    main->CloseTab(main->pgcMDoc->currentIndex());
    Settle();
    EXPECT_FALSE(op.texts().contains(QStringLiteral("需要提交或取消订单！")));
    EXPECT_FALSE(entry);
}

// The latest MRP run waits for its plans (a planner's client ended mid-run). An operator who may
// only read MRP生成 can neither plan nor cancel it: its 退出, its tab's × and quitting let him go;
// with the edit right the tab waits for the run to be ended.
TEST_F(FunctionRights, MrpWaitingForItsPlansHoldsOnlyAnOperatorWhoMayEndIt)
{
    TARN_REQUIRE_DB();
    const int run = WaitingRun();
    const QString held = QStringLiteral("要么生成执行计划，要么取消，强制退出将导致24小时不能执行MRP！");
    const auto open = [&] {
        auto* form = qobject_cast<ui::KitForm*>(Dispatch("MRPPLAN"));
        EXPECT_NE(form, nullptr);
        return QPointer<ui::KitForm>(form);
    };

    // Read only: 取消本次MRP and 生成执行计划 are not his; 退出 closes the function.
    QPointer<ui::KitForm> mrp = open();
    ASSERT_TRUE(mrp);
    EXPECT_FALSE(mrp->rights().canEdit);
    for (const char* name : {"btnCancel", "btnRunOpPlan"})
        EXPECT_FALSE(mrp->findChild<QAbstractButton*>(QString::fromLatin1(name))->isEnabled()) << name;
    const int tabs = main->pgcMDoc->count();
    op.clear();
    op.answerConfirm(true);
    mrp->findChild<QAbstractButton*>(QStringLiteral("btnClose"))->click();
    Settle();
    EXPECT_FALSE(mrp) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), tabs - 1);

    // Its tab's ×.
    mrp = open();
    ASSERT_TRUE(mrp);
    op.clear();
    op.answerConfirm(true);
    main->CloseTab(main->pgcMDoc->currentIndex());
    Settle();
    EXPECT_FALSE(op.texts().contains(held));
    EXPECT_FALSE(mrp);
    EXPECT_EQ(main->pgcMDoc->count(), tabs - 1);

    // Quitting with the function open.
    mrp = open();
    ASSERT_TRUE(mrp);
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(main->ProgramEnding());
    EXPECT_FALSE(op.texts().contains(held));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Has_Change_Other FROM MRP_MAIN WHERE ID = ?"), {run}).toString(), "N");
}

TEST_F(FunctionRights, MrpWaitingForItsPlansHoldsAPlannerWithTheEditRight)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE User_level_New SET can_edit = 'Y' WHERE DEPT_ID = 50 AND workNum = ?"),
             {BhOf(QStringLiteral("MRPPLAN"))});
    const int run = WaitingRun();
    QPointer<ui::KitForm> mrp = qobject_cast<ui::KitForm*>(Dispatch("MRPPLAN"));
    ASSERT_TRUE(mrp);
    EXPECT_TRUE(mrp->rights().canEdit);
    EXPECT_TRUE(mrp->findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->isEnabled());
    op.clear();
    op.answerConfirm(true);
    main->CloseTab(main->pgcMDoc->currentIndex());
    Settle();
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("要么生成执行计划，要么取消，强制退出将导致24小时不能执行MRP！")});
    EXPECT_TRUE(mrp);
    op.clear();
    mrp->findChild<QAbstractButton*>(QStringLiteral("btnClose"))->click();
    Settle();
    EXPECT_TRUE(mrp);
    EXPECT_FALSE(op.texts().isEmpty());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt(), run);
}

// 后补客户定单号 of the code opened without the edit right (its button disabled, the command run
// all the same) is refused with the word for it, though a code of the same form with the edit
// right opened since.
TEST_F(FunctionRights, TheOpenItemQueryFillsNoOrderNumberWithoutItsCodesEditRight)
{
    TARN_REQUIRE_DB();
    auto* viewer = qobject_cast<finance::TfrmFNOMSOQRY*>(Dispatch("FNOMSOQRY"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(Dispatch("FNRNOPAYQRY"), nullptr);
    op.clear();
    EXPECT_FALSE(viewer->SpeedButton3Click());
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight"))});
}

// With nothing waiting for its plans (none extracted, or a 提取主计划 refused), MRP生成 holds
// neither its tab's × nor the quit, as its 退出 does not: the MRP message is never said.
TEST_F(FunctionRights, MrpWithNothingWaitingHoldsNeitherItsTabNorTheQuit)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE User_level_New SET can_edit = 'Y' WHERE DEPT_ID = 50 AND workNum = ?"),
             {BhOf(QStringLiteral("MRPPLAN"))});
    c().exec(QStringLiteral("UPDATE MRP_MAIN SET Has_Change_Other = 'Y' WHERE Has_Change_Other = 'N'"));
    const QString held = QStringLiteral("要么生成执行计划，要么取消，强制退出将导致24小时不能执行MRP！");
    QPointer<ui::KitForm> mrp = qobject_cast<ui::KitForm*>(Dispatch("MRPPLAN"));
    ASSERT_TRUE(mrp);
    EXPECT_TRUE(mrp->rights().canEdit);
    const int tabs = main->pgcMDoc->count();
    op.clear();
    op.answerConfirm(true);
    main->CloseTab(main->pgcMDoc->currentIndex());
    Settle();
    EXPECT_EQ(op.texts(), QStringList{QString::fromUtf8(TDispatcher::CloseQuestion)});
    EXPECT_FALSE(mrp);
    EXPECT_EQ(main->pgcMDoc->count(), tabs - 1);

    mrp = qobject_cast<ui::KitForm*>(Dispatch("MRPPLAN"));
    ASSERT_TRUE(mrp);
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(main->ProgramEnding());
    EXPECT_FALSE(op.texts().contains(held));
}

// The main window hosts a form by class only inside a function's opening, whose rights the form
// takes: called outside one (a form opening a window without its opening) it fails the test.
TEST_F(FunctionRights, TheMainWindowHostsAFormByClassOnlyInsideAnOpening)
{
    TARN_REQUIRE_DB();
    ASSERT_NE(Dispatch("ORDERAUDIT"), nullptr);
    EXPECT_FALSE(dm->GlobalParams().IsFunctionOpening());
    EXPECT_NONFATAL_FAILURE(main->ShowForm(QStringLiteral("TfrmNotRegistered")), "ShellServices::ShowForm hosted a form");
    EXPECT_NONFATAL_FAILURE(main->OpenChild(QStringLiteral("TfrmAbout"), QStringLiteral("ABOUT"), 0, 0, 1),
                            "ShellServices::OpenChild hosted a form");
    EXPECT_NE(main->FormInstance(QStringLiteral("TfrmAbout")), nullptr);
}

// Two menu codes of one form class: each its own tab, each with its own rights.
TEST_F(FunctionRights, TwoCodesOfOneClassEachActWithTheirOwnRights)
{
    TARN_REQUIRE_DB();
    const struct {
        const char* readOnly;
        const char* editing;
    } pairs[] = {{"CRPPLAN", "TECHPLAN"}, {"FNOMSOQRY", "FNRNOPAYQRY"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.readOnly);
        auto* viewer = qobject_cast<ui::KitForm*>(Dispatch(p.readOnly));
        ASSERT_NE(viewer, nullptr);
        const int viewerTab = main->pgcMDoc->currentIndex();
        auto* editor = qobject_cast<ui::KitForm*>(Dispatch(p.editing));
        ASSERT_NE(editor, nullptr);
        EXPECT_NE(editor, viewer);
        EXPECT_NE(main->pgcMDoc->currentIndex(), viewerTab);
        EXPECT_FALSE(viewer->rights().canEdit);
        EXPECT_TRUE(editor->rights().canEdit);
        // Dispatched again, each brings its own tab forward.
        EXPECT_EQ(Dispatch(p.readOnly), viewer);
        EXPECT_EQ(Dispatch(p.editing), editor);
    }
}

} // namespace
