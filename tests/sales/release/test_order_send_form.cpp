// The release window driven offscreen on both databases: its three pages, the lines made
// ready as an order becomes current, release with the credit check, the close by hand, the
// customer order number, the searches, and the finishing when the window closes.
#include "OpenedForm.h"
#include "ReleaseFixture.h"
#include "RefValueTitles.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "sales/release/TOrderSendPage.h"
#include "sales/release/TOrderStatePage.h"
#include "sales/release/TfrmOrderSend.h"
#include <QAbstractItemDelegate>
#include <QColor>
#include <QComboBox>
#include <memory>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

class OrderSendForm : public test::ReleaseTest {
protected:
    void SetUp() override
    {
        ReleaseTest::SetUp();
        if (IsSkipped())
            return;
        // Available credit 1000 - 200 - 300 = 500 for every order below.
        const Credit credit{.limit = 1000, .unpaid = 200, .released = 300, .amount = 400};
        AddOrder(1, "4", credit);
        AddLine({.id = 11, .order = 1, .ordered = 10, .shipped = 4});
        AddLine({.id = 12, .order = 1, .ordered = 3, .tell = 2});
        AddOrder(2, "4", {.limit = 1000, .unpaid = 200, .released = 300, .amount = 650}, 2, 1, "PO-2");
        AddLine({.id = 21, .order = 2, .item = 2, .ordered = 5});
        AddOrder(3, "5", credit);
        AddLine({.id = 31, .order = 3, .ordered = 1});
        AddOrder(4, "4", credit, 1, 10);   // a forecast: never released here
        AddOrder(5, "6", credit);
    }
    static void Choose(ui::ListForm& list, int order) { list.grid()->setCurrentSourceRow(list.rowOfKey(order)); }
    static bool EditLine(ui::ListForm& list, int line, const char* field, const QVariant& value)
    {
        ui::ListRowsModel* lines = list.detailRows();
        QAbstractItemModel* shown = list.detailGrid()->model();
        return shown->setData(shown->index(list.detailGrid()->viewRow(lines->rowOfKey(line)),
                                           lines->columnOf(QString::fromLatin1(field))),
                              value, Qt::EditRole);
    }
    int WorkNum(const char* code)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {QString::fromLatin1(code)})
            .toInt();
    }
    QString Send(const char* key) const { return msg(QStringLiteral("frmOrderSend"), QString::fromLatin1(key)); }
};

TEST_F(OrderSendForm, ThePagesListTheirOrdersAndTheLinesAreMadeReadyWhenShown)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOrderSend> form(*dm);
    TOrderSendPage* send = form.sendPage();
    EXPECT_EQ(form.tabs()->count(), 3);
    EXPECT_EQ(send->keysShown(), (QVariantList{1, 2}));   // by customer; no forecast, no other state
    // The first order is current: its lines were made ready before they were read.
    EXPECT_DOUBLE_EQ(LineValue(11, "TellSendQty").toDouble(), 6);
    EXPECT_DOUBLE_EQ(LineValue(12, "TellSendQty").toDouble(), 2);
    EXPECT_DOUBLE_EQ(send->detailRows()->value(send->detailRows()->rowOfKey(11), QStringLiteral("TellSendQty")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(LineValue(21, "TellSendQty").toDouble(), 0);   // not shown yet
    // The quantity told and the quantity in stock are drawn in blue, the other cells plain.
    QAbstractItemModel* shown = send->detailGrid()->model();
    auto background = [&](const char* field) {
        const int column = send->detailRows()->columnOf(QString::fromLatin1(field));
        return shown->index(0, column).data(Qt::BackgroundRole).value<QColor>();
    };
    for (const char* blue : {"TellSendQty", "CanOutQty"}) {
        const QColor c = background(blue);
        EXPECT_TRUE(c.isValid() && c.blue() > c.red() && c.blue() > c.green()) << blue;
    }
    EXPECT_FALSE(background("ORDER_QUANTITY").isValid());
    EXPECT_DOUBLE_EQ(send->valueOfRow(0, QStringLiteral("allotMny")).toDouble(), 500);
    send->pages()->setCurrentIndex(1);
    EXPECT_EQ(send->creditPage()->fieldText(QStringLiteral("CreditMoney")).remove(QLatin1Char(',')).toDouble(), 1000);

    // A line's edits are written at once; more than is open is refused with its word, nothing
    // written, and the cell keeps what was typed to be corrected.
    op.clear();
    EXPECT_FALSE(EditLine(*send, 11, "TellSendQty", 99));
    EXPECT_DOUBLE_EQ(LineValue(11, "TellSendQty").toDouble(), 6);
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.shown().front().text.contains(Send("MSG19").arg(6))) << op.shown().front().text.toStdString();
    op.clear();
    ASSERT_TRUE(EditLine(*send, 11, "TellSendQty", 5));
    EXPECT_DOUBLE_EQ(LineValue(11, "TellSendQty").toDouble(), 5);
    ASSERT_TRUE(EditLine(*send, 12, "SHIP_CODE_SO", QStringLiteral("SF-123")));
    EXPECT_EQ(LineValue(12, "SHIP_CODE_SO").toString(), QStringLiteral("SF-123"));

    // The other pages read their orders when first shown.
    EXPECT_EQ(form.warehousePage()->rowCount(), 0);
    form.tabs()->setCurrentIndex(1);
    EXPECT_EQ(form.warehousePage()->keysShown(), (QVariantList{3}));
    EXPECT_EQ(form.warehousePage()->detailRows()->rowCount(), 1);
    form.tabs()->setCurrentIndex(2);
    EXPECT_EQ(form.finishedPage()->keysShown(), (QVariantList{5}));
    EXPECT_TRUE(op.shown().empty()) << op.lastText().toStdString();
}

