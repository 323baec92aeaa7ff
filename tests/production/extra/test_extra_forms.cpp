// The extra-material, reply, rework and pause forms driven offscreen on both databases: what
// each lists, that its buttons reach the database, and the messages of refused input.
#include "ExtraFixture.h"
#include "FormFit.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "production/ProductionForms.h"
#include "production/extra/TfrmWipADPO.h"
#include "production/extra/TfrmWipItemAddInput.h"
#include "production/extra/TfrmWipItemAddList.h"
#include "production/pause/TfrmWIPSTSTP.h"
#include "production/rework/TfrmWip_SoQuitPrepare.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

// Opens the forms on the fixture's orders, calls their click methods and widgets as an operator
// would, and checks both what the form shows and what reached the tables. Messages and questions
// are collected by shown(), which hands over what has gathered since it was last read, so the
// place of each call decides which messages it sees. Answers to questions are set with
// op.answerConfirm before the call that asks. Input dialogs go away by deferred deletion, so the
// tests deliver those events before they look for the dialog to be gone.
class ExtraForms : public test::ExtraTest {
protected:
    static QStringList keys(const ui::ListForm& form)
    {
        // Keys come in row order, so comparing the list checks the sorting as well as the content.
        QStringList out;
        for (int r = 0; r < form.rowCount(); ++r)
            out << form.keyOfRow(r).toString();
        return out;
    }
};

