// The four query windows driven offscreen on both databases: what each shows after its query
// (read on the worker), the money and the output only with the advanced right, the charts drawn,
// the copies of orders sent back and the output of the page shown.
#include "OpenedForm.h"
#include "QueryFixture.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/queries/TfrmOmConsumerItemqry.h"
#include "sales/queries/TfrmOmConsumerOrderqry.h"
#include "sales/queries/TfrmPlanAuditNoEndSoQry_New.h"
#include "sales/queries/TfrmSo_NoSendQry_New.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

// Drives the query windows against a small set of orders and compares their grids, charts and
// outputs with sums worked out by hand. The usual path is to insert rows, open the form, start the
// query, call finish() and only then read results, because the rows arrive from a worker. Windows
// that query on opening need finish() straight after construction. Outputs are read back from
// shell->exports. Several tests share the rows of orders(), so changing a quantity, price or date
// there shifts the expected totals, bars and weeks in more than one of them.
class QueryForms : public test::QueryTest {
protected:
    // C1 orders P-1 and P-2 in two weeks, C2 orders P-1; one order of C1 was sent back.
    void orders()
    {
        // The three dates matter to the trends: 6 May 2024 is a Monday, 14 and 15 May lie in the
        // week after, so there are three days but only two weeks.
        order({.id = 1, .state = "4", .customer = "C1", .ordered = QDateTime(QDate(2024, 5, 6), QTime(0, 0))});
        // The one order flagged as sent back; the copies test needs its copies to show and those
        // of order 1 to stay hidden.
        order({.id = 2, .state = "5", .customer = "C1", .ordered = QDateTime(QDate(2024, 5, 14), QTime(0, 0)),
               .hadEdited = "Y"});
        order({.id = 3, .state = "4", .customer = "C2", .ordered = QDateTime(QDate(2024, 5, 15), QTime(0, 0))});
        // In money C1 has 2 x 5 + 3 x 5 + 1 x 40 = 65 and C2 has 6 x 5 = 30.
        line({.id = 10, .header = 1, .ordered = 2, .price = 5});
        line({.id = 20, .header = 2, .ordered = 3, .price = 5});
        line({.id = 21, .header = 2, .item = 12, .ordered = 1, .price = 40});
        // The only line partly shipped: 4 of its 6 are still open, which the open order query
        // shows, while the item query counts the full 6.
        line({.id = 30, .header = 3, .ordered = 6, .price = 5, .shipped = 2});
    }
    // A form with no query running passes at once; otherwise wait() must succeed. The ASSERT
    // leaves only this function, so after a failure the calling test still runs on.
    static void finish(ui::ListForm& form) { ASSERT_TRUE(!form.isRunning() || form.longRun().wait()); }
    // The captions of a grid's columns.
    static QStringList captions(const ui::GridView* grid)
    {
        QStringList out;
        // Asks the model under the grid, not the view, so a caption missing here means that the
        // column is not in the model at all, not merely hidden on screen.
        const QAbstractItemModel* model = grid->sourceModel();
        for (int col = 0; col < model->columnCount(); ++col)
            out << model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
    static int shownColumns(const ui::GridView* grid) { return grid->sourceModel()->columnCount(); }
};

TEST_F(QueryForms, TheOrderQueryShowsTotalsFirstAndDrawsTheDailyTrend)
{
    TARN_REQUIRE_DB();
    orders();
    test::OpenedForm<TfrmOmConsumerOrderqry> form(*dm);
    // The default period, 1 to 21 May, takes in all three orders, so the query below needs no
    // dates set.
    EXPECT_EQ(form.filterBar()->dateFrom(), QDate(2024, 5, 1));
    EXPECT_EQ(form.filterBar()->dateTo(), QDate(2024, 5, 21));
    EXPECT_EQ(form.resultPages()->currentWidget(), form.gridMoney);
    // isVisibleTo() tells whether the button would show once the form does, so the check doesn't
    // depend on the form being on screen.
    EXPECT_TRUE(form.btnOut->isVisibleTo(&form));

    form.filterBar()->queryButton()->click();
    finish(form);
    EXPECT_EQ(form.rowCount(), 3);
    const db::DataSet* totals = form.summaryRows(form.gridMoney);
    ASSERT_EQ(totals->rowCount(), 2);
    // The first row is C1 over both of its orders: 10 + 15 + 40.
    EXPECT_DOUBLE_EQ(totals->value(0, QStringLiteral("money")).toDouble(), 65.0);
    EXPECT_EQ(form.summaryRows(form.gridTrend)->rowCount(), 3);
    // The size is asserted first because first() must not be called on an empty list.
    ASSERT_EQ(form.chartTrend->chart()->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(form.chartTrend->chart()->series().first());
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->barSets().first()->count(), 3);
    // The bars count pieces, not money: 14 May has order 2 with 3 + 1 = 4.
    EXPECT_DOUBLE_EQ(bars->barSets().first()->at(1), 4.0);

    // The lines of the current order under it.
    form.grid()->setCurrentSourceRow(form.rowOfKey(2));
    EXPECT_EQ(form.detailModel()->rowCount(), 2);

    // One customer: the box's code.
    form.lkpcCustCodeEnter();
    EXPECT_GE(form.lkpcCustCode->findText(QStringLiteral("C2__客户C2")), 0);
    form.lkpcCustCode->setCurrentIndex(form.lkpcCustCode->findText(QStringLiteral("C2__客户C2")));
    form.BitBtn2Click();
    finish(form);
    // Only order 3 belongs to C2, so both the orders and the totals drop to one row.
    EXPECT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.summaryRows(form.gridMoney)->rowCount(), 1);

