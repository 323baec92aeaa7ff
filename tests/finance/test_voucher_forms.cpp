// The voucher entry and audit forms driven offscreen: their menu codes, the account tree, a
// voucher made by dragging accounts and submitted, the currency and unit drop-downs, an audit
// step, lines corrected by an auditor, the close buttons and the clean-up on closing.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/FinanceForms.h"
#include "finance/vouchers/TfrmFinPrintCred.h"
#include "finance/vouchers/Tfrmfi_PZExp.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

using namespace tarn;
using finance::Tfrmfi_PZAudit;
using finance::Tfrmfi_PZExp;
using finance::TfrmFinPrintCred;

namespace {

// Runs the voucher forms against the fixture's database and checks each step twice, by what the
// user is told and by what is stored. Answers to questions are queued on op before the action that
// asks them, and op.clear() starts a new record of the texts shown. state() reads the stored
// state, not the form's copy, so a refused action must leave it as it was. The normal path of a
// voucher is NEW while it is entered, APPROVE once submitted and APPROVED once posted. pzMsg()
// looks up the entry form's messages, which the audit form shows as well.
class VoucherForms : public test::FinanceTest {
protected:
    QString pzMsg(const char* key) { return msg(QStringLiteral("frmfi_PZExp"), QString::fromLatin1(key)); }
    QString state(int id) { return text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id}); }
};

TEST_F(VoucherForms, TheMenuCodesOpenTheVoucherForms)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    // Each row gives the menu code, the object name and the window title. The object names don't
    // always match the class names, and CREDAUDIT2 shows its class name as its title.
    for (const auto& [code, objectName, caption] :
         {std::tuple{"CREDINPUT", "frmfi_PZExp", "凭证信息"}, std::tuple{"CREDAUDIT", "frmfi_PZAudit", "会计凭证审核"},
          std::tuple{"CREDAUDIT1", "frmfi_PZAudit_1", "出纳复核"}, std::tuple{"CREDAUDIT2", "frmfi_PZAudit2", "Tfrmfi_PZAudit2"},
          std::tuple{"CREDAUDIT3", "frmfi_PZAudit3", "凭证批准"}, std::tuple{"CREDPRINT", "frmFinPrintCred", "凭证打印"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        // The assertion has to come before the entry is dereferenced below; an unknown code stops
        // the test here.
        ASSERT_TRUE(entry) << code;
        // The owner goes out of scope at the end of each pass, so one form is destroyed before the
        // next is opened.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(objectName));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(caption));
    }
}

TEST_F(VoucherForms, AVoucherIsMadeFromTheTreeAndSubmittedWhenItBalances)
{
    dm->GlobalParams().SetCanAdd(true);
    // An inactive account between two active siblings is not shown.
    c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, ActState) VALUES (15, 1, '1401', '停用', 'N')"));
    test::OpenedForm<Tfrmfi_PZExp> form(*dm);
    ASSERT_EQ(form.tv1->topLevelItemCount(), 6);
    // The children of a branch are filled in by this call, so the count below is taken after it.
    form.LoadAccountNodes(form.tv1->topLevelItem(0));
    EXPECT_EQ(form.tv1->topLevelItem(0)->childCount(), 2);
    EXPECT_FALSE(form.accountNode(15));

    // Nothing to drop onto yet.
    op.clear();
    // There is no voucher to take the line yet, so the drop is refused with a message instead of
    // creating one.
    EXPECT_FALSE(form.Grid2DragDrop(12));
    EXPECT_EQ(op.lastText(), pzMsg("MSG09"));

    ASSERT_TRUE(form.newDocument());
    ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("COMMENT"), QStringLiteral("购料")));
    ASSERT_TRUE(form.saveDocument());
    // The key is read after the save, once the header is stored and has its id.
    const int id = form.Data().key().toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(state(id), QStringLiteral("NEW"));

    // A parent account is refused; posting accounts become lines with the summary.
    op.clear();
    EXPECT_FALSE(form.Grid2DragDrop(1));
    EXPECT_EQ(op.lastText(), pzMsg("MSG16"));
    // Loads the second branch of the tree before its account is dropped.
    form.LoadAccountNodes(form.tv1->topLevelItem(1));
    ASSERT_TRUE(form.Grid2DragDrop(12));
    ASSERT_TRUE(form.Grid2DragDrop(13));
    ui::DataSetModel& lines = *form.linesModel();
    ASSERT_EQ(lines.rowCount(), 2);
    // The line takes its description from the COMMENT of the voucher header.
    EXPECT_EQ(lines.data(lines.index(0, lines.columnOf(QStringLiteral("DESCRIPTION")))).toString(), QStringLiteral("购料"));
    ASSERT_TRUE(lines.setData(lines.index(0, lines.columnOf(QStringLiteral("JF_MONEY"))), 100.0));
    ASSERT_TRUE(lines.setData(lines.index(1, lines.columnOf(QStringLiteral("DF_MONEY"))), 99.0));
    // An unbalanced voucher, 100 against 99, can be saved. The balance is checked at submission,
    // so work in progress can be kept.
    ASSERT_TRUE(form.saveDocument());
    // Saving copies the voucher code onto both detail lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ? AND pz_code IS NOT NULL"),
                    {id}),
              2);

    // Unbalanced: refused with the voucher as it was; balanced: off to audit.
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(form.submitDocument());
    // The texts are searched as a whole, since the confirmation question may be recorded beside
    // the refusal.
    EXPECT_TRUE(op.texts().join(QLatin1Char('|')).contains(pzMsg("MSG08")));
    EXPECT_EQ(state(id), QStringLiteral("NEW"));
    ASSERT_TRUE(form.editDocument());
    ASSERT_TRUE(lines.setData(lines.index(1, lines.columnOf(QStringLiteral("DF_MONEY"))), 100.0));
    ASSERT_TRUE(form.saveDocument());
    // Every submission asks again, so the yes given for the refused attempt has to be queued anew.
    op.answerConfirm(true);
    EXPECT_TRUE(form.submitDocument());
    EXPECT_EQ(state(id), QStringLiteral("APPROVE"));
    EXPECT_EQ(work(QStringLiteral("CredAudit")), 1);
    // The submitted voucher leaves the list.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Data().key().isValid() && form.Data().key().toInt() == id);
}

