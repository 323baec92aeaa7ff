// Loading 100,000 rows into the grid's paged model against a plain SELECT of the same rows,
// in the same run, on the database TARN_TEST_DB names (sqlite, the default, or pg with
// TARN_TEST_PG). Goal: the model within 1.5 times the plain SELECT. Also: how long the
// list takes to open (its first page) and to find a row, against a plain SELECT of the
// first page.
//
//   BM_PlainSelect        every row of one SELECT read into memory
//   BM_ModelPageByPage    the model read to the end in its default pages, as scrolling does
//   BM_ModelFetchAll      the model read to the end at once (before an export or a print)
//   BM_PlainFirstPage     one SELECT of the first page (ORDER BY the key, LIMIT)
//   BM_ModelOpen          the model opened: its first page
//   BM_ModelOpenTotals    the same with a totals row of two columns
//   BM_ModelFindNear      opened, then find of a code 150 rows down (read up to it)
//   BM_ModelFindLast      opened, then find of the last code (re-anchored at it)
//   BM_ModelSortedPages   opened, sorted by a column with ties, then five more pages
#include "BenchReporter.h"
#include "TestDb.h"
#include "platform/db/Query.h"
#include "platform/ui/PagedQueryModel.h"
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

using namespace tarn;

namespace {

constexpr int RowCount = 100000;
const QString Select = QStringLiteral("SELECT ID, CODE, NAME, QTY, GRP, MADE FROM bench_rows");

std::unique_ptr<test::TestDb> database;
std::unique_ptr<db::Connection> conn;

bool Prepare()
{
    if (!bench::DatabaseConfigured())
        return false;
    database = std::make_unique<test::TestDb>();
    conn = database->connect();
    conn->exec(QStringLiteral("CREATE TABLE bench_rows (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(50), "
                              "QTY DOUBLE PRECISION, GRP INTEGER, MADE TIMESTAMP)"));
    conn->exec(QStringLiteral("INSERT INTO bench_rows (ID, CODE, NAME, QTY, GRP, MADE) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "SELECT i, 'C' || CAST(i AS VARCHAR(20)), '物料名称' || CAST(i AS VARCHAR(20)), "
                              "CAST(i % 100 AS DOUBLE PRECISION) / 4, i % 7, ? FROM n"),
               {RowCount, QDateTime(QDate(2024, 1, 1), QTime(8, 0))});
    return true;
}

// Every row of a statement read into memory, as the model holds them; the number of rows.
size_t ReadRows(const QString& sql, const QVariantList& values)
{
    std::vector<QVariantList> rows;
    db::Query q(*conn, sql, values);
    const int n = q.columnCount();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rows.push_back(std::move(row));
    }
    return rows.size();
}

size_t PlainSelect()
{
    return ReadRows(Select + QStringLiteral(" ORDER BY ID"), {});
}

int ModelPageByPage()
{
    ui::PagedQueryModel model(*conn);
    model.setQuery(Select, {}, QStringLiteral("ID"));
    while (model.canFetchMore())
        model.fetchMore();
    return model.rowCount();
}

int ModelFetchAll()
{
    ui::PagedQueryModel model(*conn);
    model.setQuery(Select, {}, QStringLiteral("ID"));
    model.fetchAll();
    return model.rowCount();
}

size_t PlainFirstPage()
{
    return ReadRows(Select + QStringLiteral(" ORDER BY ID LIMIT ?"), {ui::PagedQueryModel::DefaultPageSize});
}

int ModelOpen()
{
    ui::PagedQueryModel model(*conn);
    model.setQuery(Select, {}, QStringLiteral("ID"));
    return model.rowCount();
}

// With a totals row of two columns: their sums and the row count in one more statement.
int ModelOpenWithTotals()
{
    ui::PagedQueryModel model(*conn);
    model.setTotalColumns({3, 4});   // QTY, GRP: read with the query
    model.setQuery(Select, {}, QStringLiteral("ID"));
    return model.rowCount();
}