TEST_F(OrderSendForm, TheLinesShowTheReferenceValuesTheCompanyUses)
{
    TARN_REQUIRE_DB();
    test::UseTwoRefValues(c());
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET refValue12 = 7 WHERE ID = 11"));
    test::OpenedForm<TfrmOrderSend> form(*dm);
    TOrderSendPage* send = form.sendPage();
    test::ExpectTwoRefValuesShown(*send->detailGrid());
    EXPECT_DOUBLE_EQ(send->detailRows()->value(send->detailRows()->rowOfKey(11), QStringLiteral("refValue12")).toDouble(), 7);
}

TEST_F(OrderSendForm, ReleaseChecksTheCreditAndTheLastOrderClosesTheWindow)
{
    TARN_REQUIRE_DB();
    auto* form = new test::OpenedForm<TfrmOrderSend>(*dm);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    TOrderSendPage* send = form->sendPage();
    // The receiver typed in the list goes in with the release.
    const int receiver = send->listRows()->columnOf(QStringLiteral("ReceiveOrderName"));
    QAbstractItemModel* shown = send->grid()->model();
    ASSERT_TRUE(shown->setData(shown->index(send->grid()->viewRow(send->rowOfKey(1)), receiver), QStringLiteral("王工")));
    Choose(*send, 1);
    ASSERT_TRUE(send->btnSendToClick());
    EXPECT_EQ(Header(1, "CURRENT_STATE").toString(), QStringLiteral("5"));
    EXPECT_EQ(Header(1, "ReceiveOrderName").toString(), QStringLiteral("王工"));
    EXPECT_EQ(WorkNum("InvOutSLOR"), 1);
    EXPECT_EQ(send->keysShown(), (QVariantList{2}));
    // The credit of the orders still listed was read again: no credit row, 0 limit.
    EXPECT_DOUBLE_EQ(Header(2, "CreditMoney").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Header(2, "OrderMoney").toDouble(), 50);   // its open lines: 5 x 10

    // Order 2 is now above its credit (0 available): refused with 202001, else asked.
    dm->GlobalParams().SetSys202001(true);
    op.clear();
    EXPECT_FALSE(send->btnSendToClick());
    EXPECT_EQ(op.lastText(), Send("MSG13"));
    dm->GlobalParams().SetSys202001(false);
    op.answerConfirm(false);
    EXPECT_FALSE(send->btnSendToClick());
    EXPECT_EQ(op.lastText(), Send("MSG14"));
    EXPECT_EQ(Header(2, "CURRENT_STATE").toString(), QStringLiteral("4"));
    op.answerConfirm(true);
    ASSERT_TRUE(send->btnSendToClick());
    EXPECT_EQ(Header(2, "CURRENT_STATE").toString(), QStringLiteral("5"));
    EXPECT_EQ(Logged(msg(QStringLiteral("LogMes"), QStringLiteral("MSG12")) + QStringLiteral("SO2406002")), 1);
    // It was the last one listed: the window closes.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    delete form;
}

// An editor of a look-up cell, its choices, and the one at `pick` taken into the cell.
QStringList PickInCell(ui::GridView& grid, int sourceRow, int column, int pick)
{
    QAbstractItemDelegate* delegate = grid.itemDelegateForColumn(column);
    const QModelIndex index = grid.model()->index(grid.viewRow(sourceRow), column);
    std::unique_ptr<QWidget> editor(delegate->createEditor(nullptr, {}, index));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    if (!box)
        return {};
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    box->setCurrentIndex(pick);
    delegate->setModelData(box, grid.model(), index);
    return items;
}

