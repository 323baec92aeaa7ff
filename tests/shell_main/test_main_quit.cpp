// Quitting asks once: the main window's one question names the windows holding unsaved work;
// a no keeps every tab open with its work, a yes closes them all without another question and
// the work goes unwritten. Without unsaved work the question is the usual one alone. The
// windows of their own (not on a tab) are closed while the session is still open; one that holds
// its close refuses the quit before the question, and one whose close says no keeps the program
// and its session.
#include "ClientForms.h"
#include "basedata/codes/TfrmBaseUnit.h"
#include "basedata/items/TfrmItemTech_2.h"
#include "basedata/routings/TfrmTechnics.h"
#include "basedata/routings/TfrnTechTieAdd.h"
#include "ExampleForms.h"
#include "MainFixture.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/GridView.h"
#include "production/orders/TfrmWip_Input.h"
#include "production/orders/TfrmWip_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "purchasing/receiving/PoReceipt.h"
#include "purchasing/receiving/TInPoDocsPage.h"
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "platform/ui/DataSetModel.h"
#include "sales/templates/TfrmSoSellMode.h"
#include "TypeText.h"
#include "shared/TGlobalParams.h"
#include "shared/FormKit.h"
#include "shell/TDispatcher.h"
#include "shell/TfrmMain.h"
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarn;

namespace {

// A window a form opened of its own (not on a tab). It notes whether the session was still open
// when it closed; `holds`: it would refuse its close whatever the answer (work to end in it);
// `refuses`: its own close says no (a save that failed).
class SessionWatchWindow : public ui::KitForm {
public:
    explicit SessionWatchWindow(TdmUpdata& dm)
        : ui::KitForm(FormContextOf(dm, ui::FormRights{true, true, true}, QStringLiteral("EXAMPLE")), nullptr), dm_(dm)
    {
        setWindowFlag(Qt::Window);
        setWindowTitle(QStringLiteral("巡检记录"));
        setAttribute(Qt::WA_DeleteOnClose);
    }
    bool hasUnsavedWork() override { return true; }
    bool holdsClose(QString* why = nullptr) override
    {
        if (holds && why)
            *why = QStringLiteral("请先提交或取消巡检记录！");
        return holds;
    }
    bool holds = false;
    bool refuses = false;
    int closes = 0;
    bool sessionOpenAtClose = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        const TGlobalParams& gp = dm_.GlobalParams();
        sessionOpenAtClose = gp.IsLoggedIn()
                             && dm_.Data_01()
                                        .scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog WHERE ID = ? AND END_TIME IS NULL"),
                                                {gp.GetLoginLogID()})
                                        .toInt()
                                    == 1;
        if (refuses || holds) {
            event->ignore();
            return;
        }
        ui::KitForm::closeEvent(event);
    }

private:
    TdmUpdata& dm_;
};

// A window a tab's form opened whose close keeps its work (it saves): the questions before the
// form closes say so.
class KeepingWindow : public ui::KitForm {
public:
    KeepingWindow(TdmUpdata& dm, QWidget* opener)
        : ui::KitForm(FormContextOf(dm, ui::FormRights{true, true, true}, QStringLiteral("EXAMPLE")), opener)
    {
        setWindowFlag(Qt::Window);
        setWindowTitle(QStringLiteral("巡检记录"));
    }
    bool hasUnsavedWork() override { return true; }
    QString keptOnClose() override { return QStringLiteral("已输入的内容将保存。"); }
};