    // 输出 takes the page shown; off on the chart.
    form.btnOut->click();
    // The totals page is still the one shown, so the exported model has C2's single row.
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().model->rowCount(), 1);
    form.showResultPage(form.chartTrend);
    EXPECT_FALSE(form.btnOut->isEnabled());
}

TEST_F(QueryForms, TheTrendChartHasOneBarPerDay)
{
    TARN_REQUIRE_DB();
    // Two orders on one day at different times, and one of the same day a year before.
    order({.id = 1, .ordered = QDateTime(QDate(2024, 5, 6), QTime(9, 0))});
    order({.id = 2, .ordered = QDateTime(QDate(2024, 5, 6), QTime(15, 30))});
    order({.id = 3, .ordered = QDateTime(QDate(2023, 5, 6), QTime(10, 0))});
    line({.id = 10, .header = 1, .ordered = 2, .price = 5});
    line({.id = 20, .header = 2, .ordered = 3, .price = 5});
    line({.id = 30, .header = 3, .ordered = 1, .price = 5});
    test::OpenedForm<TfrmOmConsumerOrderqry> form(*dm);
    // The period has to reach back into 2023 to include order 3, and spanning two years is also
    // what puts the year in the day labels.
    form.filterBar()->setDateRange(QDate(2023, 5, 1), QDate(2024, 5, 21));
    form.BitBtn2Click();
    finish(form);
    EXPECT_EQ(form.summaryRows(form.gridTrend)->rowCount(), 3);   // the grid: a row per order time
    // value(0) gives a null pointer when the chart has no series, so the ASSERT below fails
    // cleanly instead of the test crashing.
    auto* bars = qobject_cast<QBarSeries*>(form.chartTrend->chart()->series().value(0));
    ASSERT_TRUE(bars);
    const QBarSet* set = bars->barSets().first();
    // The two orders of 6 May 2024 share a bar, 2 + 3 = 5, though the grid keeps them apart by
    // time; the same day of 2023 keeps its own bar of 1.
    ASSERT_EQ(set->count(), 2);
    EXPECT_DOUBLE_EQ(set->at(0), 1.0);
    EXPECT_DOUBLE_EQ(set->at(1), 5.0);
    auto* days = qobject_cast<QBarCategoryAxis*>(form.chartTrend->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->categories(), (QStringList{QStringLiteral("2023-05-06"), QStringLiteral("2024-05-06")}));

    // Within one year the day is enough.
    form.filterBar()->setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 21));
    form.BitBtn2Click();
    finish(form);
    // The axis is taken from the chart again, as the pointer from before the second query may no
    // longer be the one in use.
    days = qobject_cast<QBarCategoryAxis*>(form.chartTrend->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->categories(), QStringList{QStringLiteral("05-06")});
}