TEST_F(OrderSendForm, TheReceiverAndTheShippingMethodArePickedFromTheCustomersRows)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO CONSUMER_CONTACTOR (Consum_ID, CONTACTOR) VALUES (1, '王工'), (1, '王工 '), (2, '赵经理')"));
    c().exec(QStringLiteral("INSERT INTO CONSUMER_SENDPAY (ID, MAIN_ID, SHIPMODE) VALUES (1, 1, '汽运'), (2, 1, '快递'), (3, 2, '自提')"));
    test::OpenedForm<TfrmOrderSend> form(*dm);
    TOrderSendPage* send = form.sendPage();
    Choose(*send, 1);
    const int receiver = send->listRows()->columnOf(QStringLiteral("ReceiveOrderName"));
    EXPECT_EQ(PickInCell(*send->grid(), send->rowOfKey(1), receiver, 0), QStringList{QStringLiteral("王工")});
    EXPECT_TRUE(send->hasHeldEdits());   // written with the release
    const int method = send->detailRows()->columnOf(QStringLiteral("SHIP_METHOD_SO"));
    EXPECT_EQ(PickInCell(*send->detailGrid(), send->detailRows()->rowOfKey(11), method, 1),
              (QStringList{QStringLiteral("汽运"), QStringLiteral("快递")}));
    EXPECT_EQ(LineValue(11, "SHIP_METHOD_SO").toString(), QStringLiteral("快递"));   // at once
    // The receiver not yet written is dropped when the list is read anew.
    send->filterBar()->queryButton()->click();
    EXPECT_FALSE(send->hasHeldEdits());
    EXPECT_TRUE(Header(1, "ReceiveOrderName").isNull());
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(OrderSendForm, CloseByHandAndTheCustomerOrderNumber)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOrderSend> form(*dm);
    TOrderSendPage* send = form.sendPage();
    // Order 2 has a number already.
    Choose(*send, 2);
    EXPECT_FALSE(send->spbtnOdrCodeClick());
    EXPECT_EQ(op.lastText(), Send("MSG08"));
    // Order 1: typed, confirmed, stored as typed.
    Choose(*send, 1);
    op.clear();
    op.answerText(QStringLiteral("PO-1'"));
    op.answerConfirm(true);
    EXPECT_TRUE(send->spbtnOdrCodeClick());
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[0].text, Send("MSG10"));
    EXPECT_EQ(op.shown()[0].caption, Send("MSG09"));
    EXPECT_EQ(op.lastText(), Send("MSG11") + QStringLiteral("PO-1'") + Send("MSG12"));
    EXPECT_EQ(Header(1, "PURCHASE_ORDER_CODE").toString(), QStringLiteral("PO-1'"));
    EXPECT_EQ(send->valueOfRow(send->rowOfKey(1), QStringLiteral("PURCHASE_ORDER_CODE")).toString(), QStringLiteral("PO-1'"));

    op.answerConfirm(false);
    EXPECT_FALSE(send->btnFinishClick());
    EXPECT_EQ(op.lastText(), Send("MSG04"));
    EXPECT_EQ(Header(1, "CURRENT_STATE").toString(), QStringLiteral("4"));
    Choose(*send, 1);
    op.answerConfirm(true);
    EXPECT_TRUE(send->btnFinishClick());
    EXPECT_EQ(Header(1, "CURRENT_STATE").toString(), QStringLiteral("9"));
    EXPECT_EQ(send->keysShown(), (QVariantList{2}));

    // Released by another clerk since the list was read: said, nothing changed, read anew.
    auto other = db::Connection::open(c().params());
    other->exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '5' WHERE ID = 2"));
    Choose(*send, 2);
    op.answerConfirm(true);
    EXPECT_FALSE(send->btnFinishClick());
    EXPECT_EQ(op.lastText(), Send("MSG18"));
    EXPECT_EQ(Header(2, "CURRENT_STATE").toString(), QStringLiteral("5"));
    EXPECT_EQ(send->rowCount(), 0);
}