class MainQuit : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        example::RegisterForms(forms);
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "INV_DOC_CODE, OPERATE_DOC_NAME, CUR_STATE) VALUES (9001, 'I', 'OTHER', 'TQ-IN1', '盘盈入库', 'NEW')"));
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        LoginAs(1);
        dm->GlobalParams().SetTabbedDocuments(true);
        main->PostLoginSetup();
        dm->GlobalParams().SetCanEdit(true);
        main->show();
        // Two tabs: the example's stock-in list and one of its documents.
        Open(QString::fromLatin1(example::InDocListClass), QStringLiteral("入库单查询"));
        document = qobject_cast<example::TfrmExampleInDoc*>(Open(QString::fromLatin1(example::InDocClass), QStringLiteral("入库单")));
        op.clear();
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    QWidget* Open(const QString& className, const QString& caption)
    {
        main->SetFunctionCaption(caption);
        main->OpenChild(className, QStringLiteral("EXAMPLE"), 860, 580, 2);
        return main->FormInstance(className);
    }
    QString Question(const QStringList& unsaved) const
    {
        const QString quit = msg(QStringLiteral("frmMain"), QStringLiteral("MSG10"));
        if (unsaved.isEmpty())
            return quit;
        return msg(QStringLiteral("frmMain"), QStringLiteral("MSG33")) + QLatin1Char('\n') + unsaved.join(QLatin1Char('\n'))
               + QStringLiteral("\n\n") + quit;
    }
    QVariant StoredName()
    {
        return c().scalar(QStringLiteral("SELECT OPERATE_DOC_NAME FROM inv_material_transactions_main WHERE ID = 9001"));
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
    example::TfrmExampleInDoc* document = nullptr;
};

TEST_F(MainQuit, OneQuestionNamesTheUnsavedWindowNoKeepsEveryTabYesClosesWithoutAnother)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(document);
    ASSERT_EQ(main->pgcMDoc->count(), 3);
    ASSERT_TRUE(document->editDocument());
    ASSERT_TRUE(document->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("改过的名称")));

    op.answerConfirm(false);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({QStringLiteral("入库单")})});
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    ASSERT_TRUE(main->FormInstance(QString::fromLatin1(example::InDocListClass)));
    ASSERT_EQ(main->FormInstance(QString::fromLatin1(example::InDocClass)), document);
    EXPECT_TRUE(document->isEditing());
    EXPECT_TRUE(document->hasUnsavedWork());
    EXPECT_FALSE(main->ProgramEnding());

    // The work kept is asked about again when its own tab closes, as before.
    EXPECT_FALSE(document->dropsWorkOnClose());

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({QStringLiteral("入库单")})});
    EXPECT_EQ(main->pgcMDoc->count(), 1);
    EXPECT_TRUE(main->ProgramEnding());
    EXPECT_EQ(StoredName().toString(), QStringLiteral("盘盈入库"));
}

TEST_F(MainQuit, WithoutUnsavedWorkTheUsualQuestionIsTheOnlyOne)
{
    TARN_REQUIRE_DB();
    op.answerConfirm(false);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({})});
    EXPECT_EQ(main->pgcMDoc->count(), 3);

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({})});
    EXPECT_EQ(main->pgcMDoc->count(), 1);
}

TEST_F(MainQuit, AWindowOfItsOwnClosesWhileTheSessionIsOpenOrKeepsProgramAndSession)
{
    TARN_REQUIRE_DB();
    const int login = dm->GlobalParams().GetLoginLogID();
    ASSERT_GT(login, 0);
    // The session's row, which its end closes.
    c().exec(QStringLiteral("DELETE FROM LoginLog WHERE ID = ?"), {login});
    c().exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID) VALUES (?, 1)"), {login});
    const auto sessionOpen = [&] {
        return dm->GlobalParams().IsLoggedIn()
               && c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog WHERE ID = ? AND END_TIME IS NULL"), {login}).toInt() == 1;
    };
    QPointer<SessionWatchWindow> window = new SessionWatchWindow(*dm);
    window->show();

    // Holding its close: the quit is refused before its question, saying why; nothing closes.
    window->holds = true;
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("请先提交或取消巡检记录！")});
    EXPECT_EQ(window->closes, 0);
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    EXPECT_FALSE(main->ProgramEnding());
    EXPECT_TRUE(sessionOpen());

    // Its own close says no after the question: the program and its session go on.
    window->holds = false;
    window->refuses = true;
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({QStringLiteral("巡检记录")})}) << op.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->closes, 1);
    EXPECT_TRUE(window->sessionOpenAtClose);
    EXPECT_FALSE(main->ProgramEnding());
    EXPECT_TRUE(sessionOpen());
    EXPECT_FALSE(window->dropsWorkOnClose()) << "its work is asked about again on the next close";

    // Closing: the window goes while the session is still open, then the session ends.
    window->refuses = false;
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->closes, 2);
    EXPECT_TRUE(window->sessionOpenAtClose) << "closed before the session ended";
    EXPECT_TRUE(main->ProgramEnding());
    EXPECT_FALSE(sessionOpen());
    delete window.data();
}

