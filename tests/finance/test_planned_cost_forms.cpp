// The planned and standard cost window and the three cost queries driven offscreen: rights,
// the method fixed by its parameter, refused factors, both runs on the worker, the searches
// and the composition tree of a sales-order line.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/costs/CostQueryForms.h"
#include "finance/costs/TfrmInvPdtItemPrice.h"
#include "platform/db/Dialect.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;

namespace {

// Drives the cost windows through the handlers behind their buttons and compares what they show
// with hand-worked figures, or with what a run left in the tables. The fixture seeds two purchased
// items and one receipt, and the tests add the orders, deliveries and rights they need. Settings
// and rows a window reads while opening go in before its form is built. Messages and confirmations
// pass through op, so an answer has to be queued before the click that asks for it. A run works in
// the background, so its results are read after wait() returns.
class PlannedCostForms : public test::FinanceTest {
protected:
    void SetUp() override
    {
        // The base SetUp may skip the test, but a skip there ends just that function, so the check
        // after it keeps the inserts from running without a database.
        FinanceTest::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, NAME, ITEM_SOURCE_TYPE, DESCRIPTION) VALUES "
                                "(1, 'BUY-1', 'bolt', 'PO', 'steel'), (2, 'BUY-2', 'nut', 'PO', 'brass')"));
        // The one receipt is of BUY-1, 10 pieces at 2 in February 2024. BUY-2 starts with no
        // receipt, which later lets the year of a receipt decide which item gets a standard cost.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "DOC_CREATED_DATE) VALUES (1, 'I', 'PO', '2024-02-20 10:00:00')"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                                "Price_Of_Unit_FIN_Notax, Price_Of_Unit_INV_Notax, VenUnitChgeRate) VALUES (1, 1, 1, 10, 2, 2, 1)"));
    }
};

