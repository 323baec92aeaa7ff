// Return preparation, driven with the mouse and the keys offscreen on both databases: the
// return page shows the return of the order the operator chose, whatever chose it (a click, a
// key, a search); a return kept with its unsaved text keeps the list on its order; a return
// another client submitted meanwhile is said (MSG06) before the page moves on; a generated
// return keeps its order chosen.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "receiving/ReceiptFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/returns/PoReturn.h"
#include "purchasing/returns/TfrmPO_Out_Po.h"
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Orders 10, 11 and 12 of vendor V05, each with a line received and accepted; the returns of
// 11 and 12 were sent back by the audit ('NEW'), order 10 has none.
class ReturnOrderChoice : public test::ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        for (const char* code : {"POOUTINFO", "POOUTAUDIT", "INVITEMQT", "FNPORADT"})
            menu(QString::fromLatin1(code));
        dm->GlobalParams().SetCanEdit(true);
        stockItem(1, QStringLiteral("RM001"));
        for (int order : {10, 11, 12}) {
            releasedOrder(order);
            poLine(order * 10 + 1, order, 1, 10, 8, 8);
        }
        for (int order : {11, 12}) {
            PoReturn r(*dm, ui::FormRights{true, true, true});
            ASSERT_EQ(r.Generate(order), PoReturn::Result::Done);
            r.SetQuantity(0, 3);
            ASSERT_EQ(r.Submit(), PoReturn::Result::Done);
            returnOf[order] = c().scalar(QStringLiteral("SELECT MAX(ID) FROM inv_material_transactions_main WHERE "
                                                        "SOURCE_HEADER_ID = ? AND Transaction_type = 'O'"),
                                         {order})
                                  .toInt();
            ASSERT_EQ(PoReturn(*dm, ui::FormRights{true, true, true}).SendBack({returnOf[order]}), 1);
        }
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }

    // The form, shown, with the orders of V05 listed (typed into the vendor box).
    void open()
    {
        form = std::make_unique<test::OpenedForm<TfrmPO_Out_Po>>(*dm);
        form->resize(1200, 800);
        form->show();
        orders = form->ordersPage();
        doc = form->docPage();
        generate = orders->findChild<QAbstractButton*>(QStringLiteral("BitBtn1"));
        QTest::keyClicks(orders->searchBox(), QStringLiteral("V05"));
        QCoreApplication::processEvents();
        op.clear();
    }
    ui::GridView* grid() const { return orders->grid(); }
    int currentOrder() const { return orders->keyOfRow(orders->currentRow()).toInt(); }
    QList<int> selectedOrders() const
    {
        QList<int> keys;
        for (int row : grid()->selectedSourceRows())
            keys << orders->keyOfRow(row).toInt();
        return keys;
    }
    void click(int order)
    {
        form->showPage(orders);
        const QModelIndex cell = grid()->model()->index(grid()->viewRow(orders->rowOfKey(order)), 0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell).center());
        QCoreApplication::processEvents();
    }
    void key(Qt::Key k)
    {
        form->showPage(orders);
        grid()->setFocus();
        QTest::keyClick(grid(), k);
        QCoreApplication::processEvents();
    }
    // The list and the return page agree on the order: its return (0: none) is shown.
    void expectShown(int order, const std::string& step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(currentOrder(), order);
        EXPECT_EQ(selectedOrders(), QList<int>{order});
        const int shown = returnOf.value(order);
        EXPECT_EQ(form->data().HasDocument(), shown != 0);
        EXPECT_EQ(doc->hasDocument(), shown != 0);
        if (shown != 0) {
            EXPECT_EQ(form->data().key().toInt(), shown);
            EXPECT_EQ(form->data().OrderId(), order);
            EXPECT_TRUE(doc->isEditing());
        }
        EXPECT_EQ(generate->isEnabled(), shown == 0) << "生成退货单";
    }
    // Text typed into the return's 备注 as the operator does.
    void typeComment(const QString& text)
    {
        form->showPage(doc);
        auto* comment = qobject_cast<QLineEdit*>(doc->inspector()->editor(QStringLiteral("COMMENT")));
        ASSERT_NE(comment, nullptr);
        comment->setFocus();
        QTest::keyClicks(comment, text);
    }
    QString storedComment(int order)
    {
        return c().scalar(QStringLiteral("SELECT COMMENT FROM inv_material_transactions_main WHERE ID = ?"), {returnOf.value(order)})
            .toString();
    }
    QString msg(const char* section, const char* key) const
    {
        return dm->GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    QHash<int, int> returnOf;
    std::unique_ptr<TfrmPO_Out_Po> form;
    TReturnOrdersPage* orders = nullptr;
    TReturnDocPage* doc = nullptr;
    QAbstractButton* generate = nullptr;
};

