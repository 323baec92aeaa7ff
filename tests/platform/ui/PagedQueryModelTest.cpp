// The paged list model on both databases: a long list opens with one page, the rest comes
// page by page as the grid scrolls, sorted pages follow each other without gaps or repeats,
// and no statement stays open on the connection between pages.
#include "GridKitFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <optional>

using namespace tarn;
using test::GridKitTest;
using ui::GridColumn;
using ui::PagedQueryModel;

namespace {

const QString AllRows = QStringLiteral("SELECT ID, CODE, NAME, QTY, GRP, MADE FROM kit_rows");

QList<GridColumn> Columns()
{
    return {GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
            GridColumn::text(QStringLiteral("QTY"), QStringLiteral("数量")),
            GridColumn::text(QStringLiteral("GRP"), QStringLiteral("组")),
            GridColumn::dateTime(QStringLiteral("MADE"), QStringLiteral("日期"))};
}

void FetchByPages(PagedQueryModel& m)
{
    while (m.canFetchMore())
        m.fetchMore();
}

// The model over every row of kit_rows in pages of `pageSize`.
void OpenAllRows(PagedQueryModel& m, int pageSize)
{
    m.setColumns(Columns());
    m.setPageSize(pageSize);
    m.setQuery(AllRows, {}, QStringLiteral("ID"));
}

QList<int> Keys(const PagedQueryModel& m)
{
    QList<int> keys;
    for (int r = 0; r < m.rowCount(); ++r)
        keys << m.key(r).toInt();
    return keys;
}

} // namespace

TEST_F(GridKitTest, HundredThousandRowsOpenWithOnePageAndScrollInPages)
{
    MakeRows(100000);
    PagedQueryModel model(*conn);
    model.setColumns(Columns());
    model.setQuery(AllRows, {}, QStringLiteral("ID"));
    EXPECT_EQ(model.rowCount(), PagedQueryModel::DefaultPageSize);
    EXPECT_TRUE(model.canFetchMore());
    EXPECT_EQ(model.displayText(0, 0), QStringLiteral("C1"));
    EXPECT_EQ(model.displayText(0, 4), QStringLiteral("2024-01-01 00:00:00"));
    EXPECT_EQ(model.totalRowCount(), 100000);

    ui::GridView grid;
    grid.setSourceModel(&model);
    grid.resize(600, 400);
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), PagedQueryModel::DefaultPageSize) << "showing the grid reads no further page";

    // The totals row counts every row of the list, not only those read.
    const int qty = model.columnOf(QStringLiteral("QTY"));
    grid.setTotalColumns({qty});
    EXPECT_DOUBLE_EQ(grid.total(qty), QtySum(100000));
    EXPECT_EQ(model.rowCount(), PagedQueryModel::DefaultPageSize);

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 2 * PagedQueryModel::DefaultPageSize) << "the end of the grid reads the next page";
    EXPECT_EQ(model.key(PagedQueryModel::DefaultPageSize).toInt(), PagedQueryModel::DefaultPageSize + 1);

    // Finding a row beyond the rows read reads on until it is there.
    ASSERT_TRUE(grid.find(QStringLiteral("名称12345")));
    EXPECT_EQ(model.value(grid.currentSourceRow(), QStringLiteral("ID")).toInt(), 12345);
    EXPECT_LT(model.rowCount(), 100000);

    grid.fetchAll();
    EXPECT_EQ(model.rowCount(), 100000);
    EXPECT_FALSE(model.canFetchMore());
    const QList<int> keys = Keys(model);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.back(), 100000);
}

