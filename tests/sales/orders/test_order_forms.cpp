// The order list and the entry form driven offscreen on both databases: a whole order (new,
// customer, a line filled from its item and priced from its quantity, saved, edited, submitted),
// a cancelled order and a refused cancel, the contact drop-downs that wait for a customer,
// the list that cannot close while the entry form exists, the entry form
// that cannot close before an exit succeeded, the personal view, the red lines and the search.
#include "OrderFormFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using sales::TfrmOm_OrderInput;
using sales::TSoOrderList_schedule;

namespace {

class OrderForms : public test::OrderFormTest {
protected:
    QStringList listed(TSoOrderList_schedule& list)
    {
        QStringList codes;
        for (int row = 0; row < list.rowCount(); ++row)
            codes << list.valueOfRow(row, QStringLiteral("ORDER_CODE")).toString();
        return codes;
    }
    QString state(const QVariant& id)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {id}).toString();
    }
    // The entry form of a new order, from the list as the menu opens it.
    TfrmOm_OrderInput* newOrderEntry()
    {
        TSoOrderList_schedule* list = openList();
        return list && list->NewOrder() ? entry() : nullptr;
    }
    // Types a value into a line's cell as the grid does: enter the cell, write, leave it.
    static void type(TfrmOm_OrderInput& form, int row, const QString& field, const QVariant& value,
                     const QString& next)
    {
        ui::DataSetModel* model = form.linesModel();
        form.linesGrid()->setCurrentSourceRow(row, model->columnOf(field));
        ASSERT_TRUE(model->setData(model->index(row, model->columnOf(field)), value)) << field.toStdString();
        form.linesGrid()->setCurrentSourceRow(row, model->columnOf(next));
    }
};