TEST_F(VoucherForms, ASystemVoucherIsDeletedAfterASecondYes)
{
    const int id = voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {{12, 10, 0}, {13, 0, 10}});
    // The source type and source document turn this into a system voucher, for which deletion asks
    // a second question.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET SourceType = '1', sourceDocCode = 'AP-1' WHERE id = ?"), {id});
    test::OpenedForm<Tfrmfi_PZExp> form(*dm);
    ASSERT_TRUE(form.showDocument(id));
    op.clear();
    op.answerConfirm(true);
    // Answers are used in the order they are queued: yes to the first question, no to the second.
    op.answerConfirm(false);
    EXPECT_FALSE(form.deleteDocument());
    EXPECT_EQ(op.lastText(), pzMsg("MSG25"));
    // A no at the second question must leave the lines in place, so nothing may be deleted between
    // the two questions.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ?"), {id}), 2);
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_TRUE(form.deleteDocument());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {id}), 0);
}

TEST_F(VoucherForms, ClosingDropsTheHeadersThisWindowLeftEmpty)
{
    // This header is just as empty, but it was not made in the window under test, so the clean-up
    // must spare it.
    const int other = voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {});
    // The form is on the heap so that the test decides when it is closed and destroyed, and can
    // query the database afterwards.
    auto* form = new test::OpenedForm<Tfrmfi_PZExp>(*dm);
    ASSERT_TRUE(form->newDocument());
    ASSERT_TRUE(form->saveDocument());
    const int mine = form->Data().key().toInt();
    form->close();
    delete form;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {mine}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {other}), 1);
    // One of the two headers is left, and the entry work count agrees with that.
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
}

TEST_F(VoucherForms, TheAccountantPostsAndTheRightDecides)
{
    const int a = voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 1), {{12, 10, 0}, {13, 0, 10}});
    {
        dm->GlobalParams().SetCanEdit(false);
        test::OpenedForm<Tfrmfi_PZAudit> form(*dm);
        // Without the edit right the voucher is still shown; only the posting is barred.
        EXPECT_TRUE(form.hasDocument());
        EXPECT_FALSE(form.isEnabled(form.actionOf(QStringLiteral("直接入帐"))));
        // The action is also run directly, because a disabled button alone would not stop a call
        // from code.
        EXPECT_FALSE(form.runAction(form.actionOf(QStringLiteral("直接入帐"))));
        EXPECT_EQ(state(a), QStringLiteral("APPROVE"));
    }
    dm->GlobalParams().SetCanEdit(true);
    test::OpenedForm<Tfrmfi_PZAudit> form(*dm);
    EXPECT_TRUE(form.tv1->isHidden());
    ASSERT_TRUE(form.runAction(form.actionOf(QStringLiteral("直接入帐"))));
    EXPECT_EQ(state(a), QStringLiteral("APPROVED"));
    // Posting directly fills the date and the auditor of both audit steps with the same values.
    // Empty columns would fail too, because NULL = NULL is not true in SQL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ? AND AUDITED_DATE = AUDITED1_DATE "
                                   "AND audit_man = audit1_man"),
                    {a}),
              1);
    // The only waiting voucher has been posted, so the audit form has none left to show.
    EXPECT_FALSE(form.hasDocument());
}