TEST_F(OrderSendForm, TheSearchesBindWhatIsTypedAndTheColumnComesFromTheTitles)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOrderSend> form(*dm);
    TOrderSendPage* send = form.sendPage();
    // A title of the search map: that column and its caption.
    send->Grid1TitleButtonClick(send->listRows()->columnOf(QStringLiteral("CUSTOMER_NAME")));
    EXPECT_EQ(send->searchColumn(), QStringLiteral("CUSTOMER_NAME"));
    EXPECT_EQ(send->filterBar()->textCaption(), msg(QStringLiteral("frmtv_Consumer"), QStringLiteral("MSG06")));
    send->filterBar()->setText(QStringLiteral("南方"));
    ASSERT_TRUE(send->runQuery());
    EXPECT_EQ(send->keysShown(), (QVariantList{2}));
    send->filterBar()->setText(QStringLiteral("') OR 1=1 --"));
    ASSERT_TRUE(send->runQuery());
    EXPECT_EQ(send->rowCount(), 0);
    // Any other title searches the order number.
    send->Grid1TitleButtonClick(send->listRows()->columnOf(QStringLiteral("OrderMoney")));
    EXPECT_EQ(send->searchColumn(), QStringLiteral("ORDER_CODE"));
    send->filterBar()->setText(QStringLiteral("6001"));
    ASSERT_TRUE(send->runQuery());
    EXPECT_EQ(send->keysShown(), (QVariantList{1}));

    // The salesperson narrows the list; the item search finds approved standard orders only.
    send->filterBar()->setText(QString());
    send->sellerBox()->setCurrentText(QStringLiteral("li"));
    EXPECT_EQ(send->keysShown(), (QVariantList{2}));
    AddLine({.id = 41, .order = 4, .item = 2, .ordered = 1});   // the forecast has the item too
    AddLine({.id = 32, .order = 3, .item = 2, .ordered = 1});   // so has a released order
    send->itemCodeBox()->setText(QStringLiteral(" W-200 "));
    send->BitBtn3Click();
    EXPECT_EQ(send->keysShown(), (QVariantList{2}));

    // The other pages share their search column.
    form.warehousePage()->Grid3TitleButtonClick(form.warehousePage()->listRows()->columnOf(QStringLiteral("CUSTOMER_CODE")));
    EXPECT_EQ(form.finishedPage()->searchColumn(), QStringLiteral("CUSTOMER_CODE"));
    form.finishedPage()->filterBar()->setText(QStringLiteral("C01"));
    ASSERT_TRUE(form.finishedPage()->runQuery());
    EXPECT_EQ(form.finishedPage()->keysShown(), (QVariantList{5}));
}

TEST_F(OrderSendForm, AnotherOperatorSeesHisNameButEveryOrderUntilHeSearches)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
    test::OpenedForm<TfrmOrderSend> form(*dm);
    TOrderSendPage* send = form.sendPage();
    EXPECT_EQ(send->sellerBox()->currentText(), QStringLiteral("zhang"));
    EXPECT_EQ(send->keysShown(), (QVariantList{1, 2}));   // order 2 is li's
    // "查询" with the name still in the box narrows the list to his orders.
    form.show();
    send->filterBar()->queryButton()->click();
    EXPECT_EQ(send->keysShown(), (QVariantList{1}));
    send->sellerBox()->setCurrentText(QString());
    EXPECT_EQ(send->keysShown(), (QVariantList{1, 2}));
}

TEST_F(OrderSendForm, ClosingFinishesOverdueOrdersAndRecountsTheWorkList)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys201100On(true);
    dm->GlobalParams().SetSys201100Value(30);
    AddOrder(6, "4");
    AddLine({.id = 61, .order = 6, .ordered = 2, .dueDaysAgo = 31});
    AddOrder(7, "4");
    AddLine({.id = 71, .order = 7, .ordered = 2, .dueDaysAgo = 30});
    test::OpenedForm<TfrmOrderSend> form(*dm);
    form.show();
    EXPECT_TRUE(form.sendPage()->finishButton()->toolTip().contains(QStringLiteral("30")));
    EXPECT_TRUE(form.close());
    EXPECT_EQ(Header(6, "CURRENT_STATE").toString(), QStringLiteral("6"));
    EXPECT_EQ(Header(7, "CURRENT_STATE").toString(), QStringLiteral("4"));
}

TEST_F(OrderSendForm, WithoutTheEditRightNothingIsReleasedOrEdited)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmOrderSend> form(*dm);
    TOrderSendPage* send = form.sendPage();
    EXPECT_FALSE(send->sendButton()->isEnabled());
    EXPECT_FALSE(send->finishButton()->isEnabled());
    EXPECT_FALSE(send->orderCodeButton()->isEnabled());
    EXPECT_TRUE(send->detailGrid()->isReadOnly());
    EXPECT_FALSE(EditLine(*send, 12, "TellSendQty", 1));
    EXPECT_DOUBLE_EQ(LineValue(12, "TellSendQty").toDouble(), 2);
}

} // namespace
