// The item search window's keyword search on the reference company's 15,000 items: two
// keywords that every item name holds (every row found, sorted by where the first occurs)
// against a plain SELECT of the same rows into the same data set, in the same run on the same
// database; and a selective search of two keywords in any order. A search that misses rows
// or finds a row without its keywords is a fault and ends the program with a failure.
#include "RefBench.h"
#include "basedata/items/TFindItemCodeData.h"
#include "platform/db/DataSet.h"

using namespace tarn;

namespace {

using bench::Fault;

int ItemCount(db::Connection& conn)
{
    static const int n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt();
    return n;
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const int expected = ItemCount(*conn);
    db::DataSet rows;
    long n = 0;
    for (auto _ : state) {
        rows.load(*conn, QStringLiteral("SELECT * FROM inv_items"));
        if (rows.rowCount() != expected)
            Fault("select", QStringLiteral("%1 rows, %2 expected").arg(rows.rowCount()).arg(expected));
        n += rows.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void BM_KeywordSearchAll(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    const int expected = ItemCount(s.dm.Data_01());
    basedata::TFindItemCodeData data(s.dm);
    long n = 0;
    for (auto _ : state) {
        data.Find(QStringLiteral("料  物"), QString());
        if (data.Items().rowCount() != expected)
            Fault("all", QStringLiteral("%1 rows, %2 expected").arg(data.Items().rowCount()).arg(expected));
        n += data.Items().rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void BM_KeywordSearchSelective(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    basedata::TFindItemCodeData data(s.dm);
    long n = 0;
    for (auto _ : state) {
        data.Find(QStringLiteral("23 料"), QString());
        const db::DataSet& rows = data.Items();
        if (rows.rowCount() == 0)
            Fault("selective", QStringLiteral("nothing found"));
        int last = -1;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString name = rows.value(r, QStringLiteral("NAME")).toString();
            const int at = int(name.indexOf(QStringLiteral("23")));
            if (at < last || !name.contains(QStringLiteral("料")))
                Fault("selective", name);
            last = at;
        }
        n += rows.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect},
                  {"BM_KeywordSearchAll", BM_KeywordSearchAll},
                  {"BM_KeywordSearchSelective", BM_KeywordSearchSelective}},
         .summary = bench::RatioSummary(
             "keyword search against a plain SELECT of the same rows (same database, same run)",
             {{"every item", "BM_KeywordSearchAll", "BM_PlainSelect", "rows_per_s"}})});
}