TEST_F(QueryForms, WithoutTheAdvancedRightTheMoneyAndTheOutputAreHidden)
{
    TARN_REQUIRE_DB();
    // Set before any form is opened, since each form is checked as it was built under the right in
    // force.
    dm->GlobalParams().SetCanAdd(false);
    orders();
    // From here on the name means the form and hides the fixture's orders(), so the rows have to
    // be inserted before this line.
    test::OpenedForm<TfrmOmConsumerOrderqry> orders(*dm);
    EXPECT_FALSE(orders.btnOut->isVisibleTo(&orders));
    EXPECT_FALSE(captions(orders.gridMoney).contains(QStringLiteral("金额")));
    EXPECT_FALSE(captions(orders.gridTrend).contains(QStringLiteral("金额")));
    EXPECT_FALSE(captions(orders.detailGrid()).contains(QStringLiteral("含税单价")));
    test::OpenedForm<TfrmOmConsumerItemqry> items(*dm);
    EXPECT_FALSE(items.btnOut->isVisibleTo(&items));
    EXPECT_FALSE(captions(items.gridMoney).contains(QStringLiteral("金额")));
    test::OpenedForm<TfrmPlanAuditNoEndSoQry_New> approved(*dm);
    finish(approved);   // the lines' grid gets its rows' model with the first rows
    EXPECT_FALSE(captions(approved.grid()).contains(QStringLiteral("含税单价")));

    dm->GlobalParams().SetCanAdd(true);
    // A new form is opened for the comparison; the earlier one, items, stays as it was built
    // without the right.
    test::OpenedForm<TfrmOmConsumerItemqry> withRight(*dm);
    EXPECT_TRUE(captions(withRight.gridMoney).contains(QStringLiteral("金额")));
    // Exactly one column more: the money is the only thing the right adds to this grid.
    EXPECT_EQ(shownColumns(withRight.gridMoney), shownColumns(items.gridMoney) + 1);
}

TEST_F(QueryForms, TheItemQueryFollowsTheTotalRowWithItsWeeklyTrend)
{
    TARN_REQUIRE_DB();
    orders();
    test::OpenedForm<TfrmOmConsumerItemqry> form(*dm);
    form.frmOmConsumerItemqryClick();
    finish(form);
    const db::DataSet* totals = form.summaryRows(form.gridMoney);
    ASSERT_EQ(totals->rowCount(), 3);   // C1 P-1, C1 P-2, C2 P-1
    // On the query: the first row's item over every customer (the box is blank).
    const db::DataSet* weeks = form.summaryRows(form.gridWeeks);
    // Oldest week first: order 1's 2 pieces of P-1 two weeks back, then orders 2 and 3 together.
    ASSERT_EQ(weeks->rowCount(), 2);
    EXPECT_EQ(weeks->value(0, QStringLiteral("intervule")).toInt(), 2);
    EXPECT_DOUBLE_EQ(weeks->value(1, QStringLiteral("Qty")).toDouble(), 9.0) << "C1's 3 and C2's 6 in the week before";
    auto* pie = qobject_cast<QPieSeries*>(form.chartItems->chart()->series().value(0));
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->count(), 2);

    // A move to C2's row: its customer only.
    form.gridMoney->setCurrentSourceRow(2);
    weeks = form.summaryRows(form.gridWeeks);
    ASSERT_EQ(weeks->rowCount(), 1);
    EXPECT_DOUBLE_EQ(weeks->value(0, QStringLiteral("Qty")).toDouble(), 6.0);
    form.showResultPage(form.chartWeeks);
    auto* bars = qobject_cast<QBarSeries*>(form.chartWeeks->chart()->series().value(0));
    ASSERT_TRUE(bars);
    // The weekly bars show money, unlike the pieces in the grid: 6 x 5 = 30.
    EXPECT_DOUBLE_EQ(bars->barSets().first()->at(0), 30.0);
}

