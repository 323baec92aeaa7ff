// The five shipment windows driven offscreen on both databases: the blank searches refused, the
// jump from a stock line to its order, the settlement pages with and without the advanced right,
// the completeness footer and deliveries of an item, and the closed-order actions.
#include "OpenedForm.h"
#include "ShipmentFixture.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/shipments/TfrmOMORDSNDQry.h"
#include "sales/shipments/TfrmOMSNDQRY.h"
#include "sales/shipments/TfrmORDCLSQry.h"
#include "sales/shipments/TfrmSOSNDQRY.h"
#include "sales/shipments/TfrmSo_SendQry.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

// Opens the windows on a small set of orders and compares what their grids, captions, messages and
// exports show. A test calls shipments first, opens a form, starts its query and, where the query
// may run in the background, calls finish before reading rows. Messages gather in op and opened
// windows and exports in shell, so a test clears op before it expects an exact list.
// ClosedOrderForms builds on this fixture with its own orders instead of shipments.
class ShipmentForms : public test::ShipmentTest {
protected:
    // C1 (important) and C2 (ordinary) with one order each, delivered in May; C1's line 10 also
    // came partly back.
    void shipments()
    {
        customer(1, "C1", "KHYI", "A");
        customer(2, "C2", "KHER", "C");
        order({.id = 1, .state = "5", .customer = "C1"});
        order({.id = 2, .state = "5", .customer = "C2"});
        line({.id = 10, .header = 1, .ordered = 10, .price = 2, .shipped = 6, .requested = QDateTime(QDate(2024, 5, 10), QTime(0, 0))});
        line({.id = 20, .header = 2, .item = 12, .ordered = 3, .price = 5, .shipped = 3,
              .requested = QDateTime(QDate(2024, 5, 12), QTime(0, 0))});
        stockDoc(100, "C1", at(5, 8), "4", "O", "SO0001");
        // With the default finPrice of 2 this delivery is worth 6 x 2 = 12.
        stockLine({.id = 1000, .doc = 100, .line = 10, .quantity = 6});
        stockDoc(101, "C2", at(5, 11), "4", "O", "SO0002");
        stockLine({.id = 1010, .doc = 101, .line = 20, .item = 12, .quantity = 3, .finPrice = 5});
        // A return document on the same order line: it appears among the line's stock lines but
        // must not reduce the delivered quantity in the completeness.
        stockDoc(102, "C1", at(5, 15), "4", "I", "SO0001");
        stockLine({.id = 1020, .doc = 102, .line = 10, .quantity = 1});
    }
    // Waits for a query still running; one already finished passes at once. A failed ASSERT here
    // only leaves this helper, so the calling test goes on.
    static void finish(ui::ListForm& form) { ASSERT_TRUE(!form.isRunning() || form.longRun().wait()); }
    // Reads the column titles from the source model. A grid that has no model yet gives an empty
    // list, so wait for the first rows before checking that a title is absent.
    static QStringList fields(const ui::GridView* grid)
    {
        QStringList out;
        for (int col = 0; grid->sourceModel() && col < grid->sourceModel()->columnCount(); ++col)
            out << grid->sourceModel()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
};

TEST_F(ShipmentForms, OrdersAreFoundByMnemonicWithTheirLinesAndStockLines)
{
    TARN_REQUIRE_DB();
    shipments();
    test::OpenedForm<TfrmOMORDSNDQry> form(*dm);
    EXPECT_EQ(form.searchColumn(), QStringLiteral("NamePy"));
    EXPECT_EQ(form.filterBar()->textCaption(), QStringLiteral("名称助记"));
    form.btnFindClick();
    EXPECT_EQ(op.texts(), QStringList{msg("frmFNRINVIN", "MSG08")});
    EXPECT_EQ(form.rowCount(), 0);

    // Lower-case text from the middle of KHYI; C2's KHER does not contain it, so one order
    // remains.
    form.edtcode->setText(QStringLiteral("yi"));
    form.filterBar()->queryButton()->click();
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("ORDER_CODE")).toString(), QStringLiteral("SO0001"));
    ASSERT_EQ(form.detailModel()->rowCount(), 1);
    form.detailGrid()->setCurrentSourceRow(0);
    form.showStockLines(0);
    EXPECT_EQ(form.stockRows.rowCount(), 2);   // the delivery and the return document

    form.gridOrderTitleClick(QStringLiteral("CUSTOMER_NAME"));
    EXPECT_EQ(form.filterBar()->textCaption(), msg("frmOrderR_New", "MSG15"));
}