// A tab whose form would refuse its close whatever is dropped (a document held until it is
// submitted, its function outside the tab guard's table) refuses the quit before the question,
// as a window of its own does; nothing closes.
TEST_F(MainQuit, ATabWhoseFormHoldsItsCloseRefusesTheQuitBeforeTheQuestion)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(document);
    document->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("frmMain"), QStringLiteral("MSG34")).arg(QStringLiteral("入库单"))})
        << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    EXPECT_EQ(main->pgcMDoc->currentWidget(), main->pgcMDoc->widget(2));
    EXPECT_FALSE(main->ProgramEnding());

    document->allowClose();
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({})});
}

// A window the list opened that keeps its work as it closes is named, with what happens to it,
// in the list tab's question and in the quit's; a no leaves it open.
TEST_F(MainQuit, AWindowThatKeepsItsWorkIsNamedWithWhatHappensToIt)
{
    TARN_REQUIRE_DB();
    QWidget* list = main->FormInstance(QString::fromLatin1(example::InDocListClass));
    ASSERT_NE(list, nullptr);
    QPointer<KeepingWindow> window = new KeepingWindow(*dm, list);
    window->show();
    const QString line = QStringLiteral("巡检记录：已输入的内容将保存。");

    op.answerConfirm(false);
    main->CloseTab(1);
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG18") + QLatin1Char('\n') + line + QStringLiteral("\n\n")
                                      + msg("FormKit", "MSG19")});
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{msg("frmMain", "MSG35") + QLatin1Char('\n') + line + QStringLiteral("\n\n") + Question({})});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(main->pgcMDoc->count(), 3);
}

// The client's own forms, without tabs: a window whose page holds a generated receipt, or a
// dialog that holds its close without a word of its own, refuses the quit before its question.
class MainQuitWindows : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        RegisterClientForms(forms);
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        LoginAs(1);
        dm->GlobalParams().SetTabbedDocuments(Tabbed());
        main->PostLoginSetup();
        main->show();
        op.clear();
    }
    virtual bool Tabbed() const { return false; }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    QWidget* Open(const QString& className, const QString& code, const QString& caption)
    {
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetCanAdd(true);
        main->SetFunctionCaption(caption);
        main->OpenChild(className, code, 860, 580, 2);
        Settle();
        return main->FormInstance(className);
    }
    // A function of the menu by its form's class and menu code.
    template <class Form>
    Form* OpenForm(const QString& caption)
    {
        return qobject_cast<Form*>(Open(QString::fromLatin1(Form::ClassName), QString::fromLatin1(Form::MenuCode), caption));
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Order PO940 of vendor V905, released for receipt: one line of 12 of item R905.
    void ReleasedOrder()
    {
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, OrderConfirmDept) VALUES (905, 'V905', '供应商V905', '102')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, WareHouse_In_Check) VALUES (905, 'R905', '物料R905', 'PCS', 'N')"));
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, MRP_ID, PO_CODE) "
                                "VALUES (940, 905, 'V905', '供应商V905', '6', 1, 'PO940')"));
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, QUANTITY, QUANTITY_COMMITTED, "
                                "QTY_RECEIVED, QTY_ACCEPT, QTY_RCV_TOLERANCE, CLOSED_FLAG, Ven_Unit_PRICE, Ven_Unit_PRICE_Notax, VenUnitChgeRate) "
                                "VALUES (9401, 940, 1, 905, 'R905', 12, 12, 0, 0, 0, 'N', 11.3, 10, 1)"));
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (9401, 905, 'PO', 940, 9401, 12, 0)"));
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
};