TEST_F(GridKitTest, SortedPagesFollowEachOtherWithNullsAndTies)
{
    MakeRows(57);
    // The expected order, computed here: GRP with NULLs first ascending and last descending,
    // ties by key in the same direction.
    struct Row { int id; std::optional<int> grp; double qty; };
    std::vector<Row> rows;
    for (int i = 1; i <= 57; ++i)
        rows.push_back({i, i % 5 == 0 ? std::nullopt : std::optional<int>(i % 7), (i % 10) / 2.0});
    const auto expected = [&](bool byQty, bool descending) {
        std::vector<Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) {
            if (byQty) {
                if (a.qty != b.qty)
                    return descending ? a.qty > b.qty : a.qty < b.qty;
            } else if (a.grp != b.grp) {
                if (!a.grp || !b.grp)
                    return descending ? bool(a.grp) : !a.grp;   // NULLs first up, last down
                return descending ? *a.grp > *b.grp : *a.grp < *b.grp;
            }
            return descending ? a.id > b.id : a.id < b.id;
        });
        QList<int> keys;
        for (const Row& r : sorted)
            keys << r.id;
        return keys;
    };

    PagedQueryModel model(*conn);
    model.setColumns(Columns());
    model.setPageSize(5);
    model.setQuery(AllRows + QStringLiteral(" WHERE ID > ?"), {0}, QStringLiteral("ID"));
    const int grp = model.columnOf(QStringLiteral("GRP"));
    const int qty = model.columnOf(QStringLiteral("QTY"));
    const struct { int column; bool byQty; Qt::SortOrder order; } cases[] = {
        {grp, false, Qt::AscendingOrder},
        {grp, false, Qt::DescendingOrder},
        {qty, true, Qt::AscendingOrder},
        {qty, true, Qt::DescendingOrder},
    };
    for (const auto& c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(model.rowCount(), 5);
        // Each page is one statement: its anchor comes from the rows in memory.
        const qint64 before = model.statementsRun();
        model.fetchMore();
        EXPECT_EQ(model.statementsRun(), before + 1);
        FetchByPages(model);
        EXPECT_EQ(Keys(model), expected(c.byQty, c.order == Qt::DescendingOrder))
            << "column " << c.column << " order " << int(c.order);
    }
    // Sorted by the key itself, and back to the key order.
    model.sort(-1);
    FetchByPages(model);
    QList<int> byKey;
    for (int i = 1; i <= 57; ++i)
        byKey << i;
    EXPECT_EQ(Keys(model), byKey);
    // A date and time column where every row ties: the anchor's time bound from memory
    // finds the tie on both databases.
    const int made = model.columnOf(QStringLiteral("MADE"));
    model.sort(made, Qt::AscendingOrder);
    FetchByPages(model);
    EXPECT_EQ(Keys(model), byKey);
    model.sort(made, Qt::DescendingOrder);
    FetchByPages(model);
    std::reverse(byKey.begin(), byKey.end());
    EXPECT_EQ(Keys(model), byKey);
}

// A list in an order of its own (a column of the query not shown) reads its pages in that
// order, finds in it, and comes back to it from a sorted column.
TEST_F(GridKitTest, AListsOwnOrderByAColumnNotShown)
{
    MakeRows(23);
    PagedQueryModel model(*conn);
    model.setColumns(Columns());
    model.setPageSize(4);
    model.setListOrder(QStringLiteral("LIST_ORDER"));
    // Odd keys first, each part from the highest down.
    const QString numbered = QStringLiteral("SELECT ID, CODE, NAME, QTY, GRP, MADE, ROW_NUMBER() OVER (ORDER BY ID % 2 DESC, ID DESC) "
                                            "AS LIST_ORDER FROM kit_rows");
    model.setQuery(numbered, {}, QStringLiteral("ID"));
    QList<int> expected;
    for (int parity : {1, 0})
        for (int i = 23; i >= 1; --i)
            if (i % 2 == parity)
                expected << i;
    EXPECT_EQ(model.rowCount(), 4);
    FetchByPages(model);
    EXPECT_EQ(Keys(model), expected);
    model.setQuery(numbered, {}, QStringLiteral("ID"));
    EXPECT_EQ(model.key(model.locateKey(2)).toInt(), 2);
    EXPECT_EQ(model.key(model.locateKey(2) - 1).toInt(), 4) << "the row before it in the list's order";
    model.sort(model.columnOf(QStringLiteral("CODE")), Qt::AscendingOrder);
    model.sort(-1);
    FetchByPages(model);
    EXPECT_EQ(Keys(model), expected);
}

