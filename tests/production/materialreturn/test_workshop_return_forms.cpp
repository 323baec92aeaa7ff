// The workshop-return windows driven offscreen on both databases: registered by their menu
// codes, a request entered in its dialog and submitted, passed on and sent back by the
// approval lists, and the query of received returns that shows only received ones.
#include "FormFit.h"
#include "OpenedForm.h"
#include "orders/WipFixture.h"
#include "platform/ui/ListForm.h"
#include "production/ProductionForms.h"
#include "production/materialreturn/WorkshopReturnForms.h"
#include "DialogAnswers.h"
#include "platform/ui/DialogOperator.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tarn;
using namespace tarn::production;

namespace {

class WorkshopReturnForms : public test::WipTest {
protected:
    void SetUp() override
    {
        WipTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"WIPITMBKASK", "WIPITMBKAD1", "WIPITMBKAD2", "WIPITMBKAD3", "InvInWipBk"})
            menu(QString::fromLatin1(code));
        dm->GlobalParams().SetUserCode(QStringLiteral("U07"));
        dm->GlobalParams().SetUserName(QStringLiteral("张三"));
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("C2"));
        item(3, QStringLiteral("C3"));
        order(1, QStringLiteral("8"), QStringLiteral("OM"), 1);
        for (const auto& [id, itemId, alloted, used] : {std::tuple{12, 2, 20.0, 7.0}, std::tuple{13, 3, 5.0, 2.0}})
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                    "dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, backQty) SELECT ?, 1, ID, CODE, NAME, 'PCS', "
                                    "0, ?, ?, ?, 0, 0 FROM inv_items WHERE ID = ?"),
                     {id, alloted, alloted, used, itemId});
    }
    QString state()
    {
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT MIN(CUR_STATE) FROM WIP_subitem_back_main")));
    }
};