// 采购定单查询及入库 with a receipt generated and not submitted: the quit is refused with the
// receipt page's word before anything is asked, and no other window closes.
TEST_F(MainQuitWindows, AWindowWhosePageHoldsAGeneratedReceiptRefusesTheQuitFirst)
{
    TARN_REQUIRE_DB();
    ReleasedOrder();
    QPointer<QWidget> other = Open(QStringLiteral("TfrmPO_Prepare"), QStringLiteral("POPREPARE"), QStringLiteral("定单准备"));
    ASSERT_TRUE(other);
    auto* receipt = qobject_cast<purchasing::TfrmInv_In_Po*>(
        Open(QString::fromLatin1(purchasing::InPoClass), QString::fromLatin1(purchasing::InPoCode), QStringLiteral("采购定单查询及入库")));
    ASSERT_NE(receipt, nullptr);
    ASSERT_TRUE(receipt->isWindow());
    purchasing::TInPoOrdersPage* orders = receipt->ordersPage();
    orders->lkcpVencode()->lineEdit()->setText(QStringLiteral("V905"));
    orders->lkcpVencodeChange();
    orders->grid()->setCurrentSourceRow(orders->rowOfKey(940));
    auto* generate = orders->findChild<QToolButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(generate, nullptr);
    QTest::mouseClick(generate, Qt::LeftButton);
    Settle();
    ASSERT_EQ(receipt->currentPage(), static_cast<ui::KitForm*>(receipt->docsPage())) << op.texts().join(QLatin1Char('|')).toStdString();
    receipt->showPage(orders);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->isVisible()) << other->metaObject()->className();

    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{msg(QString::fromLatin1(purchasing::PoReceipt::Section), QStringLiteral("MSG09"))})
        << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(receipt->currentPage(), static_cast<ui::KitForm*>(receipt->docsPage())) << "the page that holds is shown";
    EXPECT_TRUE(receipt->isVisible());
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isVisible()) << "nothing closed before the refusal";
    EXPECT_FALSE(main->ProgramEnding());
}

// 定单准备 with its manual-order dialog open: the dialog gives no reason of its own, so the quit
// names it (frmMain MSG34) and is refused before the question.
TEST_F(MainQuitWindows, AManualOrderDialogOpenRefusesTheQuitNamingIt)
{
    TARN_REQUIRE_DB();
    QWidget* prepare = Open(QStringLiteral("TfrmPO_Prepare"), QStringLiteral("POPREPARE"), QStringLiteral("定单准备"));
    ASSERT_NE(prepare, nullptr);
    auto* newOrder = prepare->findChild<QToolButton*>(QStringLiteral("btnNewOrder"));
    ASSERT_NE(newOrder, nullptr);
    ASSERT_TRUE(newOrder->isEnabled());
    QTest::mouseClick(newOrder, Qt::LeftButton);
    Settle();
    QPointer<purchasing::TfrmPoNewOrder> dialog = prepare->findChild<purchasing::TfrmPoNewOrder*>();
    ASSERT_TRUE(dialog) << op.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(dialog->isVisible());

    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("frmMain"), QStringLiteral("MSG34")).arg(dialog->windowTitle())})
        << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("新建手工采购订单"));
    EXPECT_TRUE(prepare->isVisible());
    EXPECT_TRUE(dialog);
    EXPECT_FALSE(main->ProgramEnding());
}