TEST_F(OrderForms, AnOrderIsEnteredSavedEditedAndSubmittedWhileTheListWaitsUnderneath)
{
    TARN_REQUIRE_DB();
    TSoOrderList_schedule* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->NewOrder());
    TfrmOm_OrderInput* form = entry();
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_FALSE(list->grid()->isEnabled());
    EXPECT_FALSE(list->btnNew->isEnabled());
    EXPECT_FALSE(list->filterBar()->textEdit()->isEnabled());
    const QVariant id = form->Orders().key();
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(state(id), QStringLiteral("NEW"));

    // Neither window closes now, and each says why.
    op.clear();
    EXPECT_FALSE(form->close());
    EXPECT_FALSE(list->close());
    ASSERT_EQ(entry(), form);
    EXPECT_EQ(op.texts(), QStringList(2, QStringLiteral("需要提交或取消订单！")));

    // The header: the customer brings its name, addresses and default delivery term.
    ASSERT_TRUE(form->lkpCustomer->commitText(QStringLiteral("C01")));
    EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("CUSTOMER_NAME")), QStringLiteral("华东机械"));
    EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("SITE_SHIP_TO")), QStringLiteral("上海浦东"));
    EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("SHIP_METHOD_CODE")), QStringLiteral("汽运"));
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("PO-88")));
    ASSERT_TRUE(form->lkpSalesman->commitText(QStringLiteral("李明")));

    // A line: the item fills it, the quantity prices it (117 with tax, 100 without), the
    // totals follow.
    ASSERT_TRUE(form->addLine());
    const int row = form->linesGrid()->currentSourceRow();
    ASSERT_GE(row, 0);
    type(*form, row, QStringLiteral("INV_ITEM_CODE"), QStringLiteral("P01"), QStringLiteral("ORDER_QUANTITY"));
    EXPECT_EQ(form->Orders().lines().value(row, QStringLiteral("INV_ITEM_NAME")).toString(), QStringLiteral("减速机"));
    type(*form, row, QStringLiteral("ORDER_QUANTITY"), 2, QStringLiteral("REQUESTED_DATE_CUR"));
    EXPECT_DOUBLE_EQ(form->Orders().lines().value(row, QStringLiteral("UNIT_PRICE")).toDouble(), 117);
    EXPECT_DOUBLE_EQ(form->Orders().lines().value(row, QStringLiteral("UNIT_PRICE_NoTax")).toDouble(), 100);
    form->Orders().lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), QDateTime(QDate(2024, 6, 10), QTime()));
    const QHash<int, QString> totals = form->linesGrid()->totalTexts();
    EXPECT_EQ(totals.value(form->linesModel()->columnOf(QStringLiteral("ORDER_QUANTITY"))), QStringLiteral("总金额"));
    EXPECT_EQ(totals.value(form->linesModel()->columnOf(QStringLiteral("UNIT_PRICE"))), QStringLiteral("234.00"));

    // 保存退出: written, the form closes and the list takes over with the order and its line.
    ASSERT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    settle();
    EXPECT_EQ(entry(), nullptr);
    EXPECT_TRUE(list->grid()->isEnabled());
    EXPECT_TRUE(list->btnNew->isEnabled());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers WHERE ID = ?"), {id}).toString(),
              QStringLiteral("PO-88"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ? AND ORDER_QUANTITY = 2"), {id})
                  .toInt(),
              1);
    const int listedRow = list->rowOfKey(id);
    ASSERT_GE(listedRow, 0);
    EXPECT_EQ(list->currentRow(), listedRow);
    EXPECT_EQ(list->detailModel()->rowCount(), 1);
    EXPECT_EQ(list->detailGrid()->totalTexts().value(list->detailModel()->columnOf(QStringLiteral("ORDER_QUANTITY"))),
              QStringLiteral("总金额"));

    // 编辑 and 提交审批: the credit question (no credit row) answered yes; the order leaves the list.
    ASSERT_TRUE(list->EditOrder());
    form = entry();
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_FALSE(form->isEnabled(form->cancelOrderAction()));   // only a new order is cancelled
    EXPECT_TRUE(form->isEnabled(form->estimateAction()));
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(form->runAction(form->submitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    settle();
    EXPECT_EQ(entry(), nullptr);
    EXPECT_NE(state(id), QStringLiteral("NEW"));
    EXPECT_LT(list->rowOfKey(id), 0);
    EXPECT_TRUE(list->close());
}

TEST_F(OrderForms, CancellingANewOrderDeletesItAndLetsBothWindowsClose)
{
    TARN_REQUIRE_DB();
    TSoOrderList_schedule* list = openList();
    ASSERT_TRUE(list->NewOrder());
    TfrmOm_OrderInput* form = entry();
    ASSERT_NE(form, nullptr);
    const QVariant id = form->Orders().key();
    // "no" to the question keeps the order and the form.
    op.answerConfirm(false);
    form->runAction(form->cancelOrderAction());
    settle();
    ASSERT_EQ(entry(), form);
    EXPECT_EQ(state(id), QStringLiteral("NEW"));
    EXPECT_TRUE(form->isEnabled(form->cancelOrderAction()));
    op.answerConfirm(true);
    ASSERT_TRUE(form->runAction(form->cancelOrderAction()));
    settle();
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = ?"), {id}).toInt(), 0);
    EXPECT_TRUE(list->grid()->isEnabled());
    EXPECT_TRUE(list->close());
}

TEST_F(OrderForms, ARefusedCancelIsNotOfferedAgain)
{
    TARN_REQUIRE_DB();
    TfrmOm_OrderInput* form = newOrderEntry();
    ASSERT_NE(form, nullptr);
    const QVariant id = form->Orders().key();
    // Planning has taken a line meanwhile.
    line(501, id.toInt(), 1, 117, 50);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET OP_STATE = '5' WHERE ID = 501"));
    op.answerConfirm(true);
    form->runAction(form->cancelOrderAction());
    settle();
    ASSERT_EQ(entry(), form);
    EXPECT_TRUE(op.texts().contains(dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG19"))))
        << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(form->isEnabled(form->cancelOrderAction()));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ?"), {id}).toInt(), 1);
    EXPECT_EQ(state(id), QStringLiteral("NEW"));
}

// The contact and delivery-term drop-downs show each row's phone, and transport and payment days.
TEST_F(OrderForms, TheContactAndDeliveryDropDownsShowPhoneAndDays)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE CONSUMER_SENDPAY SET SENDDAY = 3, PAYDAY = 30 WHERE ID = 1"));
    c().exec(QStringLiteral("INSERT INTO CONSUMER_CONTACTOR (Consum_ID, CONTACTOR, CONTACT_TEL) VALUES (1, '王工', '138')"));
    TfrmOm_OrderInput* form = newOrderEntry();
    ASSERT_NE(form, nullptr);
    form->show();
    ASSERT_TRUE(form->lkpCustomer->commitText(QStringLiteral("C01")));
    const auto firstRow = [&](const char* field) {
        QStringList cells;
        auto* box = qobject_cast<QComboBox*>(form->inspector()->editor(QString::fromLatin1(field)));
        if (box)
            for (int col = 0; col < box->model()->columnCount(); ++col)
                cells << box->model()->index(0, col).data().toString();
        return cells;
    };
    EXPECT_EQ(firstRow("GiveOrderName"), (QStringList{QStringLiteral("王工"), QStringLiteral("138")}));
    EXPECT_EQ(firstRow("ReceiveOrderName"), (QStringList{QStringLiteral("王工"), QStringLiteral("138")}));
    EXPECT_EQ(firstRow("SHIP_METHOD_CODE"), (QStringList{QStringLiteral("汽运"), QStringLiteral("3"), QStringLiteral("30")}));
    op.answerConfirm(true);
    form->runAction(form->cancelOrderAction());
    settle();
}

TEST_F(OrderForms, TheContactDropDownsWaitForACustomer)
{
    TARN_REQUIRE_DB();
    TfrmOm_OrderInput* form = newOrderEntry();
    ASSERT_NE(form, nullptr);
    form->show();
    const QString msg26 = dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG26"));
    ASSERT_FALSE(msg26.isEmpty());
    // F4 opens a drop-down; without a customer the message comes instead of either list.
    for (const QString& field : {QStringLiteral("GiveOrderName"), QStringLiteral("ReceiveOrderName")}) {
        QWidget* editor = form->inspector()->editor(field);
        ASSERT_NE(editor, nullptr) << field.toStdString();
        op.clear();
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &f4);
        EXPECT_EQ(op.texts(), QStringList{msg26}) << field.toStdString();
    }
    op.answerConfirm(true);
    form->runAction(form->cancelOrderAction());
    settle();
    EXPECT_EQ(entry(), nullptr);
}

// With the customer items shown (201035): their cell asks for a customer first, its title
// tells what to type, the drop-down offers the items of the customer just chosen, and the form
// closes after a line was added with the list reading the order again under it.
TEST_F(OrderForms, TheCustomerItemColumnsAskForACustomerAndTheFormClosesOverThem)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys201035(true);
    TfrmOm_OrderInput* form = newOrderEntry();
    ASSERT_NE(form, nullptr);
    form->show();
    ui::DataSetModel* model = form->linesModel();
    const int column = model->columnOf(QStringLiteral("cstItemCode"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("客户项目编码,如果没有定义，可以在下面直接录入"));
    ASSERT_TRUE(form->addLine());
    const int row = form->linesGrid()->currentSourceRow();
    ASSERT_GE(row, 0);
    op.clear();
    form->linesGrid()->setCurrentSourceRow(row, column);
    EXPECT_TRUE(op.texts().contains(dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG17"))))
        << op.texts().join(QLatin1Char('|')).toStdString();
    // The band names the customer's item code and name together.
    EXPECT_EQ(form->linesGrid()->columnGroupRect(column),
              form->linesGrid()->columnGroupRect(model->columnOf(QStringLiteral("cstItemName"))));
    EXPECT_FALSE(form->linesGrid()->columnGroupRect(column).isEmpty());

    // A customer, the line's item, saved: the list reads the order again while the form goes.
    // The customer's items are offered before the order is saved with him.
    const auto offered = [&] {
        std::unique_ptr<QWidget> editor(form->customerItemPicker->createEditor(
            form->linesGrid()->viewport(), QStyleOptionViewItem(), form->linesGrid()->model()->index(0, column)));
        auto* combo = qobject_cast<ui::LookupCombo*>(editor.get());
        QStringList codes;
        if (combo)
            for (const ui::LookupRow& r : combo->source()->search(QString()))
                codes << r.code;
        return codes;
    };
    EXPECT_EQ(offered(), QStringList());
    ASSERT_TRUE(form->lkpCustomer->commitText(QStringLiteral("C01")));
    EXPECT_EQ(offered(), QStringList{QStringLiteral("K-1")});
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("PO-9")));
    ASSERT_TRUE(form->lkpSalesman->commitText(QStringLiteral("李明")));
    type(*form, row, QStringLiteral("INV_ITEM_CODE"), QStringLiteral("P01"), QStringLiteral("ORDER_QUANTITY"));
    type(*form, row, QStringLiteral("ORDER_QUANTITY"), 3, QStringLiteral("cstItemCode"));
    form->Orders().lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), QDateTime(QDate(2024, 6, 10), QTime()));
    form->linesGrid()->resizeColumnsToContents();
    ASSERT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    QApplication::processEvents();
    settle();
    EXPECT_EQ(entry(), nullptr);
}

