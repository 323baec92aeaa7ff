// The audit, approval and price-hold lists and the below-cost query driven offscreen on both
// databases: what each lists and shows, ticks written at once, the actions through their
// buttons, the totals and colours of the lines, and the search of the query.
#include "../../kit/KitFixture.h"
#include "AuditFixture.h"
#include "OpenedForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/audit/TfrmCTLSOQRY.h"
#include "sales/audit/TfrmOrderAPROVE.h"
#include "sales/audit/TfrmOrderAudit.h"
#include "sales/audit/TfrmOrder_Ctrl.h"
#include "purchasing/queries/QueryForms.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "shared/FormRegistry.h"
#include <QColor>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

// Checks the order lists by writing orders and lines to the database, opening a form on them and
// acting through its handlers or grid model. Each test stores its orders before the form opens,
// and sets the rights and flow it needs first too. Results are read on two sides: the form's
// models for what the user sees, and the order rows through State and Column for what was written.
// Two helpers translate between source rows and the grid's view rows, so the checks do not depend
// on how the grid orders them.
class OrderAuditForms : public test::AuditTest {
protected:
    static QColor Color(ui::GridView* grid, ui::PagedQueryModel* model, int sourceRow, const char* field)
    {
        // Only the row is translated; the column number comes from the source model, so the grid's
        // model must keep the same column order.
        const QModelIndex at = grid->model()->index(grid->viewRow(sourceRow), model->columnOf(QString::fromLatin1(field)));
        // A cell without a colour of its own yields an invalid QColor, which is why the tests ask
        // isValid() for "not coloured".
        return grid->model()->data(at, Qt::ForegroundRole).value<QColor>();
    }
    // Sets the checkbox of the order with this key through the grid's model, as a click would; the
    // result is false when the model refuses the change.
    static bool Tick(ui::ListForm& list, int key, bool on)
    {
        QAbstractItemModel* shown = list.grid()->model();
        const int column = list.listRows()->columnOf(QStringLiteral("opState"));
        return shown->setData(shown->index(list.grid()->viewRow(list.rowOfKey(key)), column), on ? Qt::Checked : Qt::Unchecked,
                              Qt::CheckStateRole);
    }
};

TEST_F(OrderAuditForms, TheAuditListTicksAtOnceAndClosesOnceItsOrdersArePassedOn)
{
    TARN_REQUIRE_DB();
    SetFlow("ABF");
    // The due date follows the server's clock, not the fixed session date that the below-cost test
    // uses.
    const QDate today = c().serverNow().date();
    // The "N" leaves the order unticked. Orders added without it start ticked, as order 3 does
    // here, and the approval test relies on that.
    AddOrder(1, SoStateAudit, "C01", "N");
    AddLine(11, 1, 100, 80, 2, today);            // due today: the customer shows red
    AddLine(12, 1, 50, 40, 4, today.addDays(20));
    AddOrder(2, SoStateAudit, "C01", "N");
    AddLine(21, 2, 100, 80, 1, today.addDays(20));
    AddOrder(3, SoStateApprove);                  // another step

    test::OpenedForm<TfrmOrderAudit> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 2);
    ASSERT_TRUE(form.BitBtn1 && form.BitBtn1->isEnabled());
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("同意，继续流程审批"));
    // The audit list has BitBtn1 and no btnSend, the approval list the reverse, so either pointer
    // may be null and is tested before use.
    EXPECT_EQ(form.btnSend, nullptr);
    // One due line is enough: order 1 turns red although its other line is 20 days off, while
    // order 2 has only a later line and stays plain.
    EXPECT_EQ(Color(form.grid(), form.listRows(), form.rowOfKey(1), "CUSTOMER_CODE"), QColor(Qt::red));
    EXPECT_FALSE(Color(form.grid(), form.listRows(), form.rowOfKey(2), "CUSTOMER_CODE").isValid());
    EXPECT_FALSE(Color(form.grid(), form.listRows(), form.rowOfKey(1), "ORDER_CODE").isValid());

    // The lines of the current order with their totals from the order's amount.
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    ui::PagedQueryModel* lines = form.detailModel();
    ASSERT_EQ(lines->rowCount(), 2);
    const QHash<int, QString> totals = form.detailGrid()->totalTexts();
    EXPECT_EQ(totals.value(lines->columnOf(QStringLiteral("ORDER_QUANTITY"))), QStringLiteral("总金额"));
    // Price times quantity over both lines: 100 × 2 + 50 × 4 = 400. The label sits in the quantity
    // column and the amount in the price column.
    EXPECT_EQ(totals.value(lines->columnOf(QStringLiteral("UNIT_PRICE_NoTax"))), QStringLiteral("400.00"));
    EXPECT_EQ(lines->columnOf(QStringLiteral("ItemUnitCost")), -1);   // without the advanced right

    // Nothing ticked: the step's message, nothing changes.
    form.BitBtn1Click();
    // value(0) gives an empty text if no message came, so a silent button fails the comparison
    // instead of crashing the test.
    EXPECT_EQ(op.texts().value(0), msg(QStringLiteral("frmOrderAudit"), QStringLiteral("MSG01")));
    EXPECT_EQ(State(1), SoStateAudit);

    // Ticks are written as they are set; "全选" ticks every order listed.
    ASSERT_TRUE(Tick(form, 2, true));
    EXPECT_EQ(Column(2, "opState"), SoTicked);
    form.SpeedButton1Click();
    EXPECT_EQ(Column(1, "opState"), SoTicked);
    EXPECT_EQ(Column(3, "opState"), SoTicked);   // untouched: another step's order
    form.SpeedButton2Click();
    EXPECT_EQ(Column(1, "opState"), SoUnticked);
    ASSERT_TRUE(Tick(form, 1, true));
    ASSERT_TRUE(Tick(form, 2, true));

    form.BitBtn1Click();
    EXPECT_EQ(State(1), SoStateApproved);
    EXPECT_EQ(State(2), SoStateApproved);
    EXPECT_FALSE(form.isVisible());   // the list is empty: the form closed after logging
    EXPECT_EQ(Logged(QStringLiteral("frmOrderAudit"), "MSG07", 1), 1);
}