// The same forms on tabs.
class MainQuitTabs : public MainQuitWindows {
protected:
    bool Tabbed() const override { return true; }
    // 定单准备 in a tab to the right of the one open.
    QPointer<QWidget> OpenToTheRight()
    {
        QPointer<QWidget> right = Open(QStringLiteral("TfrmPO_Prepare"), QStringLiteral("POPREPARE"), QStringLiteral("定单准备"));
        EXPECT_TRUE(right);
        EXPECT_EQ(main->pgcMDoc->count(), 3);
        return right;
    }
    // The quit, answered yes, says `said` and nothing else, and every tab stays.
    void ExpectQuitRefused(const QStringList& said, const QPointer<QWidget>& right)
    {
        op.clear();
        op.answerConfirm(true);
        EXPECT_FALSE(main->close());
        EXPECT_EQ(op.texts(), said) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(main->pgcMDoc->count(), 3);
        EXPECT_TRUE(right) << "the tab to its right stays";
        EXPECT_FALSE(main->ProgramEnding());
    }
};

// WIP准备 with its manual order being entered and another function in a tab to its right: the
// quit says WIP准备's word before its question and closes no tab; WIP准备's own tab says it
// before its question too. With the order cancelled the quit goes on as usual.
TEST_F(MainQuitTabs, AManualWorkOrderBeingEnteredRefusesTheQuitBeforeAnyTabCloses)
{
    TARN_REQUIRE_DB();
    auto* prepare = qobject_cast<production::TfrmWip_Prepare*>(
        Open(QStringLiteral("TfrmWip_Prepare"), QStringLiteral("WIPPREPARE"), QStringLiteral("WIP准备")));
    ASSERT_NE(prepare, nullptr);
    QTest::mouseClick(prepare->BitBtn4, Qt::LeftButton);
    Settle();
    QPointer<production::TfrmWip_Input> dialog = prepare->InputDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->isVisible());
    QPointer<QWidget> right = Open(QStringLiteral("TfrmPO_Prepare"), QStringLiteral("POPREPARE"), QStringLiteral("定单准备"));
    ASSERT_TRUE(right);
    ASSERT_EQ(main->pgcMDoc->count(), 3);
    ASSERT_EQ(main->pgcMDoc->currentIndex(), 2);
    const QString word = msg(QStringLiteral("frmWip_Prepare"), QStringLiteral("MSG04"));

    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{word}) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 1) << "WIP准备 is shown";
    EXPECT_TRUE(right) << "the tab to its right stays";
    EXPECT_EQ(main->FormInstance(QStringLiteral("TfrmPO_Prepare")), right.data());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(main->ProgramEnding());

    op.clear();
    op.answerConfirm(true);
    main->CloseTab(1);
    EXPECT_EQ(op.texts(), QStringList{word});
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    ASSERT_TRUE(dialog);

    dialog->cancel();
    Settle();
    ASSERT_FALSE(prepare->InputDialog());
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 1);
}

// 工序定义 with a new row typed (a code only) and 定单准备 to its right: the close would save the
// row and refuse it, so the quit says that refusal before its question and closes no tab; the
// tab's own × says it too. With the row cancelled the quit goes on.
TEST_F(MainQuitTabs, AProcessRowTheCloseWouldRefuseRefusesTheQuitBeforeAnyTabCloses)
{
    TARN_REQUIRE_DB();
    auto* technics = OpenForm<basedata::TfrmTechnics>(QStringLiteral("工序定义"));
    ASSERT_NE(technics, nullptr);
    technics->DBNavigator1->Insert();
    auto* editor = technics->Grid1->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "insert opens the code's editor";
    test::TypeText(editor, QStringLiteral("ZZ9"));
    const QPointer<QWidget> right = OpenToTheRight();
    const QString word = msg(QStringLiteral("frmTechnics"), QStringLiteral("MSG01"));

    ExpectQuitRefused({word}, right);
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 1) << "工序定义 is shown";
    EXPECT_EQ(technics->Data().cdsTech().value(technics->Grid1->currentSourceRow(), QStringLiteral("CODE")).toString(),
              QStringLiteral("ZZ9"))
        << "what was typed stays";
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = 'ZZ9'")).toInt(), 0);

    op.clear();
    main->CloseTab(1);
    EXPECT_EQ(op.texts(), QStringList{word});
    EXPECT_EQ(main->pgcMDoc->count(), 3);

    technics->DBNavigator1->Cancel();
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 1);
}