TEST_F(GridKitTest, RowsChangedByOthersBetweenPagesNeitherRepeatNorVanish)
{
    MakeRows(30);
    PagedQueryModel model(*conn);
    model.setColumns(Columns());
    model.setPageSize(10);
    model.setQuery(AllRows, {}, QStringLiteral("ID"));
    model.sort(model.columnOf(QStringLiteral("QTY")), Qt::AscendingOrder);
    ASSERT_EQ(model.rowCount(), 10);
    const QList<int> firstPage = Keys(model);

    // Another client deletes the last row shown and adds a row before the rows shown.
    auto other = db->connect();
    other->exec(QStringLiteral("DELETE FROM kit_rows WHERE ID = ?"), {firstPage.back()});
    other->exec(QStringLiteral("INSERT INTO kit_rows (ID, CODE, NAME, QTY, GRP) VALUES (100, 'C100', 'x', -1, 1)"));
    FetchByPages(model);

    QList<int> keys = Keys(model);
    QList<int> unique = keys;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "no row twice";
    // Every row still there that sorts after the first page is shown.
    db::Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM kit_rows WHERE ID <> 100"), {});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(keys.size(), q.value(0).toInt() + 1) << "the rows read before the delete stay shown";
}

TEST_F(GridKitTest, NoStatementStaysOpenBetweenPages)
{
    MakeRows(1000);
    PagedQueryModel model(*conn);
    model.setColumns(Columns());
    model.setQuery(AllRows, {}, QStringLiteral("ID"));
    ASSERT_TRUE(model.canFetchMore());

    // Another client writes, then the window's own connection writes: with a statement
    // held open, SQLite would keep the old snapshot and refuse this write.
    auto other = db->connect();
    other->exec(QStringLiteral("UPDATE kit_rows SET NAME = 'changed' WHERE ID = 900"));
    {
        db::Transaction tx(*conn);
        EXPECT_NO_THROW(conn->exec(QStringLiteral("UPDATE kit_rows SET NAME = 'mine' WHERE ID = 1")));
        tx.commit();
    }
    model.fetchAll();
    EXPECT_EQ(model.value(899, QStringLiteral("NAME")).toString(), QStringLiteral("changed"));
    other->exec(QStringLiteral("UPDATE kit_rows SET NAME = 'again' WHERE ID = 2"));
    EXPECT_EQ(model.rowCount(), 1000);
}

TEST_F(GridKitTest, AFailingPageStopsFetchingAndSaysWhy)
{
    MakeRows(20);
    PagedQueryModel model(*conn);
    model.setPageSize(5);
    model.setQuery(QStringLiteral("SELECT * FROM kit_rows"), {}, QStringLiteral("ID"));
    EXPECT_EQ(model.columnCount(), 6) << "without columns every column of the query is shown";
    QString told;
    QObject::connect(&model, &PagedQueryModel::fetchFailed, [&](const QString& m) { told = m; });
    conn->exec(QStringLiteral("DROP TABLE kit_rows"));
    model.fetchMore();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.rowCount(), 5) << "the rows read stay shown";
    EXPECT_THROW(model.refresh(), db::DbError);
    EXPECT_THROW(model.setQuery(QStringLiteral("SELECT 1 AS X"), {}, QStringLiteral("ID; DROP")), db::DbError);
}

