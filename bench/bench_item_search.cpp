// The item-code search base on the reference company's 15,000 items, against plain SELECTs of
// the same rows in the same run on the same database:
//   BM_PlainFirstPage   the first page of items by code (ID, CODE, NAME)
//   BM_SearchBaseOpen   the search window opened: its paged list sorted by code, first page shown
//   BM_PlainPrefix      the first item by code whose code begins with a prefix, 1,000 prefixes
//   BM_PrefixSearches   the same 1,000 prefixes typed into the window's incremental search, in
//                       the other letter case
// A window that shows no item, or a search that does not land on an item whose code begins
// with the prefix, is a fault and ends the program with a failure.
#include "RefBench.h"
#include "basedata/items/TfrmSerach_CodeBase.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include <QApplication>
#include <vector>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int SearchesPerIteration = 1000;
constexpr int PageRows = ui::PagedQueryModel::DefaultPageSize;

// Prefixes of 2 to 7 characters of item codes spread over the list, in both letter cases.
std::vector<QString> Prefixes(db::Connection& conn)
{
    QStringList codes;
    db::Query q = conn.query(QStringLiteral("SELECT CODE FROM inv_items ORDER BY ID"));
    while (q.next())
        codes << q.value(0).toString();
    std::vector<QString> prefixes;
    for (int i = 0; i < SearchesPerIteration && !codes.isEmpty(); ++i) {
        const QString prefix = codes.at((i * 7919) % codes.size()).left(2 + i % 6);
        prefixes.push_back(i % 2 ? prefix.toLower() : prefix.toUpper());
    }
    return prefixes;
}

void BM_PlainFirstPage(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long opened = 0;
    for (auto _ : state) {
        db::Query q = conn->query(QStringLiteral("SELECT ID, CODE, NAME FROM inv_items ORDER BY CODE, ID LIMIT ?"), {PageRows});
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(1));
            ++n;
        }
        if (n != PageRows)
            Fault("select", QStringLiteral("%1 rows, %2 expected").arg(n).arg(PageRows));
        ++opened;
    }
    state.counters["opened_per_s"] = benchmark::Counter(double(opened), benchmark::Counter::kIsRate);
}

void BM_SearchBaseOpen(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    long opened = 0;
    for (auto _ : state) {
        basedata::TfrmSerach_CodeBase form(session.dm);
        form.resize(700, 500);
        form.show();
        QApplication::processEvents();
        if (form.CurrentItemID() == 0 && form.rowCount() == 0)
            Fault("open", QStringLiteral("no item shown"));
        ++opened;
    }
    state.counters["opened_per_s"] = benchmark::Counter(double(opened), benchmark::Counter::kIsRate);
}

void BM_PlainPrefix(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const std::vector<QString> prefixes = Prefixes(*conn);
    long searches = 0;
    for (auto _ : state) {
        for (const QString& prefix : prefixes) {
            db::Query q = conn->query(QStringLiteral("SELECT ID, CODE FROM inv_items WHERE LOWER(CODE) LIKE ? ESCAPE '!' "
                                                     "ORDER BY CODE, ID LIMIT 1"),
                                      {ui::LikePrefix(prefix.toLower())});
            if (!q.next() || !q.value(1).toString().startsWith(prefix, Qt::CaseInsensitive))
                Fault("plain search", prefix);
        }
        searches += long(prefixes.size());
    }
    state.counters["searches_per_s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
}

void BM_PrefixSearches(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    const std::vector<QString> prefixes = Prefixes(session.dm.Data_01());
    basedata::TfrmSerach_CodeBase form(session.dm);
    form.resize(700, 500);
    form.show();
    QApplication::processEvents();
    long searches = 0;
    for (auto _ : state) {
        for (const QString& prefix : prefixes) {
            form.SearchTextChanged(prefix);
            const QString code = form.valueOfRow(form.Grid1->currentSourceRow(), QStringLiteral("CODE")).toString();
            if (!code.startsWith(prefix, Qt::CaseInsensitive))
                Fault("search", prefix + QStringLiteral(" -> ") + code);
        }
        searches += long(prefixes.size());
    }
    state.counters["searches_per_s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainFirstPage", BM_PlainFirstPage},
                  {"BM_SearchBaseOpen", BM_SearchBaseOpen},
                  {"BM_PlainPrefix", BM_PlainPrefix},
                  {"BM_PrefixSearches", BM_PrefixSearches}},
         .summary = bench::RatioSummary(
             "item search base against plain SELECTs of the same rows (same database, same run)",
             {{"window opened", "BM_SearchBaseOpen", "BM_PlainFirstPage", "opened_per_s"},
              {"incremental searches", "BM_PrefixSearches", "BM_PlainPrefix", "searches_per_s"}})});
}