TEST_F(VoucherForms, ThePrintListSendsBackWithTheAddRight)
{
    {
        test::OpenedForm<TfrmFinPrintCred> empty(*dm);
        op.clear();
        // With an empty list, printing answers with a message.
        empty.btnPrintClick();
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFinPrintCred"), QStringLiteral("MSG03")));
    }
    const int posted = voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 30), {{12, 10, 0}, {13, 0, 10}});
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET audit_man = '主管' WHERE id = ?"), {posted});
    // This voucher must not appear: its state is NEW, and March 31 is the end date, which the
    // picker's tool tip calls excluded.
    voucher(QStringLiteral("NEW"), QDate(2024, 3, 31), {});
    dm->GlobalParams().SetCanAdd(false);
    {
        test::OpenedForm<TfrmFinPrintCred> form(*dm);
        EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 1));
        EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 3, 31));
        EXPECT_EQ(form.DateTimePicker2->toolTip(), QStringLiteral("不含此日期的凭证"));
        // The posted voucher of March 30 is the only row.
        ASSERT_EQ(form.rowCount(), 1);
        EXPECT_FALSE(form.btnReturn->isEnabled());
        EXPECT_FALSE(form.btnPrnDesign->isEnabled());
    }
    dm->GlobalParams().SetCanAdd(true);
    // A new form is opened after the add right is granted, so this one starts out with it.
    test::OpenedForm<TfrmFinPrintCred> form(*dm);
    ASSERT_TRUE(form.Locate(posted));
    EXPECT_EQ(form.detailRows()->rowCount(), 2);
    EXPECT_EQ(form.PrintAllReport().pageCount(), 1);
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(form.btnReturnClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFinPrintCred"), QStringLiteral("MSG01")));
    // Sending back resets the state to NEW but keeps the auditor's name, so it stays visible who
    // had approved the voucher.
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state || '/' || audit_man FROM FS_finance_pz_Main WHERE id = ?"), {posted}),
              QStringLiteral("NEW/主管"));
}