TEST_F(OrderForms, ClosingTheListPurgesEmptyOrdersOfEarlierDays)
{
    TARN_REQUIRE_DB();
    order(1, QStringLiteral("NEW"), 7);
    order(2, QStringLiteral("NEW"), 7, 0);   // nothing ordered
    TSoOrderList_schedule* list = openList();
    EXPECT_EQ(listed(*list), (QStringList{QStringLiteral("SO1"), QStringLiteral("SO2")}));
    ASSERT_TRUE(list->close());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")), 1);
}

TEST_F(OrderForms, WithoutTheAdvancedRightTheListShowsOnlyTheOperatorsOwnOrders)
{
    TARN_REQUIRE_DB();
    order(1, QStringLiteral("NEW"), 7);
    order(2, QStringLiteral("REEDIT"), 8);
    order(3, QStringLiteral("REEDIT"), 7);
    order(4, QStringLiteral("2"), 7);   // submitted: not in the list
    struct Case {
        const char* name;
        bool advanced;
        bool all;
        QStringList expected;
    };
    const Case cases[] = {
        {"advanced, every order", true, true, {QStringLiteral("SO1"), QStringLiteral("SO2"), QStringLiteral("SO3")}},
        {"advanced, own orders", true, false, {QStringLiteral("SO1"), QStringLiteral("SO3")}},
        {"no advanced right", false, true, {QStringLiteral("SO1"), QStringLiteral("SO3")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dm->GlobalParams().SetCanAdd(k.advanced);
        TSoOrderList_schedule* list = openList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->chkAll->isEnabled(), k.advanced);
        list->chkAll->setChecked(k.all);
        EXPECT_EQ(listed(*list), k.expected);
        ASSERT_TRUE(list->close());
        settle();
    }
}

TEST_F(OrderForms, LinesBelowCostPlusTheMarginAreRedAndTheSearchFollowsTheTitleClicked)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys201050On(true);
    dm->GlobalParams().SetSys201050Value(10);
    order(1, QStringLiteral("NEW"), 7, 1, 105, 100);   // 105 < 110: red
    line(11, 1, 1, 120, 100);                          // 120 >= 110
    order(2, QStringLiteral("NEW"), 7);
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET CUSTOMER_NAME = '南方电机' WHERE ID = 2"));
    TSoOrderList_schedule* list = openList();
    ASSERT_EQ(list->currentRow(), 0);
    const ui::PagedQueryModel* lines = list->detailModel();
    ASSERT_EQ(lines->rowCount(), 2);
    const QAbstractItemModel* shown = list->detailGrid()->model();
    auto red = [&](int id) {
        const int view = list->detailGrid()->viewRow(lines->value(0, QStringLiteral("ID")).toInt() == id ? 0 : 1);
        return shown->index(view, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
    };
    EXPECT_TRUE(red(10));
    EXPECT_FALSE(red(11));

    list->ChooseSearchColumn(QStringLiteral("CUSTOMER_NAME"));
    EXPECT_EQ(list->filterBar()->textFields(), QStringList{QStringLiteral("CUSTOMER_NAME")});
    EXPECT_EQ(list->filterBar()->textCaption(), dm->GetMsg(QStringLiteral("SoOrderList_schedule"), QStringLiteral("MSG04")));
    list->filterBar()->setText(QStringLiteral("南方"));
    list->runQuery();
    EXPECT_EQ(listed(*list), QStringList{QStringLiteral("SO2")});
}

} // namespace