// Clicked row 3, row 2, row 1, row 3, then walked with the keys: each time the return of the
// order chosen, never the one chosen before.
TEST_F(ReturnOrderChoice, TheReturnPageFollowsTheOrderClickedOrWalkedTo)
{
    open();
    ASSERT_EQ(orders->rowCount(), 3);
    ASSERT_NE(generate, nullptr);
    expectShown(10, "the first order after the search");
    for (int order : {12, 11, 10, 12}) {
        click(order);
        expectShown(order, "clicked " + std::to_string(order));
    }
    key(Qt::Key_Up);
    expectShown(11, "up");
    key(Qt::Key_Up);
    expectShown(10, "up again");
    key(Qt::Key_Down);
    expectShown(11, "down");
    EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
}

// Text typed into order 11's return; another order chosen with the mouse, the keys and a search,
// each answered "否": the list stays on order 11 with the text. A title clicked chooses the
// search column and moves nothing. "是" saves it and the next order's return shows.
TEST_F(ReturnOrderChoice, AReturnKeptKeepsTheListOnItsOrder)
{
    open();
    click(11);
    typeComment(QStringLiteral("2 PCS BACK"));
    const QString question = msg("FormKit", "MSG12");

    op.clear();
    op.answerConfirm(false);
    click(12);
    EXPECT_EQ(op.texts(), QStringList{question});
    expectShown(11, "click kept");

    op.clear();
    op.answerConfirm(false);
    key(Qt::Key_Down);
    EXPECT_EQ(op.texts(), QStringList{question});
    expectShown(11, "key kept");

    op.clear();
    op.answerConfirm(false);
    QTest::keyClick(orders->searchBox(), Qt::Key_1);   // "V051": no order
    QCoreApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{question});
    EXPECT_EQ(orders->rowCount(), 3) << "the search did not run";
    expectShown(11, "search kept");
    EXPECT_EQ(orders->searchBox()->text(), QStringLiteral("V05")) << "the box agrees with the list";

    op.clear();
    QHeaderView* header = grid()->horizontalHeader();
    const int code = orders->listRows()->columnOf(QStringLiteral("PO_CODE"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(code) + header->sectionSize(code) / 2, header->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(orders->Label1()->text(), msg("frmInv_In_Po", "MSG14"));
    EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
    expectShown(11, "title clicked");
    EXPECT_EQ(form->data().Header().value(0, QStringLiteral("COMMENT")).toString(), QStringLiteral("2 PCS BACK"));
    EXPECT_TRUE(storedComment(11).isEmpty());

    op.clear();
    op.answerConfirm(true);
    click(12);
    expectShown(12, "saved");
    EXPECT_EQ(storedComment(11), QStringLiteral("2 PCS BACK"));
}

// Order 11's return, text typed into it, is submitted by another client; choosing order 12 says
// so (MSG06) before order 12's return shows, and writes nothing into it. Without text typed the
// return gives way without a word.
TEST_F(ReturnOrderChoice, AReturnSubmittedElsewhereIsSaidBeforeThePageMovesOn)
{
    open();
    std::unique_ptr<db::Connection> other = db->connect();
    auto submitElsewhere = [&](int order) {
        ASSERT_EQ(other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '1' WHERE ID = ? "
                                             "AND CUR_STATE = 'NEW'"),
                              {returnOf.value(order)}),
                  1);
    };
    click(11);
    typeComment(QStringLiteral("2 PCS BACK"));
    submitElsewhere(11);
    op.clear();
    click(12);
    EXPECT_EQ(op.texts(), QStringList{msg("frmPO_Out_Po", "MSG06")});
    expectShown(12, "after the word");
    EXPECT_TRUE(storedComment(11).isEmpty());

    submitElsewhere(12);
    op.clear();
    click(10);
    EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
    returnOf.remove(11);
    returnOf.remove(12);
    expectShown(10, "nothing typed");
    click(12);
    expectShown(12, "submitted: none shown");
}