TEST_F(VoucherForms, CurrencyAndUnitArePickedFromTheirLists)
{
    c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES ('USD', '美元'), ('EUR', '欧元')"));
    // The rate is given as a pair of amounts, 100 foreign for 720 local, which makes 720 / 100 =
    // 7.2. Year and month match the voucher's date in March 2024.
    c().exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, RateYear, RateMonth, StartForeignNum, StartLocalNum) "
                            "VALUES (1, 'USD', 2024, 3, 100, 720)"));
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (ID, CODE, NAME) VALUES (1, 'V01', '甲供应商')"));
    c().exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME) VALUES (1, 'D01', '财务部')"));
    const int id = voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {{12, 0, 0}});
    test::OpenedForm<Tfrmfi_PZExp> form(*dm);
    ASSERT_TRUE(form.showDocument(id));
    ASSERT_TRUE(form.editDocument());
    ui::DataSetModel& lines = *form.linesModel();
    // Drives a cell's drop-down on the first line without a mouse. It creates the editor through
    // the column's delegate, collects the codes offered and, if a code is given and accepted,
    // writes it back through the delegate as the grid would. The offered codes are returned in
    // either case.
    const auto pick = [&](const char* field, const QString& code) -> QList<QString> {
        const int column = lines.columnOf(QString::fromLatin1(field));
        auto* picker = qobject_cast<ui::LookupDelegate*>(form.linesGrid()->itemDelegateForColumn(column));
        // A missing delegate or combo returns a marker text, so the caller's comparison fails with
        // a readable reason instead of a null access.
        if (!picker)
            return {QStringLiteral("no drop-down")};
        const QModelIndex cell = form.linesGrid()->model()->index(0, column);
        std::unique_ptr<QWidget> editor(picker->createEditor(form.linesGrid()->viewport(), QStyleOptionViewItem(), cell));
        auto* combo = qobject_cast<ui::LookupCombo*>(editor.get());
        if (!combo)
            return {QStringLiteral("no combo")};
        QList<QString> offered;
        // An empty search text lists everything the source has to offer.
        for (const ui::LookupRow& r : combo->source()->search(QString()))
            offered << r.code;
        if (!code.isEmpty() && combo->commitText(code))
            picker->setModelData(combo, form.linesGrid()->model(), cell);
        return offered;
    };
    // Reads from the form's data and not from the grid, so it also proves that the pick reached
    // the voucher's line.
    const auto field = [&](const char* name) { return form.data().lines().value(0, QString::fromLatin1(name)).toString().trimmed(); };

    // The currency's list, and its rate once chosen.
    EXPECT_EQ(pick("WBTYPE", QStringLiteral("USD")), (QList<QString>{QStringLiteral("EUR"), QStringLiteral("USD")}));
    EXPECT_EQ(field("WBTYPE"), QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(form.data().lines().value(0, QStringLiteral("HL")).toDouble(), 7.2);

    // The unit's list is the one of the line's kind; no kind, no list.
    EXPECT_TRUE(pick("DEPT_CODE", {}).isEmpty());
    // Kind 1 takes its units from the vendors, and kind 3 below takes them from the departments.
    ASSERT_TRUE(lines.setData(lines.index(0, lines.columnOf(QStringLiteral("DEPT_TYPE"))), QStringLiteral("1")));
    EXPECT_EQ(pick("DEPT_CODE", QStringLiteral("V01")), QList<QString>{QStringLiteral("V01")});
    EXPECT_EQ(field("DEPT_NAME"), QStringLiteral("甲供应商"));
    // Another kind drops the code of the old one.
    ASSERT_TRUE(lines.setData(lines.index(0, lines.columnOf(QStringLiteral("DEPT_TYPE"))), QStringLiteral("3")));
    // V01 is a vendor's code and would mean nothing among the departments, so the code and the
    // name are both emptied when the kind changes.
    EXPECT_EQ(field("DEPT_CODE"), QString());
    EXPECT_EQ(field("DEPT_NAME"), QString());
    EXPECT_EQ(pick("DEPT_CODE", QStringLiteral("D01")), QList<QString>{QStringLiteral("D01")});
    EXPECT_EQ(field("DEPT_NAME"), QStringLiteral("财务部"));
    ASSERT_TRUE(form.saveDocument());
    // Three columns are joined for one comparison: "3" + "D01" + "USD".
    EXPECT_EQ(text(QStringLiteral("SELECT DEPT_TYPE || DEPT_CODE || WBTYPE FROM FS_finance_pz_Detail WHERE Main_id = ?"), {id}),
              QStringLiteral("3D01USD"));
}

TEST_F(VoucherForms, AnAuditorCorrectsLinesAndPostingChecksTheBalanceAgain)
{
    // The accounts start with a change date of March 20, later than the voucher's March 5, so the
    // test can see the date being moved back.
    c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = ? WHERE id IN (11, 12, 13)"),
             {QDateTime(QDate(2024, 3, 20), QTime(0, 0))});
    const int a = voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 5), {{12, 10, 0}, {13, 0, 10}});
    {
        dm->GlobalParams().SetCanEdit(false);
        test::OpenedForm<Tfrmfi_PZAudit> form(*dm);
        // Without the edit right, an auditor can't even start editing.
        EXPECT_FALSE(form.editDocument());
    }
    dm->GlobalParams().SetCanEdit(true);
    test::OpenedForm<Tfrmfi_PZAudit> form(*dm);
    ASSERT_TRUE(form.showDocument(a));
    EXPECT_FALSE(form.button(ui::DocumentAction::Edit)->isHidden());
    // An auditor may correct a voucher but is not offered its deletion.
    EXPECT_TRUE(form.button(ui::DocumentAction::Delete)->isHidden());
    ui::DataSetModel& lines = *form.linesModel();
    ASSERT_TRUE(form.editDocument());
    // 9 against a debit of 10 leaves the voucher unbalanced, yet the save below goes through.
    ASSERT_TRUE(lines.setData(lines.index(1, lines.columnOf(QStringLiteral("DF_MONEY"))), 9.0));
    ASSERT_TRUE(form.saveDocument());
    const QString changed = QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE id = ? AND PZChangeDate = ?");
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0));
    // Account 13 had its line changed, so its date goes back from March 20 to the voucher's date.
    EXPECT_EQ(count(changed, {13, day}), 1);
    // One of the two lines carries the user's stamp: the untouched line is not written as changed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ? AND LAST_UPDATED_BY = 7"), {a}), 1);

    // Unbalanced now: posting is refused and the voucher stays.
    op.clear();
    // The balance is checked again here, because the lines may have changed since the voucher was
    // submitted.
    form.runAction(form.actionOf(QStringLiteral("直接入帐")));
    EXPECT_EQ(op.lastText(), pzMsg("MSG08"));
    EXPECT_EQ(state(a), QStringLiteral("APPROVE"));

    // A line moved to another account marks the account it left too; then it balances.
    ASSERT_TRUE(form.showDocument(a));
    ASSERT_TRUE(form.editDocument());
    ASSERT_TRUE(lines.setData(lines.index(1, lines.columnOf(QStringLiteral("DF_MONEY"))), 10.0));
    // Code 1002 is account 11, so the debit moves there from account 12. The balances of both are
    // affected, and both dates are checked below.
    ASSERT_TRUE(lines.setData(lines.index(0, lines.columnOf(QStringLiteral("km_code"))), QStringLiteral("1002")));
    ASSERT_TRUE(form.saveDocument());
    EXPECT_EQ(count(changed, {11, day}), 1);
    EXPECT_EQ(count(changed, {12, day}), 1);
    ASSERT_TRUE(form.runAction(form.actionOf(QStringLiteral("直接入帐"))));
    EXPECT_EQ(state(a), QStringLiteral("APPROVED"));
}