namespace {

// Closing an edited order asks whether to drop its changes with the quantity still being typed
// in its cell: the question sees the typed quantity (it is written first), and a "no" keeps it.
TEST_F(OrderForms, ClosingAsksWithTheCellStillBeingTypedWrittenFirst)
{
    TARN_REQUIRE_DB();
    TSoOrderList_schedule* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->NewOrder());
    TfrmOm_OrderInput* form = entry();
    ASSERT_NE(form, nullptr);
    form->show();
    ASSERT_TRUE(form->lkpCustomer->commitText(QStringLiteral("C01")));
    ASSERT_TRUE(form->addLine());
    const int row = form->linesGrid()->currentSourceRow();
    type(*form, row, QStringLiteral("INV_ITEM_CODE"), QStringLiteral("P01"), QStringLiteral("ORDER_QUANTITY"));
    type(*form, row, QStringLiteral("ORDER_QUANTITY"), 2, QStringLiteral("REQUESTED_DATE_CUR"));
    form->Orders().lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), QDateTime(QDate(2024, 6, 10), QTime()));
    ASSERT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    settle();
    ASSERT_TRUE(list->EditOrder());
    form = entry();
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::setActiveWindow(form->window());

    ui::GridView* grid = form->linesGrid();
    grid->setFocus();
    grid->setCurrentSourceRow(0, form->linesModel()->columnOf(QStringLiteral("ORDER_QUANTITY")));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("5"));
    EXPECT_TRUE(form->hasUnsavedWork());

    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(op.texts().contains(msg("frmOm_OrderInput", "MSG36"))) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(form->Orders().lines().value(0, QStringLiteral("ORDER_QUANTITY")).toDouble(), 5);
    ASSERT_EQ(entry(), form);
    // Yes drops the change: the order stays as stored.
    op.answerConfirm(true);
    EXPECT_TRUE(form->close());
    settle();
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ORDER_QUANTITY FROM OM_So_Lines")).toDouble(), 2);
    EXPECT_TRUE(list->close());
}

} // namespace