TEST_F(ShipmentForms, StockLinesJumpToTheirOrderByItsCode)
{
    TARN_REQUIRE_DB();
    shipments();
    // Checked to be closed at first, so that the instance found later is surely the one
    // ShowStockDocument opened.
    auto* lines = qobject_cast<TfrmOMSNDQRY*>(shell->FormInstance(QStringLiteral("TfrmOMSNDQRY")));
    ASSERT_EQ(lines, nullptr);
    // Finance opens it on a stock document.
    ASSERT_TRUE(TfrmOMSNDQRY::ShowStockDocument(*dm, QStringLiteral("OUT101")));
    lines = qobject_cast<TfrmOMSNDQRY*>(shell->FormInstance(QStringLiteral("TfrmOMSNDQRY")));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->searchColumn(), QStringLiteral("INV_DOC_CODE"));
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->valueOfRow(0, QStringLiteral("OPERATE_DOC_CODE")).toString(), QStringLiteral("SO0002"));

    // The orders' window, searching another column, is made to search the order code.
    ASSERT_TRUE(shell->OpenFunction(QStringLiteral("OMORDSNDQRY"), {}));
    // This pointer is kept across the jump: the checks after the trigger pass only if the window
    // already open is reused and switched to the order code.
    auto* orders = qobject_cast<TfrmOMORDSNDQry*>(shell->FormInstance(QStringLiteral("TfrmOMORDSNDQry")));
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->searchColumn(), QStringLiteral("NamePy"));
    lines->grid()->setCurrentSourceRow(0);
    lines->N1->trigger();
    EXPECT_EQ(orders->searchColumn(), QStringLiteral("ORDER_CODE"));
    ASSERT_EQ(orders->rowCount(), 1);
    EXPECT_EQ(orders->valueOfRow(0, QStringLiteral("ID")).toInt(), 2);

    // Cleared together with the messages, so the list compared below holds only the refusal of the
    // blank search.
    lines->edtcode->clear();
    op.clear();
    lines->btnFindClick();
    EXPECT_EQ(op.texts(), QStringList{msg("frmFNRINVIN", "MSG09")});
}

TEST_F(ShipmentForms, SettlementShowsTheCustomersDeliveriesAndHidesMoneyWithoutTheRight)
{
    TARN_REQUIRE_DB();
    shipments();
    test::OpenedForm<TfrmSo_SendQry> form(*dm);
    // The default period runs from the first of the month to the day after the session's date, 20
    // May.
    EXPECT_EQ(form.filterBar()->dateFrom(), QDate(2024, 5, 1));
    EXPECT_EQ(form.filterBar()->dateTo(), QDate(2024, 5, 21));
    form.btnQry->click();
    finish(form);
    ASSERT_EQ(form.rowCount(), 2);
    EXPECT_DOUBLE_EQ(form.valueOfRow(0, QStringLiteral("money")).toDouble(), 12);
    // The details of the current customer, then of all.
    form.showResultPage(form.gridDetail);
    // The query button works only on the list page; going back to the list below enables it again.
    EXPECT_FALSE(form.btnQry->isEnabled());
    ASSERT_EQ(form.summaryRows(form.gridDetail)->rowCount(), 1);
    EXPECT_EQ(form.summaryRows(form.gridDetail)->value(0, QStringLiteral("CUSTOMER_CODE")).toString(), QStringLiteral("C1"));
    form.chkAllCst->setChecked(true);
    EXPECT_EQ(form.summaryRows(form.gridDetail)->rowCount(), 2);
    // The export follows the page in front, which the title shows: first the details, then, after
    // the switch back, the customers' list.
    form.BitBtn2Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("订单交货信息"));
    form.showResultPage(form.grid());
    EXPECT_TRUE(form.btnQry->isEnabled());
    form.BitBtn2Click();
    EXPECT_EQ(shell->exports.back().title, msg("frmSo_SendQry", "MSG01"));

    // Withdrawn before the second window is built, so the test does not depend on an open window
    // noticing the change.
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TfrmSo_SendQry> plain(*dm);
    plain.btnQryClick();
    finish(plain);   // the list's grid gets its rows' model with the first rows
    EXPECT_FALSE(plain.exportButton()->isVisibleTo(&plain));
    // The quantity title must be present for the checks below to mean anything: an empty list of
    // titles would also contain no money column.
    EXPECT_TRUE(fields(plain.grid()).contains(QStringLiteral("本期未收款数量")));
    for (const QString& money : {QStringLiteral("本期未收款金额"), QStringLiteral("累计未收款金额")})
        EXPECT_FALSE(fields(plain.grid()).contains(money));
    EXPECT_FALSE(fields(plain.gridDetail).contains(QStringLiteral("交货金额")));
    EXPECT_TRUE(fields(plain.gridDetail).contains(QStringLiteral("交货量")));
}

