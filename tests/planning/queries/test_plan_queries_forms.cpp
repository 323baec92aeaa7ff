// The planners' query forms offscreen on both databases: the order queries' empty start, search
// columns and hints, printing and designing through the print control, the lines' receipts and
// export; the work-order query's tabs, chart, totals and export titles; the operation and
// component queries with their search columns and export titles.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "QueriesFixture.h"
#include "planning/PlanningForms.h"
#include "planning/queries/TfrmPlan_MoQry.h"
#include "planning/queries/TfrmPlan_SOqry.h"
#include "planning/queries/TfrmPlan_WipSubItemQry.h"
#include "planning/queries/TfrmPlan_Wipqry.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

using namespace tarn;
using namespace tarn::planning;

namespace {

// Opens the query forms offscreen against seeded rows and calls their click handlers directly, as
// a user's clicks would. A FakeShell stands in for the main window and records prints, designs,
// exports and created forms, which the tests then inspect. Rows must be seeded before the form is
// opened or searched. The run is set to 7 in SetUp, so orders in state 2 are listed only if they
// belong to it.
class PlanQueryForms : public test::PlanQueriesTest {
protected:
    void SetUp() override
    {
        // The base may skip the test, and a skip does not end this function by itself; without the
        // return the code below would go on to use dm.
        PlanQueriesTest::SetUp();
        if (IsSkipped())
            return;
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        // The order queries take their run from here; the seeds in orders() rely on the same
        // number.
        dm->GlobalParams().SetMrpMainID(7);
    }
    void TearDown() override
    {
        // The pointer is withdrawn before the shell is destroyed, so that dm never holds a
        // dangling one. The check on dm covers a skipped test, for which TearDown still runs.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        PlanQueriesTest::TearDown();
    }
    static QStringList column(const ui::PagedQueryModel& rows, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, field).toString();
        return out;
    }
    // Reads one field of the form's main list in the order shown.
    static QStringList values(ui::ListForm& form, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < form.rowCount(); ++r)
            out << form.valueOfRow(r, field).toString();
        return out;
    }
    // Seeds three orders of which 1 and 3 are listed: the first in state 5 from another run, the
    // third in state 3 from run 7. Their flags are Y and N, which decide the subcontract template.
    // Item M-1 is on a line of both, so a search for it gives two rows.
    void orders(const QString& headers, const QString& lines)
    {
        header(headers, 1, QStringLiteral("V1"), QStringLiteral("5"), 3, inPeriod, QStringLiteral("Y"));
        header(headers, 2, QStringLiteral("V2"), QStringLiteral("2"), 6, inPeriod);   // an earlier run's
        header(headers, 3, QStringLiteral("V3"), QStringLiteral("3"), 7, inPeriod, QStringLiteral("N"));
        orderLine(lines, 11, 1, QStringLiteral("M-1"));
        orderLine(lines, 12, 1, QStringLiteral("M-2"));
        orderLine(lines, 31, 3, QStringLiteral("M-1"));
    }
    // Declared before the shell built from it, so it is destroyed after it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