TEST_F(VoucherForms, AnAuditorsSaveOfAVoucherMovedMeanwhileIsRefused)
{
    const int a = voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 5), {{12, 10, 0}, {13, 0, 10}});
    test::OpenedForm<Tfrmfi_PZAudit> form(*dm);
    ASSERT_TRUE(form.showDocument(a));
    ASSERT_TRUE(form.editDocument());
    ui::DataSetModel& lines = *form.linesModel();
    // The change is held in the form only; the stored amount is still 10.
    ASSERT_TRUE(lines.setData(lines.index(0, lines.columnOf(QStringLiteral("JF_MONEY"))), 99.0));
    // Another auditor posts it first.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_state = 'APPROVED' WHERE id = ?"), {a});
    op.clear();
    EXPECT_FALSE(form.saveDocument());
    // The message is searched for inside the text, as the form may put more around it.
    EXPECT_TRUE(op.lastText().contains(pzMsg("MSG24")));
    // The stored debit is still 10 and not 99, so no part of the refused save was written.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(JF_MONEY) FROM FS_finance_pz_Detail WHERE Main_id = ?"), {a}), 10);
}

TEST_F(VoucherForms, ReturnAndTheCashiersCloseCloseTheForms)
{
    // Factories are used instead of ready forms because a click closes its form, so each button
    // needs a new one. The cashier's form has two closing buttons.
    for (const auto& [make, names] :
         {std::pair<std::function<QWidget*()>, QStringList>{[this] { return new test::OpenedForm<Tfrmfi_PZExp>(*dm); }, {QStringLiteral("BitBtn7")}},
          {[this] { return new test::OpenedForm<Tfrmfi_PZAudit>(*dm); }, {QStringLiteral("BitBtn7")}},
          {[this] { return new test::OpenedForm<finance::Tfrmfi_PZAudit_1>(*dm); }, {QStringLiteral("BitBtn3"), QStringLiteral("BitBtn7")}}}) {
        for (const QString& name : names) {
            std::unique_ptr<QWidget> form(make());
            // The form must be visible first, or the check after the click would pass without the
            // button doing anything.
            form->show();
            auto* b = form->findChild<QToolButton*>(name);
            ASSERT_TRUE(b) << name.toStdString();
            EXPECT_EQ(b->text(), name == QLatin1String("BitBtn3") ? QStringLiteral("关闭") : QStringLiteral("返回"));
            b->click();
            EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
        }
    }
    // The cashier's buttons in the order of the function: 退回修改 关闭 提交会计 返回.
    test::OpenedForm<finance::Tfrmfi_PZAudit_1> cashier(*dm);
    cashier.resize(1000, 600);
    cashier.show();
    // Lets the layout settle, since the positions read below are not final until the pending
    // events have run.
    QCoreApplication::processEvents();
    int x = -1;
    for (const char* name : {"BitBtn2", "BitBtn3", "BitBtn6", "BitBtn7"}) {
        auto* b = cashier.findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        // Folds the position into one reading-order number, y * 10000 + x, so a button on a lower
        // row counts as later. For example, x 300 on row 0 gives 300, while x 20 at y 40 gives
        // 400020. This holds while x stays below 10000, and the window is 1000 wide.
        const int at = b->mapTo(&cashier, QPoint(0, 0)).x() + 10000 * b->mapTo(&cashier, QPoint(0, 0)).y();
        EXPECT_GT(at, x) << name;
        x = at;
    }
}

} // namespace