TEST_F(OrderAuditForms, TheReturnReasonIsWrittenAtOnce)
{
    TARN_REQUIRE_DB();
    AddOrder(1, SoStateAudit);
    test::OpenedForm<TfrmOrderAudit> form(*dm);
    QAbstractItemModel* shown = form.grid()->model();
    const int column = form.listRows()->columnOf(QStringLiteral("AuditComment"));
    ASSERT_TRUE(shown->setData(shown->index(0, column), QStringLiteral("货期有问题，请确认"), Qt::EditRole));
    EXPECT_EQ(Column(1, "AuditComment"), QStringLiteral("货期有问题，请确认"));
    // Longer than its 150 characters: refused, nothing written.
    EXPECT_FALSE(shown->setData(shown->index(0, column), QString(151, QLatin1Char('x')), Qt::EditRole));
    // The earlier reason is still there in full: a refused text neither overwrites it nor is
    // stored cut to length.
    EXPECT_EQ(Column(1, "AuditComment"), QStringLiteral("货期有问题，请确认"));
}

TEST_F(OrderAuditForms, TheApprovalShowsItsOwnColumnsAndApprovesWithItsButton)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanAdd(true);
    dm->GlobalParams().SetSys2018(true);
    AddOrder(1, SoStateApprove);
    AddLine(11, 1, 100, 80);
    // Written before the form opens, as nothing reloads the lines afterwards; this 2 is the
    // quantity expected in red below.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET SellerAddQty = 2 WHERE id = 11"));
    test::OpenedForm<TfrmOrderAPROVE> form(*dm);
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.BitBtn1, nullptr);
    ASSERT_TRUE(form.btnSend);
    EXPECT_EQ(form.btnSend->text(), QStringLiteral("批准"));
    EXPECT_GE(form.listRows()->columnOf(QStringLiteral("Audit1_Name")), 0);
    ui::PagedQueryModel* lines = form.detailModel();
    EXPECT_GE(lines->columnOf(QStringLiteral("ItemUnitCost")), 0);
    EXPECT_EQ(Color(form.detailGrid(), lines, 0, "SellerAddQty"), QColor(Qt::red));

    // No tick is set first because the order was added ticked.
    form.btnSendClick();
    EXPECT_EQ(State(1), SoStateApproved);
    // Approving clears the tick, so the order does not carry it into its next state.
    EXPECT_EQ(Column(1, "opState"), SoUnticked);
}

TEST_F(OrderAuditForms, WithoutTheEditRightTheHeldListOnlyShows)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    AddOrder(1, SoStatePriceHeld);
    AddLine(11, 1, 10, 80);
    test::OpenedForm<TfrmOrder_Ctrl> form(*dm);
    ASSERT_EQ(form.rowCount(), 1);
    ASSERT_TRUE(form.BitBtn1);
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("同意订单内容"));
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    EXPECT_FALSE(form.BtnRetuen->isEnabled());
    EXPECT_FALSE(form.tickAllButton()->isEnabled());
    EXPECT_FALSE(form.edtSearch->isEnabled());
    EXPECT_GE(form.detailModel()->columnOf(QStringLiteral("ItemUnitCost")), 0);   // costs shown to whoever sees the list
    // Calling the handler directly bypasses the disabled button, so the handler itself has to
    // leave the order alone. The order starts ticked, so a missing tick cannot be the reason that
    // nothing happens.
    form.BitBtn1Click();
    EXPECT_EQ(State(1), SoStatePriceHeld);
}