// Opened, then the code found: the key of the row found.
int ModelFind(int id)
{
    ui::PagedQueryModel model(*conn);
    model.setQuery(Select, {}, QStringLiteral("ID"));
    const int row = model.find(QStringLiteral("C%1").arg(id), {1});
    return row < 0 ? -1 : model.key(row).toInt();
}

int ModelFindNear() { return ModelFind(150); }
int ModelFindLast() { return ModelFind(RowCount); }

int ModelSortedPages()
{
    ui::PagedQueryModel model(*conn);
    model.setQuery(Select, {}, QStringLiteral("ID"));
    model.sort(4, Qt::AscendingOrder);   // GRP: seven values, ties by key
    for (int i = 0; i < 5; ++i)
        model.fetchMore();
    return model.rowCount();
}

template <class F>
void Run(benchmark::State& state, F f, int expected)
{
    if (!bench::DatabaseAvailable(state))
        return;
    for (auto _ : state) {
        const auto n = f();
        if (int(n) != expected)
            state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = double(expected);
}

void BM_PlainSelect(benchmark::State& state) { Run(state, PlainSelect, RowCount); }
void BM_ModelPageByPage(benchmark::State& state) { Run(state, ModelPageByPage, RowCount); }
void BM_ModelFetchAll(benchmark::State& state) { Run(state, ModelFetchAll, RowCount); }
void BM_PlainFirstPage(benchmark::State& state) { Run(state, PlainFirstPage, ui::PagedQueryModel::DefaultPageSize); }
void BM_ModelOpen(benchmark::State& state) { Run(state, ModelOpen, ui::PagedQueryModel::DefaultPageSize); }
void BM_ModelOpenTotals(benchmark::State& state) { Run(state, ModelOpenWithTotals, ui::PagedQueryModel::DefaultPageSize); }
void BM_ModelFindNear(benchmark::State& state) { Run(state, ModelFindNear, 150); }
void BM_ModelFindLast(benchmark::State& state) { Run(state, ModelFindLast, RowCount); }
void BM_ModelSortedPages(benchmark::State& state) { Run(state, ModelSortedPages, 6 * ui::PagedQueryModel::DefaultPageSize); }

BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ModelPageByPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ModelFetchAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelOpenTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFindNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFindLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelSortedPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool ready = Prepare();
    benchmark::AddCustomContext("database", test::CurrentKind() == db::Kind::PostgreSQL ? "pg" : "sqlite");
    bench::CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (ready) {
        // The comparison of the goal, side by side in this run.
        const double plain = bench::MedianMs(PlainSelect);
        const double paged = bench::MedianMs(ModelPageByPage);
        const double bulk = bench::MedianMs(ModelFetchAll);
        std::printf("100,000 rows: plain SELECT %.1f ms, model page by page %.1f ms (%.2f x), "
                    "model at once %.1f ms (%.2f x); goal <= 1.50 x\n",
                    plain, paged, paged / plain, bulk, bulk / plain);
        const double firstPage = bench::MedianMs(PlainFirstPage);
        const double open = bench::MedianMs(ModelOpen);
        const double totals = bench::MedianMs(ModelOpenWithTotals);
        const double near = bench::MedianMs(ModelFindNear);
        const double last = bench::MedianMs(ModelFindLast);
        std::printf("100,000 rows against a plain SELECT of the first page (%.2f ms): open %.2f ms (%.1f x), "
                    "open with a totals row %.2f ms (%.1f x), find 150 rows down %.2f ms (%.1f x), "
                    "find the last row %.2f ms (%.1f x)\n",
                    firstPage, open, open / firstPage, totals, totals / firstPage, near, near / firstPage, last,
                    last / firstPage);
    }
    conn.reset();
    database.reset();
    test::DropTemplates();
    benchmark::Shutdown();
    return reporter.status(0);
}