TEST_F(PlannedCostForms, PlannedCostPagesRightsAndRun)
{
    // Has to be stored before the form is built, because the state of the method buttons is
    // checked straight after opening.
    c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = 1.2 WHERE id = 806001"));
    test::OpenedForm<finance::TfrmInvPdtItemPrice> form(*dm);
    ASSERT_EQ(form.pageCount(), 4);
    const char* const titles[] = {"计划成本查询", "计划成本计算", "标准成本查询", "标准成本计算"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.tabs()->tabText(i), QString::fromUtf8(titles[i]));
    EXPECT_EQ(form.currentPage(), form.plannedQuery);
    EXPECT_EQ(form.plannedQuery->rowCount(), 2);
    // isVisibleTo asks whether the button would show if the form did, so the check doesn't depend
    // on the form being on screen.
    EXPECT_FALSE(form.plannedQuery->btnOut->isVisibleTo(&form));
    // Parameter 1.2 rounds up to 2: only material x cost factor.
    EXPECT_TRUE(form.plannedRun->rbByFactor->isChecked());
    EXPECT_FALSE(form.plannedRun->rbFull->isEnabled());
    EXPECT_TRUE(form.plannedRun->rbQuarter->isChecked());

    // A title click changes the search column and its label.
    form.plannedQuery->Grid1TitleButtonClick(QStringLiteral("DESCRIPTION"));
    EXPECT_EQ(form.plannedQuery->lblSearch->text(), msg(QStringLiteral("frmInvPdtItemPrice"), QStringLiteral("MSG05")));
    // "bra" occurs in the description of BUY-2 (brass) but in no code or name, so the single row
    // proves that the title click really moved the search to DESCRIPTION.
    form.plannedQuery->edtSearch->setText(QStringLiteral("bra"));
    form.plannedQuery->BitBtn2Click();
    ASSERT_EQ(form.plannedQuery->rowCount(), 1);
    EXPECT_EQ(form.plannedQuery->valueOfRow(0, QStringLiteral("CODE")).toString(), QStringLiteral("BUY-2"));

    // A factor that is not a number is refused before any run starts: the handler returns false
    // and leaves its message.
    form.plannedRun->edtFactor->setText(QStringLiteral("abc"));
    EXPECT_FALSE(form.plannedRun->BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvPdtItemPrice"), QStringLiteral("MSG03")));
    form.plannedRun->edtFactor->setText(QStringLiteral("1.5"));
    ASSERT_TRUE(form.plannedRun->BitBtn1Click());
    ASSERT_TRUE(form.plannedRun->longRun().wait());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvPdtItemPrice"), QStringLiteral("MSG01")));
    // BUY-1 was received at 2, so its planned cost is 2 and its quotation is 2 x 1.5 = 3.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT INV_PRICE_UNIT FROM inv_items WHERE id = 1")), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SellPrice FROM inv_items WHERE id = 1")), 3);

    // Standard costs: asked first; the estimate of the minutes shows while it runs.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                            "DOC_CREATED_DATE) VALUES (2, 'I', 'PO', '2023-05-20 10:00:00')"));
    // Dated 2023, so this receipt falls in the year the standard costs are taken from, while the
    // one of BUY-1 in 2024 doesn't.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                            "Price_Of_Unit_FIN_Notax, Price_Of_Unit_INV_Notax, VenUnitChgeRate) VALUES (2, 2, 2, 10, 4, 4, 1)"));
    op.answerConfirm(false);
    EXPECT_FALSE(form.standardRun->BitBtn4Click());
    op.answerConfirm(true);
    ASSERT_TRUE(form.standardRun->BitBtn4Click());
    // Read before wait(), since the estimate is gone once the run has finished.
    EXPECT_EQ(form.standardRun->lblMinutes->text(), QStringLiteral("大约需要 1 分钟"));
    ASSERT_TRUE(form.standardRun->longRun().wait());
    // Pending events are handled first, so that a label cleared through the event queue is seen
    // empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.standardRun->lblMinutes->text().isEmpty());
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT stdMtrlPrice FROM inv_items_stdPrice WHERE ItemId = 2 AND year = 2023")), 4);
    // A second run asks whether to replace last year's rows; no changes nothing.
    op.answerConfirm(true);
    // Answers are used in the order queued: yes to starting the run, then no to replacing the rows
    // the first run wrote.
    op.answerConfirm(false);
    EXPECT_FALSE(form.standardRun->BitBtn4Click());

    EXPECT_FALSE(form.standardQuery->BitBtn5Click());
    EXPECT_EQ(op.lastText(), QStringLiteral("请输入物料编码"));
    form.standardQuery->edtItemCode->setText(QStringLiteral("BUY"));
    ASSERT_TRUE(form.standardQuery->BitBtn5Click());
    // "BUY" fits both codes, yet one row is expected, because BUY-2 alone has a receipt in 2023.
    // Its total is the material price of 4 with nothing added.
    ASSERT_EQ(form.standardQuery->rowCount(), 1);
    EXPECT_DOUBLE_EQ(form.standardQuery->valueOfRow(0, QStringLiteral("TotalPrice")).toDouble(), 4);
}

TEST_F(PlannedCostForms, WithoutRightsTheRunsAreClosed)
{
    // Adding is allowed and editing is not, which shows that the runs depend on the right to edit.
    dm->GlobalParams().SetCanEdit(false);
    dm->GlobalParams().SetCanAdd(true);
    test::OpenedForm<finance::TfrmInvPdtItemPrice> form(*dm);
    EXPECT_FALSE(form.plannedRun->BitBtn1->isEnabled());
    EXPECT_FALSE(form.standardRun->BitBtn4->isEnabled());
    EXPECT_TRUE(form.plannedQuery->btnOut->isVisibleTo(&form));
    // Calling the handler directly bypasses the disabled button, so the handler itself must
    // refuse. A run that got through would have priced BUY-1 at 2 instead of leaving it empty or
    // 0.
    EXPECT_FALSE(form.plannedRun->BitBtn1Click());
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT COALESCE(INV_PRICE_UNIT, 0) FROM inv_items WHERE id = 1")), 0);
}

TEST_F(PlannedCostForms, QueriesAskForACodeAndShowTheirFigures)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, UNIT_PRICE_NoTax) VALUES (11, 1, 1, 10)"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CREATION_DATE) "
                            "VALUES (5, 'O', 'SO', '2024-02-10 09:00:00')"));
    // SOURCE_LINE_ID 11 ties this delivery to the order line sold at 10. With a unit cost of 8 the
    // margin is (10 - 8) / 10 = 20 percent of the price; measured on the cost it would be 25.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, SOURCE_LINE_ID, "
                            "Price_Of_Unit_INV_Notax) VALUES (5, 5, 1, 100, 11, 8)"));
    test::OpenedForm<finance::TfrmCostOmQry> gain(*dm);
    // The period opens as a whole month, and 2024 is a leap year, so February ends on the 29th.
    EXPECT_EQ(gain.inputs.dtpFrom->date(), QDate(2024, 2, 1));
    EXPECT_EQ(gain.inputs.dtpTo->date(), QDate(2024, 2, 29));
    EXPECT_FALSE(gain.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmCostQry"), QStringLiteral("MSG_NoCode")));
    gain.inputs.edtItemCode->setText(QStringLiteral("BUY"));
    ASSERT_TRUE(gain.BitBtn1Click());
    ASSERT_EQ(gain.rowCount(), 1);
    EXPECT_DOUBLE_EQ(gain.valueOfRow(0, QStringLiteral("Margin")).toDouble(), 20);

    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, ITEM_ID, QTY_ACCEPT, ACT_ACCEPT_DATE, MaterialPrice) VALUES "
                            "(7, 1, 10, '2024-02-03 10:00:00', 30)"));
    test::OpenedForm<finance::TfrmCostItemQry> item(*dm);
    // Inserted after the form is open because the year of the row comes from the form's own
    // lastYear().
    c().exec(QStringLiteral("INSERT INTO inv_items_stdPrice (ItemId, year, stdMtrlPrice) VALUES (1, ?, 2.5)"), {item.lastYear()});
    EXPECT_FALSE(item.BitBtn1Click());
    item.inputs.edtItemCode->setText(QStringLiteral("BUY-1"));
    ASSERT_TRUE(item.BitBtn1Click());
    QCoreApplication::processEvents();
    ASSERT_EQ(item.rowCount(), 1);
    ASSERT_FALSE(item.standardRows().isEmpty());
    // The 10 accepted pieces at the standard price of 2.5 give 25 to compare with; the actual
    // material cost of 30 is 5 above that.
    EXPECT_DOUBLE_EQ(item.standardRows()[0].compared, 25);
    EXPECT_DOUBLE_EQ(item.standardRows()[0].difference(), 5);
}