TEST_F(OrderAuditForms, TheSearchBoxFindsAnOrderByItsCode)
{
    TARN_REQUIRE_DB();
    for (int id = 1; id <= 3; ++id)
        AddOrder(id, SoStateAudit);
    test::OpenedForm<TfrmOrderAudit> form(*dm);
    // Setting the text is enough to move the current row, and lower case finds the code too.
    form.edtSearch->setText(QStringLiteral("so0003"));
    EXPECT_EQ(form.keyOfRow(form.currentRow()).toInt(), 3);
    EXPECT_FALSE(form.FindOrder(QStringLiteral("XX")));
    // A failed search leaves the current row where it was, on order 3.
    EXPECT_EQ(form.keyOfRow(form.currentRow()).toInt(), 3);
}

TEST_F(OrderAuditForms, TheBelowCostQueryShowsAllLinesOfAnOrderTheLowOnesRed)
{
    TARN_REQUIRE_DB();
    const QDate today(2024, 5, 20);   // the session date
    AddOrder(1, SoStateApproved, "C01", "N", "", today.addDays(-3));
    AddLine(11, 1, 10, 80);
    AddLine(12, 1, 20, 80);
    AddLine(13, 1, 100, 80);
    // This order has a line below cost as well (10 against 80), so only its date, the session date
    // itself, keeps it out of the first result.
    AddOrder(2, SoStateApproved, "C01", "N", "", today);
    AddLine(21, 2, 10, 80);
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET CUSTOMER_CODE = 'C02', SalesAgentName = 'wang' WHERE ID = 2"));

    test::OpenedForm<TfrmCTLSOQRY> form(*dm);
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.keyOfRow(0).toInt(), 1);
    ui::PagedQueryModel* lines = form.detailModel();
    ASSERT_EQ(lines->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const bool low = lines->value(r, QStringLiteral("ID")).toInt() != 13;
        EXPECT_EQ(Color(form.detailGrid(), lines, r, "UNIT_PRICE").isValid(), low) << r;
        EXPECT_EQ(Color(form.detailGrid(), lines, r, "ItemUnitCost").isValid(), low) << r;
    }

    // A title click chooses the column searched and its label; an unlisted one goes back to the customer.
    form.Grid1TitleButtonClick(form.listRows()->columnOf(QStringLiteral("SalesAgentName")));
    EXPECT_EQ(form.SearchColumn(), QStringLiteral("SalesAgentName"));
    EXPECT_EQ(form.filterBar()->textCaption(), msg(QStringLiteral("frmSO_Order_Qry"), QStringLiteral("MSG07")));
    // COMMENT is not a searchable column. The fallback to the customer also matters further down,
    // where the text "C02" is matched against the column chosen here.
    form.Grid1TitleButtonClick(form.listRows()->columnOf(QStringLiteral("COMMENT")));
    EXPECT_EQ(form.SearchColumn(), QStringLiteral("CUSTOMER_CODE"));
    EXPECT_EQ(form.filterBar()->textCaption(), msg(QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG08")));

    // The session date itself comes in with a later end date; the text keeps to the customer code.
    form.filterBar()->setDateRange(today.addDays(-30), today.addDays(1));
    form.filterBar()->setText(QStringLiteral("C02"));
    // The widened range covers both orders, dated three days before the session date and on it, so
    // it is the text "C02" that leaves order 1 out.
    ASSERT_TRUE(form.runQuery());
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.keyOfRow(0).toInt(), 2);
}

TEST_F(OrderAuditForms, PurchasePricesOpenOnTheLinesItem)
{
    TARN_REQUIRE_DB();
    SetFlow("ABF");
    AddOrder(1, SoStateAudit, "C01", "N");
    AddLine(11, 1, 100, 80);
    FormRegistry registry;
    purchasing::RegisterQueryForms(registry);
    test::FakeShell shell(*dm, registry);
    // The data module gets a bare pointer to a local shell, and the form is opened in an inner
    // block so that it is gone before the shell is detached.
    dm->SetShell(&shell);
    {
        test::OpenedForm<TfrmOrderAudit> form(*dm);
        form.show();
        form.grid()->setCurrentSourceRow(form.rowOfKey(1));
        // The price form takes its item from the current order line, so a line has to be current
        // before N1Click.
        form.detailGrid()->setCurrentSourceRow(0);
        form.N1Click();
        auto* prices = qobject_cast<purchasing::TfrmItemPoPrice*>(
            shell.FormInstance(QString::fromLatin1(purchasing::TfrmItemPoPrice::ClassName)));
        // The cast gives null both when no such form was opened and when it is of another class.
        ASSERT_TRUE(prices);
        EXPECT_EQ(prices->edtInput->text(), QStringLiteral("P-11"));
        EXPECT_EQ(prices->OrderKind, QStringLiteral("PO"));
        prices->close();
    }
    // Detached before the shell goes out of scope, or the data module would keep a pointer to a
    // destroyed object.
    dm->SetShell(nullptr);
}

} // namespace