// Find asks the database for the first row in the list's order: one statement, then the rows
// up to it in one more when they are few, or the model re-anchors at it; the rows before a
// re-anchored row come back page by page as the grid scrolls up, without gaps or repeats.
TEST_F(GridKitTest, FindReadsUpToTheRowOrReanchorsAtIt)
{
    MakeRows(5000);
    PagedQueryModel model(*conn);
    OpenAllRows(model, 50);
    const QList<int> code = {model.columnOf(QStringLiteral("CODE"))};

    qint64 statements = model.statementsRun();
    int row = model.find(QStringLiteral("c120"), code);   // any letter case
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.key(row).toInt(), 120);
    EXPECT_EQ(model.rowCount(), 120) << "read up to the row found";
    EXPECT_EQ(model.statementsRun(), statements + 2);
    EXPECT_FALSE(model.canFetchBefore());

    // The next match after it, then one beyond ReadUpToLimit rows: held from there on.
    row = model.find(QStringLiteral("C120"), code, row);
    EXPECT_EQ(model.key(row).toInt(), 1200);
    statements = model.statementsRun();
    row = model.find(QStringLiteral("C4990"), code, row);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.key(row).toInt(), 4990);
    EXPECT_EQ(model.rowCount(), 50 + 11) << "a page before it and the rows from it on";
    EXPECT_EQ(model.firstRowNumber() + row, 4989);
    EXPECT_EQ(model.statementsRun(), statements + 3) << "the row found, the page before, the page from it";
    EXPECT_EQ(model.headerData(row, Qt::Vertical).toInt(), 4990) << "rows keep their numbers";
    EXPECT_TRUE(model.canFetchBefore());

    // Past the last match: from the top again; a text no row has leaves the rows as they are.
    row = model.find(QStringLiteral("C499"), code, row);
    EXPECT_EQ(model.key(row).toInt(), 4991);
    row = model.find(QStringLiteral("C4999"), code, model.rowCount() - 1);
    EXPECT_EQ(model.key(row).toInt(), 4999);
    const QList<int> held = Keys(model);
    EXPECT_EQ(model.find(QStringLiteral("没有"), code, row), -1);
    EXPECT_EQ(Keys(model), held);

    // Scrolling up reads the pages before; every row once, in order.
    EXPECT_EQ(model.fetchBefore(), 50);
    EXPECT_EQ(model.key(50).toInt(), held.first());
    model.fetchAll();
    QList<int> all;
    for (int i = 1; i <= 5000; ++i)
        all << i;
    EXPECT_EQ(Keys(model), all);
    EXPECT_EQ(model.firstRowNumber(), 0);
    EXPECT_EQ(model.locateKey(4000), 3999);
}

// In a sorted list find takes the list's order (NULLs and ties included) from the row after
// the current one, the top again past the end; rows found far before or after the rows held
// re-anchor the list, and reading it whole afterwards gives the order without gaps or repeats.
TEST_F(GridKitTest, FindFollowsTheSortOrder)
{
    MakeRows(3000);
    // GRP descending with NULLs last, ties by ID descending.
    const auto grpOf = [](int id) { return id % 5 == 0 ? -1 : id % 7; };
    QList<int> order;
    for (int id = 1; id <= 3000; ++id)
        order << id;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return grpOf(a) != grpOf(b) ? grpOf(a) > grpOf(b) : a > b; });
    const auto firstAfter = [&](const QString& text, int afterId) {
        const int start = afterId < 0 ? 0 : int(order.indexOf(afterId)) + 1;
        for (int n = 0; n < order.size(); ++n) {
            const int id = order[(start + n) % order.size()];
            if (QStringLiteral("C%1").arg(id).contains(text, Qt::CaseInsensitive))
                return id;
        }
        return -1;
    };

    PagedQueryModel model(*conn);
    OpenAllRows(model, 40);
    model.sort(model.columnOf(QStringLiteral("GRP")), Qt::DescendingOrder);
    const QList<int> code = {model.columnOf(QStringLiteral("CODE"))};
    int id = -1;
    // Near, next, far on, further on, among the NULLs at the end, and past the end.
    for (const char* text : {"c1", "C1", "C2999", "C5", "C3000", "C2999"}) {
        const int row = model.find(QString::fromLatin1(text), code, id < 0 ? -1 : model.rowOfKey(id));
        ASSERT_GE(row, 0) << text;
        const int expected = firstAfter(QString::fromLatin1(text), id);
        EXPECT_EQ(model.key(row).toInt(), expected) << text;
        EXPECT_EQ(model.firstRowNumber() + row, order.indexOf(expected)) << text;
        id = expected;
    }
    model.fetchAll();
    EXPECT_EQ(Keys(model), order);
}