TEST_F(ShipmentForms, CompletenessSumsItsItemsInTheFooterAndShowsAnItemsDeliveries)
{
    TARN_REQUIRE_DB();
    shipments();
    test::OpenedForm<TfrmSOSNDQRY> form(*dm);
    form.btnQryClick();
    finish(form);
    ASSERT_EQ(form.rowCount(), 2);
    const QHash<int, QString> footer = form.grid()->totalTexts();
    // The footer divides sums instead of averaging the rows' rates: (6 + 3) / (10 + 3) = 69.23,
    // whereas the mean of 60 and 100 would be 80. By money it is (12 + 15) / (20 + 15) = 77.14.
    EXPECT_EQ(footer.value(5), QStringLiteral("69.23"));   // 9 of 13
    EXPECT_EQ(footer.value(8), QStringLiteral("77.14"));   // 27 of 35
    form.showResultPage(form.gridDetail);
    ASSERT_EQ(form.summaryRows(form.gridDetail)->rowCount(), 1);
    EXPECT_EQ(form.summaryRows(form.gridDetail)->value(0, QStringLiteral("CUSTOMER_CODE")).toString(), QStringLiteral("C1"));

    // Of ordinary customers: C2's item only; with nothing found the rates stay empty.
    form.wwDBComboBox1->setCurrentIndex(3);
    form.btnQryClick();
    finish(form);
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("P-2"));
    // The fixture has customers of level A and C only, so this class finds no item. Nothing
    // ordered means no denominator, and the footer must show an empty text, not 0.
    form.wwDBComboBox1->setCurrentIndex(2);
    form.btnQryClick();
    finish(form);
    EXPECT_EQ(form.rowCount(), 0);
    EXPECT_EQ(form.grid()->totalTexts().value(5), QString());
}

class ClosedOrderForms : public ShipmentForms {
protected:
    void SetUp() override
    {
        ShipmentForms::SetUp();
        if (IsSkipped())
            return;
        // Set before a test opens its window, since the two state-changing buttons are disabled in
        // a window opened without this right.
        dm->GlobalParams().SetCanEdit(true);
        order({.id = 1, .state = "9"});
        order({.id = 2, .state = "8"});
        order({.id = 3, .state = "7"});
        line({.id = 10, .header = 1, .ordered = 10, .shipped = 4});
        line({.id = 11, .header = 1, .item = 12, .ordered = 2, .shipped = 2});
        line({.id = 20, .header = 2, .ordered = 5, .shipped = 5});
        line({.id = 30, .header = 3, .item = 12, .ordered = 5, .shipped = 5});
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET BACK_QUANTITY = 2 WHERE ID = 30"));
    }
    // Trimmed, so that padding in the stored state cannot upset the comparison.
    QString stateOf(int order)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {order}).toString().trimmed();
    }
};