// 工艺约束 with an edit not yet written: the quit names it with the work it drops, and its close
// then asks nothing (its own question, save or not, came before as the quit's).
TEST_F(MainQuitTabs, ConstraintEditsAreNamedByTheQuitAndDroppedWithoutAnotherQuestion)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO TECH_TIE_ADD (ID, CODE, NAME) VALUES (9101, 'T91', '约束一')"));
    auto* ties = OpenForm<basedata::TfrnTechTieAdd>(QStringLiteral("工艺约束"));
    ASSERT_NE(ties, nullptr);
    ui::DataSetModel& model = *ties->tieModel;
    int row = 0;
    while (row < model.rowCount() && model.index(row, model.columnOf(QStringLiteral("CODE"))).data().toString() != QStringLiteral("T91"))
        ++row;
    ASSERT_LT(row, model.rowCount());
    ASSERT_TRUE(model.setData(model.index(row, model.columnOf(QStringLiteral("DESCRIPTION"))), QStringLiteral("改过的说明")));
    const QString quit = msg(QStringLiteral("frmMain"), QStringLiteral("MSG10"));
    const QString question = msg(QStringLiteral("frmMain"), QStringLiteral("MSG33")) + QStringLiteral("\n工艺约束\n\n") + quit;

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(op.texts(), QStringList{question}) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 1);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT DESCRIPTION FROM TECH_TIE_ADD WHERE ID = 9101")).isNull()) << "dropped, unwritten";
}

// 订单类别, whose close saves, with a new template typed: the tab's × and the quit name it with
// what happens to it (it is saved), in the kit's question, not the one that says nothing needs
// saving; a yes closes it without another question.
TEST_F(MainQuitTabs, AFormWhoseCloseSavesIsNamedWithWhatHappensByTheTabAndTheQuit)
{
    TARN_REQUIRE_DB();
    auto* sellMode = OpenForm<sales::TfrmSoSellMode>(QStringLiteral("订单类别"));
    ASSERT_NE(sellMode, nullptr);
    ASSERT_TRUE(sellMode->newDocument());
    ASSERT_TRUE(sellMode->inspector()->setFieldText(QStringLiteral("stdCode"), QStringLiteral("Q901")));
    const QString line = QStringLiteral("订单类别：") + msg("FormKit", "MSG16");

    op.clear();
    op.answerConfirm(false);
    main->CloseTab(1);
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG18") + QLatin1Char('\n') + line + QStringLiteral("\n\n") + msg("FormKit", "MSG19")})
        << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 2);

    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{msg("frmMain", "MSG35") + QLatin1Char('\n') + line + QStringLiteral("\n\n")
                                      + msg(QStringLiteral("frmMain"), QStringLiteral("MSG10"))})
        << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 2);

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op.texts().size(), 1) << "nothing more is asked";
}

// 物料工艺资料 with a description its save refuses (a quote) and 定单准备 to its right: its close
// saves the item, and its text check runs without writing, so the quit says the refusal before its
// question and closes no tab; the tab's × says it too. Corrected, the quit saves the item.
TEST_F(MainQuitTabs, AnItemWhoseSaveIsRefusedRefusesTheQuitBeforeAnyTabCloses)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE) VALUES (9301, 'QT-01', '螺栓', 'PCS')"));
    auto* items = OpenForm<basedata::TfrmItemTech_2>(QStringLiteral("物料工艺资料"));
    ASSERT_NE(items, nullptr);
    const QPointer<QWidget> form(items);
    items->edtInput->setText(QStringLiteral("QT-01"));
    items->BitBtn2Click();
    ASSERT_EQ(items->Data().Items().rowCount(), 1);
    items->ChooseRow(0);
    ASSERT_TRUE(items->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("M8 \"螺栓\"")));
    const QPointer<QWidget> right = OpenToTheRight();
    const QString word = msg(QStringLiteral("frmItemTech_2"), QStringLiteral("MSG07"));

    ExpectQuitRefused({word}, right);
    ASSERT_TRUE(form);
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 1) << "物料工艺资料 is shown";
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT DESCRIPTION FROM inv_items WHERE ID = 9301")).isNull()) << "nothing written";

    op.clear();
    main->CloseTab(1);
    EXPECT_EQ(op.texts(), QStringList{word});
    EXPECT_EQ(main->pgcMDoc->count(), 3);

    ASSERT_TRUE(items->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("M8 螺栓")));
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DESCRIPTION FROM inv_items WHERE ID = 9301")).toString(), QStringLiteral("M8 螺栓"));
}

