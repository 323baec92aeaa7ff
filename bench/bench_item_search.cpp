// The item-code search base on the reference company's 15,000 items: loading its list (ID,
// CODE, NAME of every item, by code) against a bare SELECT of the same rows in the same run on
// the same database, and 1,000 incremental prefix searches per iteration, typed in the other
// letter case. A load that misses items or a search that does not land on an item whose code
// begins with the prefix is a fault and ends the program with a failure.
#include "RefBench.h"
#include "basedata/items/TfrmSerach_CodeBase.h"
#include "platform/db/Query.h"
#include <vector>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int SearchesPerIteration = 1000;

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
    long rows = 0;
    for (auto _ : state) {
        db::Query q = conn->query(QStringLiteral("SELECT ID, CODE, NAME FROM inv_items ORDER BY CODE, ID"));
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(1));
            ++n;
        }
        if (n != expected)
            Fault("select", QStringLiteral("%1 rows, %2 expected").arg(n).arg(expected));
        rows += n;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_SearchBaseLoad(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const int expected = ItemCount(*conn);
    basedata::TItemSearchList list;
    long rows = 0;
    for (auto _ : state) {
        list.Load(*conn);
        if (list.Items().size() != expected)
            Fault("load", QStringLiteral("%1 items, %2 expected").arg(list.Items().size()).arg(expected));
        rows += list.Items().size();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PrefixSearches(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    basedata::TItemSearchList list;
    list.Load(*conn);
    // Prefixes of 2 to 7 characters of items spread over the list, in the other letter case.
    std::vector<QString> prefixes;
    const int n = int(list.Items().size());
    for (int i = 0; i < SearchesPerIteration && n > 0; ++i) {
        const QString& code = list.Items().at((i * 7919) % n).code;
        const QString prefix = code.left(2 + i % 6);
        prefixes.push_back(i % 2 ? prefix.toLower() : prefix.toUpper());
    }
    long searches = 0;
    for (auto _ : state) {
        for (const QString& prefix : prefixes) {
            const int row = list.Find(prefix, basedata::TItemSearchList::Code);
            if (row < 0 || !list.Items().at(row).code.startsWith(prefix, Qt::CaseInsensitive))
                Fault("search", prefix);
            benchmark::DoNotOptimize(row);
        }
        searches += long(prefixes.size());
    }
    state.counters["searches_per_s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect},
                  {"BM_SearchBaseLoad", BM_SearchBaseLoad},
                  {"BM_PrefixSearches", BM_PrefixSearches}},
         .summary = bench::RatioSummary(
             "item search base against a bare SELECT of the same rows (same database, same run)",
             {{"list load", "BM_SearchBaseLoad", "BM_PlainSelect", "rows_per_s"}})});
}
