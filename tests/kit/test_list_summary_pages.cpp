// The list base's summary pages and a page of the form's own among its result tabs, on the
// example's stock-in documents: the documents found, their quantity per item summed on a page,
// and a "chart" (a label) drawn from that page.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;

namespace {

// Runs a list form with a summary grid and a label drawn from that grid's rows, both on the worker
// and at once. The constructor adds the pages, totalsAbove gives the summary its SQL and lower
// bound, and query starts the run and waits for it. The drawing callback then reads the summary's
// rows into the label. A summary's SQL has to be set before the run that should read it. The last
// test uses a plain list form to check which column its detail follows.
class DocsWithItemTotals : public ui::ListForm {
public:
    DocsWithItemTotals(TdmUpdata& dm, bool background) : ui::ListForm(FormContextOf(dm))
    {
        setBackgroundQuery(background);
        setColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"))});
        setListQuery(QStringLiteral("SELECT ID, INV_DOC_CODE FROM inv_material_transactions_main"), {},
                     QStringLiteral("ID"));
        // The page is added without SQL; the returned grid is the handle by which later calls name
        // this summary, to set its query, read its rows or show it.
        totals = addSummaryPage(QStringLiteral("单据"), QStringLiteral("gridTotals"), QStringLiteral("物料汇总"),
                                {ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                                 ui::GridColumn::number(QStringLiteral("qty"), QStringLiteral("数量"))});
        chart = new QLabel(this);
        // The label's text tells three cases apart: -1 when there is no data set, 0 for an empty
        // one, otherwise the number of rows.
        addResultWidget(chart, QString(), QStringLiteral("图形"), [this] {
            ++draws;
            const db::DataSet* rows = summaryRows(totals);
            chart->setText(QString::number(rows ? rows->rowCount() : -1));
        });
    }
    void totalsAbove(double least)
    {
        // The bound applies to the sum, hence HAVING. The items total 3, 4 and 3, so 0 keeps all
        // three and 3.5 keeps only M-2. The order by code lets tests address rows by index.
        setSummaryQuery(totals,
                        QStringLiteral("SELECT ITEM_CODE, SUM(Trans_QUANTITY) AS qty FROM inv_material_transactions_Detail "
                                       "GROUP BY ITEM_CODE HAVING SUM(Trans_QUANTITY) > ? ORDER BY ITEM_CODE"),
                        {least});
    }
    bool query()
    {
        if (!runQuery())
            return false;
        // A background run may still be reading when runQuery returns, so its end is awaited
        // before rows are looked at; the other mode needs no wait.
        return !backgroundQuery() || longRun().wait();
    }

    ui::GridView* totals = nullptr;
    QLabel* chart = nullptr;
    // Counts the callback's runs, so a redraw can be noticed even when the text stays the same.
    int draws = 0;
};

class ListSummaryPages : public test::KitDocuments {};

// Documents 1..3 hold items M-1 (x3, qty 1 each), M-2 (x2, qty 2 each) and M-3 (once, qty 3).
TEST_F(ListSummaryPages, TheSummariesAreReadWithTheListOnTheWorkerOrAtOnce)
{
    TARN_REQUIRE_DB();
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "background" : "paged");
        test::OpenedForm<DocsWithItemTotals> list(*dm, background);
        list.totalsAbove(0);
        ASSERT_TRUE(list.query());
        EXPECT_EQ(list.rowCount(), 3);
        const db::DataSet* rows = list.summaryRows(list.totals);
        ASSERT_EQ(rows->rowCount(), 3);
        EXPECT_EQ(rows->value(0, QStringLiteral("ITEM_CODE")).toString(), QStringLiteral("M-1"));
        // Row 1 is M-2: two lines of quantity 2 each.
        EXPECT_DOUBLE_EQ(rows->value(1, QStringLiteral("qty")).toDouble(), 4.0);
        EXPECT_EQ(list.totals->currentSourceRow(), 0);
        EXPECT_EQ(list.chart->text(), QStringLiteral("3")) << "the page of the form's own is drawn after the query";