// Follows one session on the purchase form: opening, a refused print, the first search, output,
// then a change of search column. The steps depend on each other, since the print needs the list
// and the item search keeps the period.
TEST_F(PlanQueryForms, PurchaseQueryListsOnSearchWithLinesReceiptsPrintAndExport)
{
    TARN_REQUIRE_DB();
    orders(QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("PO_LINE_ALL"));
    stockLine(1, QStringLiteral("I"), QStringLiteral("PO"), 101, 11, 4);
    test::OpenedForm<TfrmPlan_Poqry> form(*dm);
    EXPECT_EQ(form.rowCount(), 0);   // empty until the first "查询"
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(form.DateTimePicker2->date(), today.addDays(1));
    EXPECT_EQ(form.lblCap->text(), msg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG06")));

    // Printing with no order says so.
    form.btnPrintClick();
    // The message belongs to frmPO_Firm, whose texts this form shares.
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
    EXPECT_TRUE(shell->prints.empty());

    form.BitBtn1Click();
    ASSERT_EQ(values(form, QStringLiteral("ID")), QStringList({"1", "3"}));
    EXPECT_EQ(column(*form.detailModel(), QStringLiteral("id")), QStringList({"11", "12"}));
    EXPECT_EQ(column(*form.subDetailModel(), QStringLiteral("id")), QStringList({"101"}));

    form.btnPrintClick();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("Po_caigoudingdan_tax.rmf"));
    EXPECT_EQ(shell->prints[0].rows, 2);
    form.SpeedButton1Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].model->rowCount(), 2);

    // Search columns from the titles; an item column lists the matching lines.
    form.Grid4TitleButtonClick(QStringLiteral("QUANTITY_COMMITTED"));
    // A title need not be searchable itself: QUANTITY_COMMITTED leads to the item code, and the
    // caption names that column.
    EXPECT_EQ(form.SearchColumn(), QStringLiteral("ITEM_CODE"));
    EXPECT_EQ(form.lblCap->text(), msg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG12")));
    form.edtInput->setText(QStringLiteral("m-1"));
    form.BitBtn1Click();
    EXPECT_EQ(values(form, QStringLiteral("LINE_ID")), QStringList({"11", "31"}));
    form.Grid1TitleButtonClick(QStringLiteral("STATUS_CODE"));
    EXPECT_EQ(form.lblCap->text(), msg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG09")));
    // The hint explaining the state codes shows only while the current cell is in the state
    // column; moving to another column must clear it.
    form.Grid1CellChanged(QStringLiteral("STATUS_CODE"));
    EXPECT_EQ(form.grid()->toolTip(), msg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG05")));
    form.Grid1CellChanged(QStringLiteral("PO_CODE"));
    EXPECT_TRUE(form.grid()->toolTip().isEmpty());
}

// The right is read when the form is built, so each combination of user and right needs a new
// form. Either condition is enough: the print right or the user name Admin.
TEST_F(PlanQueryForms, ReportDesignNeedsThePrintRightOrAdmin)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanPrint(false);
    dm->GlobalParams().SetUserName(QStringLiteral("zhangsan"));
    EXPECT_FALSE(TfrmPlan_Poqry(*dm).btnPrnDesign->isEnabled());
    dm->GlobalParams().SetUserName(QStringLiteral("Admin"));
    EXPECT_TRUE(TfrmPlan_Poqry(*dm).btnPrnDesign->isEnabled());
    dm->GlobalParams().SetUserName(QStringLiteral("zhangsan"));
    dm->GlobalParams().SetCanPrint(true);
    test::OpenedForm<TfrmPlan_Poqry> form(*dm);
    EXPECT_TRUE(form.btnPrnDesign->isEnabled());
    form.btnPrnDesignClick();
    ASSERT_EQ(shell->designs.size(), 1u);
    EXPECT_EQ(shell->designs[0].name, QStringLiteral("Po_caigoudingdan_tax.rmf"));
}

// The template follows the flag of the current order when printing, but the user's answer when
// designing.
TEST_F(PlanQueryForms, SubcontractQueryPrintsTheTemplateOfItsTaxFlag)
{
    TARN_REQUIRE_DB();
    orders(QStringLiteral("SC_HEADERS_ALL"), QStringLiteral("SC_LINE_ALL"));
    // Gives the two lines of order 1 different states, so the detail list is seen to show the
    // state of each line.
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '4' WHERE id = 12"));
    stockLine(1, QStringLiteral("I"), QStringLiteral("SC"), 101, 11, 4);
    // A purchase receipt for the same line number 11, which must not appear among the subcontract
    // receipts.
    stockLine(2, QStringLiteral("I"), QStringLiteral("PO"), 102, 11, 4);
    test::OpenedForm<TfrmPlan_SOqry> form(*dm);
    form.BitBtn1Click();
    ASSERT_EQ(values(form, QStringLiteral("ID")), QStringList({"1", "3"}));
    EXPECT_EQ(column(*form.detailModel(), QStringLiteral("CUR_STATE")), QStringList({"NEW", "4"}));
    EXPECT_EQ(column(*form.subDetailModel(), QStringLiteral("id")), QStringList({"101"}));

    form.btnPrintClick();   // 'Y': the plain template
    // Row 1 is order 3 with flag N; without the move both prints would use the template of order
    // 1.
    form.grid()->setCurrentIndex(form.grid()->model()->index(1, 0));
    form.btnPrintClick();   // 'N': the taxed one
    ASSERT_EQ(shell->prints.size(), 2u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("Sc_waixiedingdan.rmf"));
    EXPECT_EQ(shell->prints[0].detailRows, 2);
    EXPECT_EQ(shell->prints[1].name, QStringLiteral("Sc_waixiedingdan_tax.rmf"));

    // Yes opens the taxed template and no the plain one. The current order still has flag N, so
    // the second design shows that the flag is not consulted.
    op.answerConfirm(true);
    form.btnPrnDesignClick();
    op.answerConfirm(false);
    form.btnPrnDesignClick();
    ASSERT_EQ(shell->designs.size(), 2u);
    EXPECT_EQ(shell->designs[0].name, QStringLiteral("Sc_waixiedingdan_tax.rmf"));
    EXPECT_EQ(shell->designs[1].name, QStringLiteral("Sc_waixiedingdan.rmf"));

    form.Grid1CellChanged(QStringLiteral("STATUS_CODE"));
    EXPECT_EQ(form.grid()->toolTip(), msg(QStringLiteral("frmPlan_SOqry"), QStringLiteral("MSG06")));
}

// The seeds serve all pages of the form at once: order 1 in state 5 carries the operations,
// components and tickets, order 2 in state 4 has none, and order 3 in state 8 must stay out.
TEST_F(PlanQueryForms, WipQueryTabsChartTotalsAndExports)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("P-1"));
    item(9, QStringLiteral("M-9"), 2);
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE) VALUES (1, 'SO1', 'C1')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_CODE, REQUESTED_DATE_CUR) VALUES "
                            "(11, 1, 'P-1', ?), (12, 1, 'P-1', ?)"),
             {inPeriod, inPeriod});
    workOrder(1, QStringLiteral("5"), 1, 10, 0, QDateTime(), QStringLiteral("P-1"), 11);
    workOrder(2, QStringLiteral("4"), 1, 10, 0, QDateTime(), QStringLiteral("Q-2"), 12);
    workOrder(3, QStringLiteral("8"), 1, 10, 0, QDateTime(), QStringLiteral("P-1"), 12);
    // Inserted out of sequence, so the chart has to sort by planned start: T1, T2, T3.
    operation(13, 1, QStringLiteral("T3"), inPeriod.addDays(2), 5, 1, 1);
    operation(11, 1, QStringLiteral("T1"), inPeriod, 9, 1, 0);
    operation(12, 1, QStringLiteral("T2"), inPeriod.addDays(1), 8, 0, 0);
    component(1, 1, 9, QStringLiteral("M-9"), 5, 5, 0);     // 5 x 2 = 10
    // The two rates add up to 0.75. Order 1 has received nothing, so no share is taken off the
    // quantity of 4.
    ticket(1, 11, 4, 10, 0.5, 0.25);                         // 4 x 0.75 = 3
    ticket(2, 12, 1, 10, 0.5, 0.25);                         // 0.75

    test::OpenedForm<TfrmPlan_Wipqry> form(*dm);
    EXPECT_EQ(form.DateTimePicker2->date(), today.addDays(10));
    EXPECT_EQ(form.resultPages()->currentWidget(), form.grid());
    // This form fills its list on opening, unlike the order queries, which wait for a search.
    EXPECT_EQ(values(form, QStringLiteral("ID")), QStringList({"1", "2"}));
    EXPECT_EQ(form.resultRows()->rowCount(), 1);   // the line of the order in '5'
    EXPECT_FALSE(form.dbbwipState->isEnabled());
    EXPECT_EQ(form.dbbwipState->currentText(), QStringLiteral("5"));

    // The current order's operations by planned start, and the chart of them.
    EXPECT_EQ(form.chartCategories(), QStringList({"1 工序T1", "2 工序T2", "3 工序T3"}));
    EXPECT_EQ(form.chartPassed(), QList<double>({9, 8, 5}));
    // Rejects are the sum of both kinds, so T3 shows 1 + 1 = 2.
    EXPECT_EQ(form.chartRejects(), QList<double>({1, 0, 2}));
    // Another order's chart replaces it.
    form.grid()->setCurrentSourceRow(1);
    // Order 2 has no operations, so its chart has no categories. Two axes and one series must
    // remain: more would mean that those of the previous order were left behind.
    EXPECT_TRUE(form.chartCategories().isEmpty());
    EXPECT_EQ(form.DBChart1->chart()->axes().size(), 2);
    EXPECT_EQ(form.DBChart1->chart()->series().size(), 1);

    // Searching by the order code lists every order in production, whatever the text.
    form.Grid7TitleButtonClick(QStringLiteral("ORDER_CODE"));
    EXPECT_EQ(form.lbl_Serch->text(), msg(QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG02")));
    form.edtInput->setText(QStringLiteral("nothing like it"));
    form.btnSerchClick();
    EXPECT_EQ(form.rowCount(), 2);
    form.Grid2TitleButtonClick(QStringLiteral("POR"));
    // POR has no search of its own and leads to the product code, where the text counts again:
    // "q-" finds Q-2 of order 2.
    EXPECT_EQ(form.SearchColumn(), QStringLiteral("INV_ITEN_CODE"));
    form.edtInput->setText(QStringLiteral("q-"));
    form.btnSerchClick();
    EXPECT_EQ(values(form, QStringLiteral("ID")), QStringList({"2"}));
    form.Grid2CellChanged(QStringLiteral("CUR_State"));
    EXPECT_EQ(form.grid()->toolTip(), msg(QStringLiteral("frmWip_Query"), QStringLiteral("MSG01")));

    // The value summary and its footers.
    ASSERT_EQ(form.grdWipAll->model()->rowCount(), 1);
    // The footers are right-aligned to ten characters: 5 x 2 = 10.00 for the components and 3 +
    // 0.75 = 3.75 for the work.
    form.ShowWipTotals();
    EXPECT_EQ(form.grdWipAll->totalTexts().value(5), QStringLiteral("     10.00"));
    EXPECT_EQ(form.grdWipAll->totalTexts().value(6), QStringLiteral("      3.75"));

    form.BitBtn2Click();
    // The export takes the page in front, so the same button gives the work orders first and the
    // value summary after the switch.
    form.showResultPage(form.grdWipAll);
    form.BitBtn2Click();
    ASSERT_EQ(shell->exports.size(), 2u);
    // The start of the period is left blank in this title and only its end is printed; the summary
    // has a fixed title without dates.
    EXPECT_EQ(shell->exports[0].title, msg(QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG01")) + QStringLiteral("(  -- ")
                                           + today.addDays(10).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(")"));
    EXPECT_EQ(shell->exports[1].title, QStringLiteral("在制任务令信息"));
}

// Both forms share one shell, so its list of exports runs on from the first form to the second.
TEST_F(PlanQueryForms, OperationAndComponentQueriesSearchAndExport)
{
    TARN_REQUIRE_DB();
    workOrder(1, QStringLiteral("NEW"));
    workOrder(2, QStringLiteral("6"));
    operation(11, 1, QStringLiteral("CUT"), inPeriod);
    operation(21, 2, QStringLiteral("WELD"), inPeriod.addSecs(60));
    component(1, 1, 9, QStringLiteral("XB-1"), 10, 10);
    component(2, 2, 9, QStringLiteral("M-2"), 10, 12);
    const QString from = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = today.toString(QStringLiteral("yyyy-MM-dd"));

    test::OpenedForm<TfrmPlan_MoQry> mo(*dm);
    EXPECT_EQ(values(mo, QStringLiteral("ID")), QStringList({"11", "21"}));
    // No title was clicked yet, so the text is looked for in the order code, and "wo2" finds the
    // operation of work order 2.
    mo.edtInput->setText(QStringLiteral("wo2"));   // WIP_CODE first
    mo.BitBtn1Click();
    EXPECT_EQ(values(mo, QStringLiteral("ID")), QStringList({"21"}));
    mo.Grid2TitleButtonClick(QStringLiteral("TechNAME"));
    EXPECT_EQ(mo.lblCap->text(), msg(QStringLiteral("frmPlan_MoQry"), QStringLiteral("MSG12")));
    mo.edtInput->setText(QStringLiteral("cut"));
    mo.BitBtn1Click();
    EXPECT_EQ(values(mo, QStringLiteral("ID")), QStringList({"11"}));
    mo.BitBtn2Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].title,
              msg(QStringLiteral("frmPlan_MoQry"), QStringLiteral("MSG08")) + QStringLiteral("  ") + from + QStringLiteral(" -- ") + to);

    test::OpenedForm<TfrmPlan_WipSubItemQry> sub(*dm);
    EXPECT_EQ(values(sub, QStringLiteral("ID")), QStringList({"1", "2"}));
    // Only component 2, allotted 12 of 10, counts as a change; the main list shows both.
    EXPECT_EQ(sub.resultRows()->rowCount(), 1);
    sub.Grid1TitleButtonClick(QStringLiteral("subItemCode"));
    // The caption text comes from the messages of frmPlan_MoQry, not from a set of this form's
    // own.
    EXPECT_EQ(sub.lblCap->text(), msg(QStringLiteral("frmPlan_MoQry"), QStringLiteral("MSG15")));
    sub.edtInput->setText(QStringLiteral("b-"));
    sub.BitBtn1Click();
    EXPECT_EQ(values(sub, QStringLiteral("ID")), QStringList({"1"}));
    // One search refills both lists: XB-1 matches but has no change, so the second list becomes
    // empty.
    EXPECT_EQ(sub.resultRows()->rowCount(), 0);
    sub.BitBtn2Click();
    sub.showResultPage(sub.Grid2);
    sub.BitBtn2Click();
    ASSERT_EQ(shell->exports.size(), 3u);
    // Index 0 is still the export of the operation form above. The two pages of this form differ
    // in the message that opens the title, not in the period.
    EXPECT_EQ(shell->exports[1].title, msg(QStringLiteral("frmPlan_WipSubItemQry"), QStringLiteral("MSG03")) + QStringLiteral("  ")
                                           + from + QStringLiteral(" -- ") + to);
    EXPECT_EQ(shell->exports[2].title, msg(QStringLiteral("frmPlan_WipSubItemQry"), QStringLiteral("MSG04")) + QStringLiteral("  ")
                                           + from + QStringLiteral(" -- ") + to);
}

// Depends on RegisterForms in SetUp, which ties the menu codes to the forms. The count of 5 shows
// that each code created a form of its own.
TEST_F(PlanQueryForms, EveryQueryOpensByItsMenuCode)
{
    TARN_REQUIRE_DB();
    for (const char* code : {"PNPOQRY", "PNSCQRY", "PNWIPQRY", "PNWORKQRY", "PNPLDQRY"})
        EXPECT_TRUE(shell->OpenFunction(QString::fromLatin1(code), QString())) << code;
    EXPECT_EQ(shell->created, 5);
}

} // namespace