TEST_F(QueryForms, CopiesShowOnlyForOrdersSentBack)
{
    TARN_REQUIRE_DB();
    orders();
    backCopy(1, 2, 20, "OLD-1", 4);
    backCopy(2, 2, 21, "OLD-2", 2);
    backCopy(3, 1, 10, "OLD-3", 2);   // a copy of an order never sent back
    test::OpenedForm<TfrmPlanAuditNoEndSoQry_New> form(*dm);
    finish(form);
    // One row per order line, 10, 20, 21 and 30, and not per order.
    ASSERT_EQ(form.rowCount(), 4);
    EXPECT_EQ(form.filterBar()->dateFrom(), QDate(2024, 4, 20));

    // Finds the row by the line's ID, so the test doesn't depend on the sort order. An ID that
    // isn't listed would leave the current row where it was.
    const auto showLine = [&form](int lineId) {
        for (int row = 0; row < form.rowCount(); ++row)
            if (form.valueOfRow(row, QStringLiteral("ID")).toInt() == lineId)
                form.grid()->setCurrentSourceRow(row);
    };
    showLine(20);
    ASSERT_EQ(form.detailModel()->rowCount(), 1);
    EXPECT_EQ(form.detailModel()->value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("OLD-1"));
    EXPECT_EQ(form.detailModel()->value(0, QStringLiteral("BackTime")).toDateTime(), QDateTime(QDate(2024, 5, 12), QTime(10, 0)));
    form.chkboxAll->setChecked(true);
    EXPECT_EQ(form.detailModel()->rowCount(), 2) << "every copy of the order";
    showLine(10);
    EXPECT_EQ(form.detailModel()->rowCount(), 0) << "never sent back: nothing, even for the whole order";
    form.chkboxAll->setChecked(false);
    EXPECT_EQ(form.detailModel()->rowCount(), 0);

    // A title click chooses the column searched and names it.
    form.Grid2TitleButtonClick(QStringLiteral("PURCHASE_ORDER_CODE"));
    EXPECT_EQ(form.filterBar()->textCaption(), msg("frmPO_InInfo", "MSG03"));
    form.filterBar()->setText(QStringLiteral("PO-3"));
    form.BtnRetuenClick();
    finish(form);
    EXPECT_EQ(form.rowCount(), 1);
    // The quantity can't be searched, so a click on its title falls back to the customer code and
    // its caption.
    form.Grid2TitleButtonClick(QStringLiteral("ORDER_QUANTITY"));
    EXPECT_EQ(form.searchColumn(), QStringLiteral("CUSTOMER_CODE"));
    EXPECT_EQ(form.filterBar()->textCaption(), msg("frmPO_InInfo", "MSG08"));
    form.exportButton()->click();
    ASSERT_EQ(shell->exports.size(), 1u);
}

TEST_F(QueryForms, TheOpenOrderQueryRunsOnOpeningAndOutputsTheDetailUnderItsTitle)
{
    TARN_REQUIRE_DB();
    orders();
    test::OpenedForm<TfrmSo_NoSendQry_New> form(*dm);
    finish(form);
    EXPECT_EQ(form.filterBar()->dateFrom(), QDate(2024, 5, 1));
    // One row per customer: C2's open quantity is 6 - 2 = 4, while the detail grid lists all four
    // lines.
    ASSERT_EQ(form.rowCount(), 2);
    EXPECT_DOUBLE_EQ(form.valueOfRow(1, QStringLiteral("qtyLine")).toDouble(), 4.0);
    EXPECT_EQ(form.summaryRows(form.gridDetail)->rowCount(), 4);

    form.lkpSellorEnter();
    EXPECT_GE(form.lkpSellor->findText(QStringLiteral("WANG")), 0);
    form.edtCstCode->setText(QStringLiteral("C2"));
    form.btnOK->click();
    finish(form);
    EXPECT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.summaryRows(form.gridDetail)->rowCount(), 1);

    // The page shown decides the title of the output: the detail has its own, the main grid takes
    // the window's.
    form.showResultPage(form.gridDetail);
    form.exportButton()->click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, msg("frmPo_NoSendQry", "MSG02"));
    form.showResultPage(form.grid());
    form.exportButton()->click();
    EXPECT_EQ(shell->exports.back().title, form.windowTitle());
}

TEST_F(QueryForms, EveryQueryIsRegisteredUnderItsMenuCode)
{
    TARN_REQUIRE_DB();
    // The code is streamed into the failure message, so a missing registration is named.
    for (const char* code : {"SOORDERQRYC", "SOORDERITMC", "SOADTITM", "SONOSNDQRY"})
        EXPECT_TRUE(forms.Find(QString::fromLatin1(code))) << code;
}

} // namespace