        // A query with other values reads the page again.
        list.totalsAbove(3.5);
        ASSERT_TRUE(list.query());
        EXPECT_EQ(list.summaryRows(list.totals)->rowCount(), 1);
        EXPECT_EQ(list.chart->text(), QStringLiteral("1"));
    }
}

TEST_F(ListSummaryPages, ExportTakesTheSummaryShownAndIsOffOnTheFormsOwnPage)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<DocsWithItemTotals> list(*dm, true);
    list.totalsAbove(0);
    ASSERT_TRUE(list.query());
    list.showResultPage(list.totals);
    EXPECT_EQ(list.shownGrid(), list.totals);
    EXPECT_TRUE(list.exportButton()->isEnabled());
    list.exportList();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().model->rowCount(), 3);

    // The count is taken just before turning the page, so the check does not depend on how often
    // the query itself drew.
    const int draws = list.draws;
    list.showResultPage(list.chart);
    EXPECT_EQ(list.draws, draws + 1) << "drawn again when turned to";
    EXPECT_FALSE(list.exportButton()->isEnabled());
    EXPECT_FALSE(list.printButton()->isEnabled());
    list.showResultPage(list.grid());
    EXPECT_TRUE(list.exportButton()->isEnabled());
}

TEST_F(ListSummaryPages, ASummaryThatFailsStaysEmptyAndOneReadAgainFollowsItsNewValues)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<DocsWithItemTotals> list(*dm, true);
    // This replaces the summary's SQL with one the database rejects. The run still succeeds, and
    // the label's 0 rather than -1 shows that an empty data set is left.
    list.setSummaryQuery(list.totals, QStringLiteral("SELECT no_such_column FROM inv_material_transactions_Detail"), {});
    ASSERT_TRUE(list.query());
    EXPECT_EQ(list.rowCount(), 3) << "the list stands without its summary";
    EXPECT_EQ(list.summaryRows(list.totals)->rowCount(), 0);
    EXPECT_EQ(list.chart->text(), QStringLiteral("0"));

    // Read again on the window's connection alone (a page that follows a row of another).
    list.totalsAbove(3.5);
    // Only the summary is read here, without runQuery; the list keeps the three rows of the
    // earlier run.
    ASSERT_TRUE(list.readSummaryNow(list.totals));
    EXPECT_EQ(list.summaryRows(list.totals)->rowCount(), 1);
    EXPECT_EQ(list.rowCount(), 3);
}

// A list keyed by its row numbers (documents newest first) whose detail follows another column.
TEST_F(ListSummaryPages, TheDetailFollowsTheColumnItIsGiven)
{
    TARN_REQUIRE_DB();
    // A form is a QObject and can be neither copied nor moved, so the lambda returns it as a
    // temporary that is constructed directly in its place.
    ui::ListForm list = test::BuiltInOpening(*dm, [this] { return ui::ListForm(FormContextOf(*dm)); });
    list.setColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"))});
    list.setListQuery(QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY INV_DOC_CODE DESC) AS RN, ID, INV_DOC_CODE "
                                     "FROM inv_material_transactions_main"),
                      {}, QStringLiteral("RN"));
    // The key RN is only a position: the newest document, IN240503, has RN 1 but ID 3. Bound to
    // the key, the detail would read document 1 and its single line instead of three.
    list.setDetailParameter(QStringLiteral("ID"));
    list.setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))},
                   QStringLiteral("SELECT id, ITEM_CODE FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                   QStringLiteral("id"));
    list.setBackgroundQuery(true);
    ASSERT_TRUE(list.runQuery());
    ASSERT_TRUE(list.longRun().wait());
    EXPECT_EQ(list.valueOfRow(0, QStringLiteral("INV_DOC_CODE")).toString(), QStringLiteral("IN240503"));
    EXPECT_EQ(list.detailModel()->rowCount(), 3) << "document 3, not the document keyed 1";
    // Row 2 has RN 3 but is document 1, which holds only M-1; following the key would give the
    // three lines of document 3.
    list.grid()->setCurrentSourceRow(2);
    EXPECT_EQ(list.detailModel()->rowCount(), 1);
}

} // namespace