// Order 11's return shown with text typed; orders 12 and 10 (below it, then from the top) hold
// RM002, order 11 does not. 查项目所在的订单 for RM002: the move to order 12 asks; "否" ends the
// search there (nothing more asked, nothing said to be missing); "是" saves the return and the
// search goes on in order 12.
TEST_F(ReturnOrderChoice, AnItemSearchEndsWhereTheReturnShownIsKept)
{
    stockItem(2, QStringLiteral("RM002"));
    poLine(122, 12, 2, 5);
    poLine(102, 10, 2, 5);
    open();
    click(11);
    typeComment(QStringLiteral("2 PCS BACK"));
    form->showPage(orders);
    auto* find = orders->findChild<QAbstractButton*>(QStringLiteral("SpeedButton3"));
    ASSERT_NE(find, nullptr);
    orders->edtItemcode()->setFocus();
    QTest::keyClicks(orders->edtItemcode(), QStringLiteral("RM002"));

    op.clear();
    op.answerConfirm(false);
    QTest::mouseClick(find, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG12")}) << "asked once, no MSG30";
    expectShown(11, "kept");
    EXPECT_EQ(orders->followedKey().toInt(), 11);
    EXPECT_EQ(form->data().Header().value(0, QStringLiteral("COMMENT")).toString(), QStringLiteral("2 PCS BACK"));

    op.clear();
    op.answerConfirm(true);
    QTest::mouseClick(find, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG12")});
    expectShown(12, "saved, found in the next order");
    EXPECT_EQ(storedComment(11), QStringLiteral("2 PCS BACK"));
    ASSERT_GE(orders->detailCurrentRow(), 0);
    EXPECT_EQ(orders->detailRows()->value(orders->detailCurrentRow(), QStringLiteral("ITEM_CODE")).toString(),
              QStringLiteral("RM002"));
}

// Order 11's return shown with text typed; "V06" typed over the vendor box: asked once; "否"
// puts back the text whose orders are listed, the orders and the return stay. "是" saves the
// return and lists V06's orders (none).
TEST_F(ReturnOrderChoice, AVendorTypedWhileAReturnIsKeptIsAskedOnceAndPutBack)
{
    open();
    click(11);
    typeComment(QStringLiteral("2 PCS BACK"));
    form->showPage(orders);
    QLineEdit* box = orders->searchBox();
    auto typeVendor = [&] {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("V06"));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };

    op.clear();
    op.answerConfirm(false);
    typeVendor();
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG12")});
    EXPECT_EQ(box->text(), QStringLiteral("V05")) << "the text of the orders listed";
    EXPECT_EQ(orders->rowCount(), 3);
    expectShown(11, "kept");

    op.clear();
    op.answerConfirm(true);
    typeVendor();
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG12")});
    EXPECT_EQ(box->text(), QStringLiteral("V06"));
    EXPECT_EQ(orders->rowCount(), 0);
    EXPECT_FALSE(form->data().HasDocument());
    EXPECT_EQ(storedComment(11), QStringLiteral("2 PCS BACK"));
}

// The state of order 11's return cannot be read when order 12 is chosen: the database's error is
// said, and the return stays with its text, its order current. Readable again, it is asked for.
TEST_F(ReturnOrderChoice, AReturnWhoseStateCannotBeReadStaysWithItsText)
{
    open();
    click(11);
    typeComment(QStringLiteral("2 PCS BACK"));
    std::unique_ptr<db::Connection> other = db->connect();
    other->exec(QStringLiteral("ALTER TABLE inv_material_transactions_main RENAME TO tarn_returns_away"));
    op.clear();
    click(12);
    other->exec(QStringLiteral("ALTER TABLE tarn_returns_away RENAME TO inv_material_transactions_main"));
    ASSERT_EQ(op.shown().size(), 1u) << op.lastText().toStdString();
    EXPECT_EQ(op.shown().front().kind, QStringLiteral("error"));
    expectShown(11, "unreadable");
    EXPECT_EQ(form->data().Header().value(0, QStringLiteral("COMMENT")).toString(), QStringLiteral("2 PCS BACK"));

    op.clear();
    op.answerConfirm(true);
    click(12);
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG12")});
    expectShown(12, "readable again, saved");
    EXPECT_EQ(storedComment(11), QStringLiteral("2 PCS BACK"));
}

// A generated return exists only in the form until it is submitted: the order stays chosen (the
// list, the vendor box and the item search are disabled), a move made all the same is refused
// with MSG02, and after the submission the orders may be chosen again.
TEST_F(ReturnOrderChoice, AGeneratedReturnKeepsItsOrderChosen)
{
    open();
    click(10);
    QTest::mouseClick(generate, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->data().HasDocument()) << op.lastText().toStdString();
    auto* find = orders->findChild<QAbstractButton*>(QStringLiteral("SpeedButton3"));
    ASSERT_NE(find, nullptr);
    for (QWidget* w : {static_cast<QWidget*>(grid()), static_cast<QWidget*>(orders->lkcpVencode()),
                       static_cast<QWidget*>(orders->edtItemcode()), static_cast<QWidget*>(find)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    op.clear();
    grid()->setCurrentSourceRow(orders->rowOfKey(11));
    QCoreApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{msg("frmPO_Out_Po", "MSG02")});
    EXPECT_EQ(currentOrder(), 10);
    EXPECT_EQ(form->data().OrderId(), 10);
    EXPECT_TRUE(form->data().key().isNull()) << "still the generated return";

    ASSERT_EQ(doc->btn_OKClick(), int(PoReturn::Result::Done)) << op.lastText().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(grid()), static_cast<QWidget*>(orders->lkcpVencode()),
                       static_cast<QWidget*>(orders->edtItemcode()), static_cast<QWidget*>(find)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    click(11);
    expectShown(11, "after the submission");
}

} // namespace