// 计量单位 with a unit added whose name its type has already, and 定单准备 to its right: the close
// saves the unit and would refuse it, so the quit and the tab's × say that refusal before any
// question and nothing closes, the unit kept as typed. Cancelled, the quit goes on.
TEST_F(MainQuitTabs, AUnitNameItsTypeHasRefusesTheTabAndTheQuitBeforeAnyQuestion)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (9501, '重量Q')"));
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES (9501, '重量Q', 'KGQ', 1)"));
    auto* units = OpenForm<basedata::TfrmBaseUnit>(QStringLiteral("计量单位"));
    ASSERT_NE(units, nullptr);
    db::DataSet& types = units->Data().UnitTypes();
    int type = 0;
    while (type < types.rowCount() && types.value(type, QStringLiteral("ID")).toInt() != 9501)
        ++type;
    ASSERT_LT(type, types.rowCount());
    units->Grid1->setCurrentSourceRow(type);
    ASSERT_EQ(units->Data().Units().rowCount(), 1);
    units->DBNavigator2->Insert();
    auto* editor = units->Grid2->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "insert opens the name's editor";
    test::TypeText(editor, QStringLiteral("KGQ"));
    const QPointer<QWidget> right = OpenToTheRight();
    const QString word = msg(QStringLiteral("frmBaseUnit"), QStringLiteral("MSG12"));

    ExpectQuitRefused({word}, right);
    EXPECT_EQ(main->pgcMDoc->currentIndex(), 1) << "计量单位 is shown";
    ASSERT_EQ(units->Data().Units().rowCount(), 2);
    EXPECT_EQ(units->Data().Units().value(1, QStringLiteral("NAME")).toString(), QStringLiteral("KGQ")) << "what was typed stays";

    op.clear();
    main->CloseTab(1);
    EXPECT_EQ(op.texts(), QStringList{word}) << "said before any question";
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL WHERE Main_ID = 9501")).toInt(), 1);

    units->DBNavigator2->Cancel();
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 1);
}

// 工序定义 after a used process was changed without 自动更新: the quit's question says the copies
// stay old; a yes closes it without its own question about them.
TEST_F(MainQuitTabs, ProcessCopiesLeftOldAreNamedByTheQuitAndNotAskedAgain)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM) VALUES ('ZQ1', '车削Q', 'SEC/PCS', 30, 1)"));
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE, NAME, UNIT_NAME, QUANTITY) "
                            "VALUES (9401, 10, 'ZQ1', '车削Q', 'SEC/PCS', 60)"));
    auto* technics = OpenForm<basedata::TfrmTechnics>(QStringLiteral("工序定义"));
    ASSERT_NE(technics, nullptr);
    const int row = technics->Data().FindCode(QStringLiteral("ZQ1"));
    ASSERT_GE(row, 0);
    technics->Grid1->setCurrentSourceRow(row);
    ASSERT_TRUE(technics->techModel->setData(technics->techModel->index(row, technics->techModel->columnOf(QStringLiteral("NAME"))),
                                             QStringLiteral("精车Q")));
    ASSERT_TRUE(technics->DBNavigator1->Post());
    const QString question = msg("frmMain", "MSG35") + QStringLiteral("\n工序定义：") + msg("frmTechnics", "MSG10")
                             + QStringLiteral("\n\n") + msg("frmMain", "MSG10");

    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{question}) << op.texts().join(QLatin1Char('|')).toStdString();

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(op.texts(), QStringList{question}) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->pgcMDoc->count(), 1);
}

} // namespace