TEST_F(ClosedOrderForms, AClosedOrderStillOwingGoesBackToEntry)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmORDCLSQry> form(*dm);
    TClosedOrderPage& page = *form.pageUndelivered;
    EXPECT_EQ(page.filterBar()->dateFrom(), QDate(2024, 1, 1));
    page.runSearch();
    ASSERT_EQ(page.keysShown(), QVariantList{1});
    EXPECT_EQ(page.detailModel()->rowCount(), 2);

    // The item search: the hint follows the column, a blank text is refused.
    page.edtItemcode->setText(QStringLiteral("  "));
    EXPECT_FALSE(page.SpeedButton3Click());
    EXPECT_EQ(op.lastText(), msg("frmORDCLSQry", "MSG01"));
    page.lineTitleClick(QStringLiteral("INV_ITEM_NAME"));
    EXPECT_EQ(page.edtItemcode->toolTip(), msg("frmOM_OrderOutPut_New", "MSG07"));
    page.edtItemcode->setText(QStringLiteral("链条"));
    EXPECT_TRUE(page.SpeedButton3Click());
    page.edtItemcode->setText(QStringLiteral("无此项目"));
    EXPECT_FALSE(page.SpeedButton3Click());

    // Declining the question must leave the state untouched; only the accepted second attempt
    // writes REEDIT.
    op.answerConfirm(false);
    EXPECT_FALSE(page.btn_ReSendClick());
    EXPECT_EQ(stateOf(1), QStringLiteral("9"));
    op.answerConfirm(true);
    EXPECT_TRUE(page.btn_ReSendClick());
    EXPECT_EQ(stateOf(1), QStringLiteral("REEDIT"));
    // The list is queried again after the change, and an order in REEDIT is no longer closed. With
    // no row left, the next click gets a message instead of a question.
    EXPECT_EQ(page.rowCount(), 0);
    op.clear();
    EXPECT_FALSE(page.btn_ReSendClick());
    EXPECT_EQ(op.texts(), QStringList{msg("frmORDCLSQry", "MSG02")});

    // The search column chosen on one page is the other's.
    page.orderTitleClick(QStringLiteral("CUSTOMER_NAME"));
    form.showPage(form.pageClosed);
    EXPECT_EQ(form.pageClosed->filterBar()->textCaption(), msg("frmFi_Option", "MSG18"));
}

TEST_F(ClosedOrderForms, OnlyAnOrderWithGoodsBackIsDeliveredAgain)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmORDCLSQry> form(*dm);
    TClosedOrderPage& page = *form.pageClosed;
    EXPECT_FALSE(page.SpeedButton1Click());   // nothing listed yet
    EXPECT_EQ(op.lastText(), msg("frmORDCLSQry", "MSG04"));
    page.runSearch();
    ASSERT_EQ(page.keysShown(), (QVariantList{2, 3}));   // never the state-9 order

    // The row is looked up by order ID, so the test does not rely on the order of the list.
    page.grid()->setCurrentSourceRow(page.rowOfKey(2));
    op.clear();
    // Refused because nothing of order 2 came back; the message is the only one shown and the
    // state stays 8.
    EXPECT_FALSE(page.SpeedButton1Click());
    EXPECT_EQ(op.texts(), QStringList{msg("frmORDCLSQry", "MSG05")});
    EXPECT_EQ(stateOf(2), QStringLiteral("8"));

    page.grid()->setCurrentSourceRow(page.rowOfKey(3));
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(page.SpeedButton1Click());
    EXPECT_EQ(stateOf(3), QStringLiteral("5"));
    // Order 3 is now in state 5, no longer a closed one, so the repeated query drops it.
    EXPECT_EQ(page.keysShown(), QVariantList{2});   // queried again

    // A new window is opened after the right is withdrawn; both pages must then disable their
    // button that changes an order's state.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmORDCLSQry> readOnly(*dm);
    EXPECT_FALSE(readOnly.pageClosed->SpeedButton1->isEnabled());
    EXPECT_FALSE(readOnly.pageUndelivered->btn_ReSend->isEnabled());
}

} // namespace