TEST_F(ExtraForms, RegisteredByMenuCode)
{
    FormRegistry registry;
    RegisterForms(registry);
    for (const char* code : {"WIPITEMADD", "WIPITMADAD1", "WIPITMADAD2", "WIPITMADAD3", "WIPADPO", "WIPADWIP", "WIPADSC",
                             "WIPADDQRY", "WIPSORADD", "WIPSTSTP", "WIPSTGOON", "WIPSTPQRY"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

// Follows one request from entry through both audits to approval. The forms are opened one after
// the other, each once the step before it has been written, so that its list finds the request.
TEST_F(ExtraForms, RequestEnteredSubmittedAuditedAndApproved)
{
    firmedOrder();
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME) VALUES (5, 'P005', '李四')"));
    test::OpenedForm<TfrmWipItemAddList> list(*dm);
    list.show();
    // Nothing has been entered yet, so there is no draft to edit: no dialog opens and MSG02 is
    // said.
    EXPECT_EQ(list.btnEditClick(), nullptr);
    EXPECT_EQ(shown(), QStringList({msg("frmWipItemAddList", "MSG02")}));
    TfrmWipItemAddInput* dialog = list.btnChgeClick();
    ASSERT_NE(dialog, nullptr);
    // Lets posted events, such as layout requests, run before the dialog's fit is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(test::Misfits(*dialog), QStringList());
    EXPECT_EQ(dialog->lbl_cap->text(), msg("frmWipItemAddInput", "MSG08"));
    dialog->chk_AllItem->setChecked(true);
    EXPECT_EQ(dialog->lbl_cap->text(), msg("frmWipItemAddInput", "MSG07"));
    // Lines need the item and the order first.
    EXPECT_EQ(dialog->addItem(2), -1);
    EXPECT_EQ(shown(), QStringList({msg("frmWipItemAddInput", "MSG05")}));
    // The person chosen here, not the signed-in user 张三, is the one expected in both Need_byName
    // and Request_man below.
    dialog->choosePerson(5, QStringLiteral("P005"), QStringLiteral("李四"));
    ASSERT_TRUE(dialog->chooseOrder(1));
    const int line = dialog->addItem(2);
    ASSERT_GE(line, 0);
    // The request is now wrong in three ways at once: no reason, a negative quantity and an
    // operation without hours. They are then put right one at a time.
    dialog->items().setValue(line, QStringLiteral("QUANTITY"), -1);
    const int op = dialog->addOperation(QStringLiteral("T1"));
    ASSERT_GE(op, 0);
    // Blank reason, then a negative quantity, then an operation without hours: refused.
    EXPECT_FALSE(dialog->BitBtn4Click());
    dialog->dbeText->setText(QStringLiteral("加工报废"));
    EXPECT_FALSE(dialog->BitBtn4Click());
    dialog->items().setValue(line, QStringLiteral("QUANTITY"), 5);
    EXPECT_FALSE(dialog->BitBtn4Click());
    // Three refused clicks give three messages, so the check stops at the first fault it meets, in
    // the order reason, quantity, hours.
    EXPECT_EQ(shown(), QStringList({msg("frmWipItemAddInput", "MSG02"), msg("frmWipItemAddInput", "MSG03"),
                                    msg("frmWipItemAddInput", "MSG04")}));
    dialog->operations().setValue(op, QStringLiteral("TIME_NEED_IN_HOUR"), 2);
    // None of the refused attempts may leave a request behind, not even as a draft.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main")), 0);
    EXPECT_TRUE(dialog->BitBtn4Click());
    // The dialog is removed by deferred deletion, which needs this call because the test runs no
    // event loop of its own here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.InputDialog(), nullptr);
    // BitBtn4 stores and submits in one go, so the request is already in state 2, where a saved
    // draft would be in 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, Need_byName, Request_man FROM WIP_item_change_main")),
              QStringList{QStringLiteral("2/李四/李四")});
    // The entry list drops a submitted request, and the first audit's work count rises to 1 in its
    // place.
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(workNum(QStringLiteral("WIPITMADAD1")), 1);

    test::OpenedForm<TfrmWipItemAddAd1> first(*dm);
    first.show();
    ASSERT_EQ(first.rowCount(), 1);
    EXPECT_TRUE(first.btnSendClick());
    EXPECT_EQ(first.rowCount(), 0);
    test::OpenedForm<TfrmWipItemAddAudit2> second(*dm);
    second.show();
    ASSERT_EQ(second.rowCount(), 1);
    EXPECT_TRUE(second.btnSendClick());
    test::OpenedForm<TfrmWipItemAddAudit3> approval(*dm);
    approval.show();
    EXPECT_EQ(approval.btnSend->text(), QStringLiteral("批准"));
    ASSERT_EQ(approval.rowCount(), 1);
    EXPECT_TRUE(approval.btnSendClick());
    EXPECT_EQ(approval.rowCount(), 0);
    // Approval is what changes the order: the 5 asked for is added to component 2, the state goes
    // from 6 to 5, and the T1 line can come from the request alone, as firmedOrder adds no
    // operations.
    EXPECT_DOUBLE_EQ(qtyAdd(1, 2), 5);
    EXPECT_EQ(state(1), QStringLiteral("5"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE MAIN_ID = 1 AND TechCODE = 'T1'")), 1);

    // Without the edit right the steps are off.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmWipItemAddList> readOnly(*dm);
    readOnly.show();
    EXPECT_FALSE(readOnly.btnChge->isEnabled());
    // Calling the method directly goes past the disabled button, so this checks the guard inside
    // the click itself.
    EXPECT_EQ(readOnly.btnChgeClick(), nullptr);
}

// The dialog holds a draft in state 1 while the database moves on to 2. Saving must notice this
// and leave the stored row alone.
TEST_F(ExtraForms, ADraftSubmittedElsewhereIsNotSavedOverByItsDialog)
{
    firmedOrder();
    const ExtraRequest r = draft({{2, 1}});
    test::OpenedForm<TfrmWipItemAddList> list(*dm);
    list.show();
    ASSERT_EQ(list.rowCount(), 1);
    TfrmWipItemAddInput* dialog = list.btnEditClick();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->items().rowCount(), 1);
    // A second ExtraMaterial stands for another client, so the open dialog is not told of the
    // change.
    ASSERT_TRUE(ExtraMaterial(*dm).Submit(r.id));
    dialog->dbeText->setText(QStringLiteral("改了"));
    EXPECT_FALSE(dialog->BitBtn3Click());
    EXPECT_EQ(shown(), QStringList({msg("frmWipItemAddList", "MSG05")}));
    // The reason is still the one draft() stored, not 改了, and the request stays submitted.
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, COMMENT FROM WIP_item_change_main")), QStringList{QStringLiteral("2/报废补料")});
    // Cancelled after the confirmation, the dialog goes and the list is usable again.
    op.answerConfirm(true);
    dialog->btnCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.InputDialog(), nullptr);
    EXPECT_TRUE(list.grid()->isEnabled());
}

// The entry dialog closed by its close button or Escape: with nothing entered it just goes;
// with a request entered it asks the documents' question (FormKit MSG01), no keeps everything,
// yes saves as 保存退出 (its checks said, or the draft stored). While it is open the list's
// close waits for it with its word and writes nothing.
TEST_F(ExtraForms, TheEntryDialogsCloseAsksToSaveAndHoldsTheListsClose)
{
    firmedOrder();
    test::OpenedForm<TfrmWipItemAddList> list(*dm);
    list.show();
    // A QPointer turns null when its dialog is deleted, which lets the test tell a deleted dialog
    // from a hidden one.
    QPointer<TfrmWipItemAddInput> dialog = list.btnChgeClick();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(shown(), QStringList()) << "nothing entered, nothing asked";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    dialog = list.btnChgeClick();
    ASSERT_FALSE(dialog.isNull());
    // Key events and focus need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(dialog->chooseOrder(1));
    const int line = dialog->addItem(2);
    ASSERT_GE(line, 0);
    // The quantity still being typed in its cell.
    QApplication::setActiveWindow(dialog);
    dialog->gridItems->setFocus();
    // Column 3 is the quantity cell; F2 then opens its editor, which takes the focus and is picked
    // up from there.
    dialog->gridItems->setCurrentSourceRow(line, 3);
    QTest::keyClick(dialog->gridItems, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The 5 is left in the editor on purpose, without Enter, so it has not yet been handed to the
    // grid's rows.
    QTest::keyClicks(editor, QStringLiteral("5"));

    const QString waits = msg("FormKit", "MSG17").arg(dialog->windowTitle());
    // Refusing the close must not disturb the dialog: it stays visible, the cell editor stays open
    // with its text, and no request is written.
    EXPECT_FALSE(list.close());
    EXPECT_EQ(shown(), QStringList{waits});
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("5")) << "the typing stays as it was";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main")), 0);

    // Escape as the keyboard sends it: to the cell's editor, which has the focus.
    const QString question = msg("FormKit", "MSG01");
    // The answer has to be in place before Escape is sent, because the question is asked while the
    // key is handled.
    op.answerConfirm(false);
    QApplication::setActiveWindow(dialog);
    ASSERT_EQ(QApplication::focusWidget(), editor.data());
    // In an item view's editor Escape normally drops the typing. Here it must raise the dialog's
    // question, and after a no the 5 must still be there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(shown(), QStringList{question});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("5"));
    // Yes saves as 保存退出 does: refused without a reason, said; then stored with the typed quantity.
    op.answerConfirm(true);
    // A yes does not force the dialog shut: the save is refused for want of a reason, so close()
    // returns false and nothing is written.
    EXPECT_FALSE(dialog->close());
    EXPECT_EQ(shown(), (QStringList{question, msg("frmWipItemAddInput", "MSG02")}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main")), 0);
    dialog->dbeText->setText(QStringLiteral("加工报废"));
    op.answerConfirm(true);
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(shown(), QStringList{question});
    // Closing with yes stores a draft, state 1; it does not submit.
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, COMMENT FROM WIP_item_change_main")), QStringList{QStringLiteral("1/加工报废")});
    // The quantity was still in the open editor, so the save has to take over unfinished typing
    // before it writes the line.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QUANTITY FROM WIP_item_change_detail")).toDouble(), 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(list.close());
}

// One approved request has a line for purchasing and a line for production, and each reply form
// must list its own.
TEST_F(ExtraForms, PurchasingAnswersItsLines)
{
    firmedOrder();
    // Item 3 becomes a made item, so its line belongs to TfrmWipADWIP; item 2 keeps its default
    // and goes to purchasing.
    sourceType(3, QStringLiteral("WIP"));
    ExtraMaterial em(*dm);
    const ExtraRequest r = draft({{2, 4}, {3, 1}});
    // The steps depend on each other's state, so they run in this order; the approval's result is
    // the one asserted.
    em.Submit(r.id);
    em.Audit1(r.id);
    em.Audit2(r.id);
    ASSERT_EQ(em.Approve(r.id), ExtraMaterial::Approval::Approved);
    test::OpenedForm<TfrmWipADPO> po(*dm);
    po.show();
    ASSERT_EQ(po.rowCount(), 1);
    // RadioButton3 lists open lines whatever their source, here 2, while RadioButton1 keeps to
    // purchasing's own, here 1.
    po.RadioButton3->setChecked(true);
    EXPECT_EQ(po.rowCount(), 2);
    po.RadioButton1->setChecked(true);
    ASSERT_EQ(po.rowCount(), 1);
    // The detail grid shows the whole request, including the line that purchasing does not answer.
    EXPECT_EQ(po.detailRows()->rowCount(), 2);
    po.edtReply->setText(QStringLiteral("已下单"));
    EXPECT_TRUE(po.BitBtn2Click());
    // Once answered, the line leaves the open list. The reply is stored with the name of the
    // signed-in user.
    EXPECT_EQ(po.rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail WHERE OpReply = '已下单' AND ReplyName = '张三'")), 1);
    test::OpenedForm<TfrmWipADWIP> wip(*dm);
    wip.show();
    EXPECT_EQ(wip.rowCount(), 1);
    EXPECT_EQ(wip.RadioButton1->text(), QStringLiteral("未处理补料(wip)"));
    test::OpenedForm<TfrmWipAddQry> query(*dm);
    query.show();
    // The wide range takes in today's request whatever the date of the run. Of its 2 lines one has
    // been answered, so rbOpen leaves 1.
    query.dtpFrom->setDate(QDate(2000, 1, 1));
    query.dtpTo->setDate(QDate(2100, 1, 1));
    EXPECT_EQ(query.rowCount(), 2);
    query.rbOpen->setChecked(true);
    EXPECT_EQ(query.rowCount(), 1);
}

TEST_F(ExtraForms, TheReplyBoxShowsTheCurrentLinesReply)
{
    firmedOrder();
    ExtraMaterial em(*dm);
    const ExtraRequest r = draft({{2, 4}, {3, 1}});
    em.Submit(r.id);
    em.Audit1(r.id);
    em.Audit2(r.id);
    ASSERT_EQ(em.Approve(r.id), ExtraMaterial::Approval::Approved);
    // Written straight to the table before the form opens, so one line has a reply and the other
    // has none.
    c().exec(QStringLiteral("UPDATE WIP_item_change_detail SET OpReply = '部分到货' WHERE ITEM_ID = 2"));
    test::OpenedForm<TfrmWipADPO> po(*dm);
    po.show();
    po.RadioButton3->setChecked(true);   // every request with a line still to answer
    ASSERT_EQ(po.rowCount(), 1);
    ASSERT_EQ(po.detailRows()->rowCount(), 2);
    // The box is compared with the row's own value because the test does not rely on the order of
    // the detail lines.
    for (int row : {0, 1}) {
        po.detailGrid()->setCurrentSourceRow(row);
        EXPECT_EQ(po.edtReply->text(), po.detailRows()->value(row, QStringLiteral("OpReply")).toString().trimmed()) << row;
    }
    // Finds the answered line in whichever row it is: if row 0 has no reply, it must be row 1. The
    // fixed text then proves that the comparison above was not between two blanks.
    po.detailGrid()->setCurrentSourceRow(po.detailRows()->value(0, QStringLiteral("OpReply")).toString().isEmpty() ? 1 : 0);
    EXPECT_EQ(po.edtReply->text(), QStringLiteral("部分到货"));
}

// The reply box follows the current line of the current request: moving to another request
// never carries the former reply along, "保存回复并关闭" writes the line the box shows, and a
// reply typed for a line is stored with that line when the operator moves on.
TEST_F(ExtraForms, AReplyGoesToTheLineShown)
{
    firmedOrder();
    ExtraMaterial em(*dm);
    QList<QPair<int, int>> lines;   // (answered, open) item lines of requests A and B
    // Builds two approved requests with the same two items. In each, the line for item 2 is
    // already answered and the line for item 3 is open.
    for (const char* answer : {"A已回复", "B已回复"}) {
        const ExtraRequest r = draft({{2, 4}, {3, 1}});
        em.Submit(r.id);
        em.Audit1(r.id);
        em.Audit2(r.id);
        ASSERT_EQ(em.Approve(r.id), ExtraMaterial::Approval::Approved);
        const auto line = [&](int item) {
            return c().scalar(QStringLiteral("SELECT ID FROM WIP_item_change_detail WHERE Main_id = ? AND ITEM_ID = ?"), {r.id, item}).toInt();
        };
        c().exec(QStringLiteral("UPDATE WIP_item_change_detail SET OpReply = ?, ReplyName = '李四' WHERE ID = ?"),
                 {QString::fromUtf8(answer), line(2)});
        // For request A, lines[0].first is the answered line and lines[0].second the open one;
        // lines[1] holds the same pair for B.
        lines.append({line(2), line(3)});
    }
    const auto reply = [&](int line) {
        return c().scalar(QStringLiteral("SELECT OpReply FROM WIP_item_change_detail WHERE ID = ?"), {line}).toString().trimmed();
    };
    // Looks a detail row up by its ID, since the grid's order is not assumed; -1 means that the
    // line is not in the request shown.
    const auto detailRowOf = [](TfrmWipADPO& form, int line) {
        for (int r = 0; r < form.detailRows()->rowCount(); ++r)
            if (form.detailRows()->value(r, QStringLiteral("ID")).toInt() == line)
                return r;
        return -1;
    };
    test::OpenedForm<TfrmWipADPO> po(*dm);
    po.show();
    po.RadioButton3->setChecked(true);
    ASSERT_EQ(po.rowCount(), 2);   // the open line of each request

    // On A, its answered line: the box shows its reply.
    po.grid()->setCurrentSourceRow(po.rowOfKey(lines[0].second));
    // The main list is keyed by detail line, so choosing a row there must also make that same line
    // current in the detail grid.
    EXPECT_EQ(po.detailGrid()->currentSourceRow(), detailRowOf(po, lines[0].second));
    po.detailGrid()->setCurrentSourceRow(detailRowOf(po, lines[0].first));
    EXPECT_EQ(po.edtReply->text(), QStringLiteral("A已回复"));
    // To B: the box shows the line of B's row, then B's answered line, each its own reply.
    po.grid()->setCurrentSourceRow(po.rowOfKey(lines[1].second));
    EXPECT_EQ(po.detailGrid()->currentSourceRow(), detailRowOf(po, lines[1].second));
    // B's open line has no reply, so the box must be empty rather than still hold A已回复.
    EXPECT_EQ(po.edtReply->text(), QString());
    po.detailGrid()->setCurrentSourceRow(detailRowOf(po, lines[1].first));
    EXPECT_EQ(po.edtReply->text(), QStringLiteral("B已回复"));
    EXPECT_TRUE(po.BitBtn2Click());
    // Saving with the text unchanged writes B's answered line alone: A's reply stays, and B's open
    // line stays blank.
    EXPECT_EQ(reply(lines[1].first), QStringLiteral("B已回复"));
    EXPECT_EQ(reply(lines[0].first), QStringLiteral("A已回复"));
    EXPECT_EQ(reply(lines[1].second), QString());

    // A reply typed for A's open line, then a move to B: it stays A's.
    po.grid()->setCurrentSourceRow(po.rowOfKey(lines[0].second));
    // Typed text belongs to the current detail line, so the test makes sure that it is A's open
    // line before it types.
    ASSERT_EQ(po.detailGrid()->currentSourceRow(), detailRowOf(po, lines[0].second));
    po.edtReply->setText(QStringLiteral("A已下单"));
    // No button is pressed: the move to another row is itself what stores the typed reply, and it
    // must go to the line being left.
    po.grid()->setCurrentSourceRow(po.rowOfKey(lines[1].second));
    EXPECT_EQ(reply(lines[0].second), QStringLiteral("A已下单"));
    EXPECT_EQ(po.edtReply->text(), QString());
    EXPECT_TRUE(po.BitBtn2Click());
    // Saving an empty box does not count as an answer, so B's open line is the one row left in the
    // list.
    EXPECT_EQ(reply(lines[1].second), QString());
    EXPECT_EQ(reply(lines[1].first), QStringLiteral("B已回复"));
    EXPECT_EQ(po.rowCount(), 1);   // A's open line is answered now
}

// The form enforces an order of work: an operation first, then its equipment, then material, and
// hours before the order can be sent.
TEST_F(ExtraForms, ReworkFormFixesOperationsMaterialAndSubmits)
{
    item(1, QStringLiteral("P1"));
    item(2, QStringLiteral("C2"));
    order(1, QStringLiteral("NEW"), QStringLiteral("OMR"), 1, 4);
    test::OpenedForm<TfrmWip_SoQuitPrepare> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    // A result of 0 means that nothing was added. Here the order has no operation yet; the second
    // attempt below fails because the operation has no equipment.
    EXPECT_EQ(form.addMaterial(2, 3), 0);
    EXPECT_EQ(shown(), QStringList({msg("frmWip_SoQuitPrepare", "MSG01")}));
    ASSERT_GT(form.addOperation(QStringLiteral("T1")), 0);
    EXPECT_EQ(form.detailRows()->rowCount(), 1);
    EXPECT_EQ(form.addMaterial(2, 3), 0);
    EXPECT_EQ(shown(), QStringList({msg("frmWip_SoQuitPrepare", "MSG02")}));
    // E2 runs T2, not the operation's T1, so it is refused; E1 fits.
    EXPECT_FALSE(form.setEquipment(QStringLiteral("E2")));
    EXPECT_TRUE(form.setEquipment(QStringLiteral("E1")));
    op.answerConfirm(true);
    EXPECT_GT(form.addMaterial(2, 3), 0);
    // The material line takes department 31 from E1, the equipment of the operation it was added
    // under, with the 3 asked for.
    EXPECT_EQ(rows(QStringLiteral("SELECT dept_id, NEED_QTY FROM WIP_SubItems_ALL")), QStringList{QStringLiteral("31/3")});
    // No hours yet: nothing goes.
    EXPECT_EQ(form.btnSendClick(), 0);
    EXPECT_EQ(shown().last(), msg("frmWip_SoQuitPrepare", "MSG05").arg(QStringLiteral("WO-001")));
    // The hours are set behind the form's back and it is not told to read again, so sending has to
    // check the stored figures.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET TIME_NEED_IN_HOUR = 1.5"));
    // The click returns how many orders were sent: 0 while the hours were missing, 1 now.
    EXPECT_EQ(form.btnSendClick(), 1);
    EXPECT_EQ(state(1), QStringLiteral("3"));
}

TEST_F(ExtraForms, ReworkFormDeletesLinesAndCorrectsTheNeed)
{
    item(1, QStringLiteral("P1"));
    item(2, QStringLiteral("C2"));
    order(1, QStringLiteral("NEW"), QStringLiteral("OMR"), 1, 4);
    test::OpenedForm<TfrmWip_SoQuitPrepare> form(*dm);
    form.show();
    ASSERT_GT(form.addOperation(QStringLiteral("T1")), 0);
    ASSERT_TRUE(form.setEquipment(QStringLiteral("E1")));
    ASSERT_GT(form.addOperation(QStringLiteral("T1")), 0);
    ASSERT_EQ(form.detailRows()->rowCount(), 2);
    // setEquipment works on the current operation, so the second line is made current first; the
    // count of 2 proves that both lines got E1.
    form.detailGrid()->setCurrentSourceRow(1);
    ASSERT_TRUE(form.setEquipment(QStringLiteral("E1")));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE Equip_CODE = 'E1'")), 2);
    op.answerConfirm(true);
    ASSERT_GT(form.addMaterial(2, 3), 0);
    // Runs pending events before choosing the line, so that a refresh still waiting cannot move
    // the selection afterwards. It is called again before each change to the material line.
    const auto materialRow = [&] {
        QCoreApplication::processEvents();
        form.Grid1->setCurrentSourceRow(0);
    };
    materialRow();
    form.edtNeedQty->setValue(5);
    EXPECT_TRUE(form.correctNeed());
    EXPECT_EQ(rows(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL")), QStringList{QStringLiteral("5")});
    // A need of 0 is taken, as when a line is added with it.
    materialRow();
    form.edtNeedQty->setValue(0);
    EXPECT_TRUE(form.correctNeed());
    EXPECT_EQ(rows(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL")), QStringList{QStringLiteral("0")});
    // Submitted meanwhile by another client: the correction is refused and said.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '3' WHERE id = 1"));
    materialRow();
    form.edtNeedQty->setValue(2);
    // The form still shows the order as NEW, so the refusal must come from the stored state; the
    // need stays at 0.
    EXPECT_FALSE(form.correctNeed());
    EXPECT_EQ(shown().last(), msg("frmWip_SoQuitPrepare", "MSG09"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL")), QStringList{QStringLiteral("0")});
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW' WHERE id = 1"));
    // With the state put back by hand, the form has to read the order again before deletion is
    // tried.
    form.readAgain();
    materialRow();
    op.answerConfirm(true);
    EXPECT_TRUE(form.deleteMaterial());
    EXPECT_EQ(rows(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL")), QStringList{});
    // Takes the second of the two operations, leaving one for the declined deletion below.
    form.detailGrid()->setCurrentSourceRow(1);
    op.answerConfirm(true);
    EXPECT_TRUE(form.deleteOperation());
    EXPECT_EQ(form.detailRows()->rowCount(), 1);
    // Declining the question keeps the line.
    op.answerConfirm(false);
    form.detailGrid()->setCurrentSourceRow(0);
    EXPECT_FALSE(form.deleteOperation());
    EXPECT_EQ(form.detailRows()->rowCount(), 1);
}

// Goes through a pause from search to resumption: refused searches and saves first, then a good
// one, and then the forms that list and resume the paused order.
TEST_F(ExtraForms, PauseFormSearchesChecksAndPauses)
{
    firmedOrder(1, QStringLiteral("6"));
    firmedOrder(2, QStringLiteral("5"));
    operation(101, 1, QStringLiteral("T1"), QStringLiteral("E1"));
    test::OpenedForm<TfrmWIPSTSTP> form(*dm);
    form.show();
    EXPECT_EQ(keys(form), QStringList({"1", "2"}));
    // No search column has been chosen, so the search is refused with a message put together from
    // three texts.
    EXPECT_FALSE(form.btnSearchClick());
    EXPECT_EQ(shown(), QStringList({msg("frmWIPSTSTP", "MSG01") + msg("frmWIPSTSTP", "MSG10") + msg("frmWIPSTSTP", "MSG02")}));
    form.chooseSearchColumn(QStringLiteral("WIP_CODE"));
    EXPECT_EQ(form.lblSearch->text(), msg("frmWIPSTSTP", "MSG12"));
    form.edtSearch->setText(QStringLiteral("001"));
    EXPECT_TRUE(form.btnSearchClick());
    // The text 001 matches part of the order code and leaves order 1, the one that has operation
    // 101.
    ASSERT_EQ(keys(form), QStringList({"1"}));
    ASSERT_TRUE(form.btnSetClick());
    // The first save fails because there is no pause row, the second because a position of one
    // blank counts as empty.
    EXPECT_FALSE(form.btnSaveClick());
    ASSERT_EQ(form.addPauseRow(101, 3, QStringLiteral(" ")), 0);
    EXPECT_FALSE(form.btnSaveClick());
    form.pauseRows().setValue(0, QStringLiteral("PutPosition"), QStringLiteral("库位A"));
    op.answerConfirm(true);
    EXPECT_TRUE(form.btnSaveClick());
    // One message for each refused save, then the question and the result of the save that went
    // through.
    EXPECT_EQ(shown(), QStringList({msg("frmWIPSTSTP", "MSG03"), msg("frmWIPSTSTP", "MSG04"), msg("frmWIPSTSTP", "MSG09"),
                                    msg("frmWIPSTSTP", "MSG05")}));
    // Order 2 is not paused, yet the list is empty: the search for 001 still applies after the
    // save.
    EXPECT_EQ(form.rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Pause_detail WHERE MAIN_ID = 1 AND PutPosition = '库位A'")), 1);

    test::OpenedForm<TfrmWIPSTGOON> goOn(*dm);
    goOn.show();
    ASSERT_EQ(keys(goOn), QStringList({"1"}));
    test::OpenedForm<TfrmWIPSTPQRY> query(*dm);
    query.show();
    EXPECT_EQ(query.rowCount(), 1);
    EXPECT_TRUE(goOn.btnGoOnClick());
    EXPECT_EQ(goOn.rowCount(), 0);
    // Nothing is left to resume, so the second click is refused with its own message.
    EXPECT_FALSE(goOn.btnGoOnClick());
    // value(1) gives an empty text if the message is missing, so the test fails cleanly instead of
    // reading past the end of the list.
    EXPECT_EQ(shown().value(1), msg("frmWIPSTSTP", "MSG07"));
}

} // namespace