// An order an older version left with no day, or (SQLite) with one kept as a text that names
// none ("12/20") or a day in another form ("2024-03-1", inside March as a text), lies in no
// period: neither listed nor offered as a customer of the period.
TEST_F(PlannedCostForms, SalesOrdersOfAPeriodLeaveOutAnOrderWhoseDayIsNoneOrAKeptText)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, SalesAgentName, DATE_ORDERED) VALUES "
                            "(1, 'SO-1', 'C1', 'Li', '2024-03-01 08:00:00'), (2, 'SO-2', 'C2', 'Wang', NULL), "
                            "(3, 'SO-3', 'C2', 'Wang', NULL), (4, 'SO-4', 'C2', 'Wang', NULL)"));
    // Orders 3 and 4 get their odd texts on SQLite alone; on the other database they keep NULL,
    // and the expected counts are the same.
    if (c().dialect().isSQLite()) {
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET DATE_ORDERED = '12/20' WHERE ID = 3"));
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET DATE_ORDERED = '2024-03-1' WHERE ID = 4"));
    }
    test::OpenedForm<finance::TfrmSoItemCost> form(*dm);
    form.orders->dtpFrom->setDate(QDate(2024, 3, 1));
    form.orders->dtpTo->setDate(QDate(2024, 3, 31));
    // Called after both dates are set, since the customers and salesmen offered are those of the
    // chosen period.
    form.orders->fillChoices();
    form.orders->BitBtn1Click();
    EXPECT_EQ(form.orders->rowCount(), 1);
    // SO-1 contributes one customer and one salesman, so 2 means each list has one further entry.
    // Offering C2 or Wang would make it 3.
    EXPECT_EQ(form.orders->cbCustomer->count(), 2);
    EXPECT_EQ(form.orders->cbSalesman->count(), 2);
}

TEST_F(PlannedCostForms, SalesOrderLineOpensItsCompositionTree)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, NAME, ITEM_SOURCE_TYPE, INV_PRICE_UNIT) VALUES "
                            "(5, 'PUMP', 'pump', 'WIP', 0), (6, 'SHAFT', 'shaft', 'PO', 3)"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, SalesAgentName, DATE_ORDERED) VALUES "
                            "(1, 'SO-1', 'C1', 'Li', '2024-03-01 08:00:00')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, SHIPPED_QUANTITY) VALUES "
                            "(11, 1, 5, 'PUMP', 50)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, INV_ITEM_ID, PLAN_POR, QTY_ACCEPT) VALUES (40, 5, 250, 200)"));
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY) VALUES (1, 40, 6, 1, 500)"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE) VALUES "
                            "(8, 'I', 'WIP'), (9, 'O', 'SO')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, SOURCE_LINE_ID, "
                            "intransLineID) VALUES (80, 8, 5, 200, 40, 0), (90, 9, 5, 50, 11, 80)"));
    test::OpenedForm<finance::TfrmSoItemCost> form(*dm);
    ASSERT_EQ(form.orders->rowCount(), 1);
    EXPECT_EQ(form.orders->cbCustomer->count(), 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(form.orders->detailModel()->rowCount(), 1);
    // The composition is opened for the current order line, so one is made current before the
    // click.
    form.orders->detailGrid()->setCurrentIndex(form.orders->detailGrid()->model()->index(0, 0));
    ASSERT_TRUE(form.btnComposeClick());
    EXPECT_EQ(form.currentPage(), form.tree);
    // The delivery's node is selected by the id of its detail row.
    ASSERT_TRUE(form.tree->selectNode(90));
    EXPECT_EQ(form.tree->treeData().producer().kind, QStringLiteral("WIP"));
    ASSERT_EQ(form.tree->treeData().components_.rowCount(), 1);
    // The work order needs 500 shafts for 250 planned pumps, 2 each, so the 50 delivered take 100.
    // Dividing by the 200 accepted would give 125. At 3 a shaft the money is 300.
    EXPECT_DOUBLE_EQ(form.tree->treeData().components_.value(0, QStringLiteral("StdQty")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(form.tree->treeData().components_.value(0, QStringLiteral("StdMoney")).toDouble(), 300);
}

} // namespace