// The totals row: one statement with every total column, run with the query (also after a
// filter), none while the grid paints.
TEST_F(GridKitTest, TotalsAreOneStatementPerQueryNeverWhilePainting)
{
    MakeRows(1000);
    PagedQueryModel model(*conn);
    model.setColumns(Columns());
    ui::GridView grid;
    grid.setSourceModel(&model);
    const int qty = model.columnOf(QStringLiteral("QTY"));
    const int grp = model.columnOf(QStringLiteral("GRP"));
    grid.setTotalColumns({qty, grp});
    grid.resize(600, 300);
    grid.show();

    const struct { int upTo; } filters[] = {{1000}, {10}, {0}};
    for (const auto& f : filters) {
        SCOPED_TRACE(f.upTo);
        const qint64 before = model.statementsRun();
        model.setQuery(AllRows + QStringLiteral(" WHERE ID <= ?"), {f.upTo}, QStringLiteral("ID"));
        EXPECT_EQ(model.statementsRun(), before + 2) << "the first page and the totals";
        double grpSum = 0;
        for (int i = 1; i <= f.upTo; ++i)
            grpSum += i % 5 == 0 ? 0 : i % 7;
        grid.grab();   // paints the totals row
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(grid.total(qty), QtySum(f.upTo));
        EXPECT_DOUBLE_EQ(grid.total(grp), grpSum);
        EXPECT_EQ(model.totalRowCount(), f.upTo);
        EXPECT_EQ(model.statementsRun(), before + 2) << "painting and the row count read nothing";
    }
}

// In the grid: find lands on a far row with rows above it to scroll to, and scrolling to the
// top reads the page before while the rows in sight and the current row stay.
TEST_F(GridKitTest, AGridScrolledUpFromAFoundRowReadsThePageBefore)
{
    MakeRows(5000);
    PagedQueryModel model(*conn);
    OpenAllRows(model, 50);
    ui::GridView grid;
    grid.setSourceModel(&model);
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();

    ASSERT_TRUE(grid.find(QStringLiteral("名称3000")));
    EXPECT_EQ(model.key(grid.currentSourceRow()).toInt(), 3000);
    EXPECT_GT(grid.currentSourceRow(), 0) << "rows above it";
    const int held = model.rowCount();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->minimum());
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), held + 50);
    EXPECT_EQ(model.key(grid.currentSourceRow()).toInt(), 3000);
    EXPECT_GT(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->minimum()) << "the rows in sight stay";
    EXPECT_EQ(grid.verticalHeader()->model()->headerData(0, Qt::Vertical).toInt(), 3000 - 100)
        << "rows numbered in the whole list";
}

// Number columns stand right, flags centred, text as the grid's default.
TEST_F(GridKitTest, NumberColumnsStandRightFlagsCentred)
{
    MakeRows(3);
    PagedQueryModel model(*conn);
    model.setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码")),
                      GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量")),
                      GridColumn::flag(QStringLiteral("GRP"), QStringLiteral("组"))});
    model.setQuery(AllRows, {}, QStringLiteral("ID"));
    ASSERT_GT(model.rowCount(), 0);
    const auto align = [&](int column) { return model.index(0, column).data(Qt::TextAlignmentRole); };
    EXPECT_FALSE(align(0).isValid());
    EXPECT_EQ(align(1).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(align(2).toInt(), int(Qt::AlignCenter));

    PagedQueryModel bare(*conn);
    bare.setQuery(AllRows, {}, QStringLiteral("ID"));
    ASSERT_GT(bare.rowCount(), 0);
    EXPECT_FALSE(bare.index(0, 3).data(Qt::TextAlignmentRole).isValid()) << "no declared columns: no alignment";
}