TEST_F(WorkshopReturnForms, RegisteredByMenuCode)
{
    FormRegistry registry;
    RegisterForms(registry);
    for (const char* code : {"WIPITMBKASK", "WIPITMBKAD1", "WIPITMBKAD2", "WIPITMBKAD3", "WIPITMBKQRY"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(WorkshopReturnForms, RequestEnteredSubmittedApprovedAndSentBack)
{
    test::OpenedForm<TfrmWipSubItemBkAsk> ask(*dm);
    ask.show();
    EXPECT_EQ(ask.btnEditClick(), nullptr);
    EXPECT_EQ(op.lastText(), msg("frmWipSubItemBkAsk", "MSG01"));
    QPointer<TfrmWipSubItemBkInput> dialog = ask.btnNewClick();
    ASSERT_FALSE(dialog.isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(test::Misfits(*dialog), QStringList());
    EXPECT_FALSE(dialog->edtDocCode->text().isEmpty());
    EXPECT_EQ(dialog->edtAskedName->text(), QStringLiteral("张三"));
    ASSERT_TRUE(dialog->chooseOrder(1));
    ASSERT_EQ(dialog->details().rowCount(), 2);
    EXPECT_FALSE(dialog->btnSubmitClick()) << "nothing accounted for yet";
    EXPECT_EQ(op.lastText(), QStringLiteral("请修改退库或报废数量，总和应等于余额数量"));
    // Balance 13 and 3: over-use 1, work scrap 0.5, material scrap 0.25 leave 11.25 to return.
    db::DataSet& d = dialog->details();
    d.setValue(0, QStringLiteral("QTY_USED_IN_WIP"), 1.0);
    d.setValue(0, QStringLiteral("QTY_SCRAP"), 0.5);
    d.setValue(0, QStringLiteral("QTY_SOURCE"), 0.25);
    ASSERT_TRUE(dialog->detailEdited(0));
    EXPECT_DOUBLE_EQ(d.value(0, QStringLiteral("QTY_BACK")).toDouble(), 11.25);
    d.setValue(1, QStringLiteral("QTY_SCRAP"), -1.0);
    EXPECT_FALSE(dialog->detailEdited(1)) << "negative quantities are refused";
    EXPECT_EQ(op.lastText(), msg("frmWipSubItemBkInput", "MSG10"));
    EXPECT_DOUBLE_EQ(d.value(1, QStringLiteral("QTY_SCRAP")).toDouble(), 0) << "the stored value is shown again";
    d.setValue(1, QStringLiteral("QTY_SOURCE"), 3.0);
    ASSERT_TRUE(dialog->detailEdited(1));
    dialog->edtComment->setText(QStringLiteral("余料退回"));
    op.answerConfirm(false);
    EXPECT_FALSE(dialog->close()) << "asked, and answered to stay";
    EXPECT_EQ(op.lastText(), msg("frmWipSubItemBkInput", "MSG12"));
    ASSERT_TRUE(dialog->btnSubmitClick()) << op.lastText().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(state(), QStringLiteral("2"));
    EXPECT_EQ(ask.requestsPage()->rowCount(), 0);
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT COMMENT FROM WIP_subitem_back_main"))), QStringLiteral("余料退回"));

    QPointer<TfrmWipSubItemBKAd1> first = new test::OpenedForm<TfrmWipSubItemBKAd1>(*dm);
    first->show();
    ASSERT_EQ(first->rowCount(), 1);
    ASSERT_TRUE(first->btnApproveClick());
    EXPECT_EQ(state(), QStringLiteral("3"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "the last request approved closes the list";
    delete first.data();

    test::OpenedForm<TfrmWipSubItemBKAd2> second(*dm);
    ASSERT_EQ(second.rowCount(), 1);
    ASSERT_TRUE(second.btnBackClick());
    EXPECT_EQ(state(), QStringLiteral("1"));

    // Not received: the query of received returns shows nothing, whatever the state.
    test::OpenedForm<TfrmWipSubItemBKQry> query(*dm);
    EXPECT_EQ(query.rowCount(), 0);
}

// The entry dialog closed by its close button or Escape: a new request with nothing entered
// goes with it; one with something entered asks (MSG12), no keeps everything as it was, the
// quantity still typed included, yes keeps the request in preparation with that quantity and
// the remark written. While it is open the list's close waits for it with its word and writes
// nothing.
TEST_F(WorkshopReturnForms, TheEntryDialogsCloseKeepsTheRequestOnceAgreedAndHoldsTheListsClose)
{
    const auto requests = [this] { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main")).toInt(); };
    test::OpenedForm<TfrmWipSubItemBkAsk> ask(*dm);
    ask.show();
    QPointer<TfrmWipSubItemBkInput> dialog = ask.btnNewClick();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_EQ(requests(), 1);
    op.clear();
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(op.texts(), QStringList()) << "nothing entered, nothing asked";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(requests(), 0) << "the empty request went with its dialog";

    dialog = ask.btnNewClick();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(dialog->chooseOrder(1));
    ASSERT_EQ(dialog->details().rowCount(), 2);
    const auto materialScrap = [this] {
        return c().scalar(QStringLiteral("SELECT SUM(QTY_SOURCE) FROM WIP_subitem_back_ITEMS_detail")).toDouble();
    };
    const double before = materialScrap();
    // 料废 of the first row still being typed in its cell.
    QApplication::setActiveWindow(dialog);
    dialog->gridDetail->setFocus();
    dialog->gridDetail->setCurrentSourceRow(0, 6);
    QTest::keyClick(dialog->gridDetail, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("0.5"));

    op.clear();
    EXPECT_FALSE(ask.close());
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG17").arg(dialog->windowTitle())});
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("0.5")) << "the typing stays as it was";
    EXPECT_DOUBLE_EQ(materialScrap(), before) << "nothing written";

    // Each question also shows in a real modal box, which takes the focus as on a desktop while
    // the script answers: the typing it asks about stays unwritten until the answer.
    int boxesShown = 0;
    ui::DialogOperator boxes;
    boxes.SetParent(dialog);
    test::AnswerDialogsWithTheirFirstButton(boxesShown);
    op.alsoShow = [&boxes](const test::ScriptedOperator::Shown& shown) { boxes.showMessage(shown.text); };
    const auto quit = qScopeGuard([this] {
        op.alsoShow = nullptr;
        ui::DialogOperator::SetDialogHook({});
    });
    // Escape as the keyboard sends it (to the cell's editor, which has the focus), then the
    // close button: each asks, and no keeps everything as it was.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "the close button");
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(editor);
        editor->setFocus();
        op.clear();
        op.answerConfirm(false);
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            EXPECT_FALSE(dialog->close());
        EXPECT_EQ(op.texts(), QStringList{msg("frmWipSubItemBkInput", "MSG12")});
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(editor) << "the cell's editor went";
        EXPECT_EQ(editor->text(), QStringLiteral("0.5"));
        EXPECT_DOUBLE_EQ(materialScrap(), before) << "written before the answer";
    }
    EXPECT_EQ(boxesShown, 2);

    dialog->edtComment->setText(QStringLiteral("余料"));
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(op.texts(), QStringList{msg("frmWipSubItemBkInput", "MSG12")});
    EXPECT_DOUBLE_EQ(materialScrap(), before + 0.5);
    EXPECT_EQ(state(), QStringLiteral("1"));
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT COMMENT FROM WIP_subitem_back_main"))), QStringLiteral("余料"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(requests(), 1);
    EXPECT_TRUE(ask.close());
}

} // namespace
