// Equipment maintenance on 20,000 resources with 100,000 inspection sheets, 500,000 readings
// and 50,000 faults, repair orders and accidents (the generator's maintenance part), against
// plain SELECTs of the same rows in the same run on the same database:
//   BM_PlainYearSearch / BM_MonitorYearSearch   a year's sheets of the monitor's search
//   BM_PlainFaultYear / BM_FaultMonitorYear     a year's faults of the fault monitor's search
//   BM_PlainTrendRows / BM_Trend                one characteristic's readings on a resource,
//                                               100 resources, and their trend points
//   BM_PlainResourceScan / BM_ResourceSearch    resources whose code holds a text, 100 texts,
//                                               earliest match first in the search
// A search that finds other rows than its plain statement is a fault and ends the program
// with a failure.
#include "RefBench.h"
#include "RefCompanyMaintenance.h"
#include "ScriptedOperator.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "quality/maintenance/MaintenanceRecords.h"
#include "quality/maintenance/MaintenanceService.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <QDir>
#include <memory>
#include <mutex>

using namespace tarn;

namespace {

using bench::Fault;

// The plain and the searching trend run both loop to this bound and add it to their count, so
// trends_per_s stands for the same work on both sides. SearchesPerIteration does the same for
// searches_per_s.
constexpr int TrendsPerIteration = 100;
constexpr int SearchesPerIteration = 100;
// Given to the generator and also the end of the searched year, so the data and the search window
// move together.
const QDate LastDay(2024, 5, 16);

// One generated database shared by all the benchmarks here. It is built at the first db() call, so
// a run that selects none of them generates nothing.
class MaintenanceDatabase {
public:
    static MaintenanceDatabase& Get()
    {
        static MaintenanceDatabase instance;
        return instance;
    }
    test::TestDb& db()
    {
        // The flag is set only when the lambda returns normally. An exception while generating
        // leaves it unset, and the next call starts over with a new TestDb.
        std::call_once(once_, [this] {
            db_ = std::make_unique<test::TestDb>();
            auto conn = db_->connect();
            facts_ = bench::GenerateRefMaintenance(*conn, LastDay);
            std::printf("maintenance: %d resources, %d sheets, %d readings, %d records\n", facts_.resources, facts_.sheets,
                        facts_.readings, facts_.records);
        });
        return *db_;
    }
    // Drops the database while main() is still running. Otherwise the static instance would
    // destroy it after main() has returned and its QApplication is gone. It must come last: once_
    // stays set, so a later db() would not generate again and would dereference an empty pointer.
    void reset() { db_.reset(); }

private:
    std::once_flag once_;
    std::unique_ptr<test::TestDb> db_;
    bench::RefMaintenanceFacts facts_;
};

struct MaintenanceSession {
    // Declared before dm, whose initializer uses it; members are initialized in declaration order
    // and destroyed in reverse.
    test::ScriptedOperator op;
    TdmUpdata dm{op, QDir::tempPath()};
    // May trigger the generation, so a session has to be created before the timed loop.
    MaintenanceSession() { dm.AttachConnection(MaintenanceDatabase::Get().db().connect()); }
};

// 2023-05-16, one year before LastDay. It must stay below LastDay, since constants of one file are
// initialized in the order they are written.
const QDate YearFrom = LastDay.addYears(-1);

// Serves twice: as the timed baseline, and as the expected row count of the monitor's search. The
// window is open at its start and closed at its end: a sheet of exactly 2023-05-16 00:00 is left
// out, one of 2024-05-16 23:59:59.999 is counted.
int PlainYearRows(db::Connection& conn)
{
    return bench::ReadAll(conn,
                    QStringLiteral("SELECT a.CODE, a.NAME, b.* FROM TECHRESOURCE a JOIN RESOURCECheck b ON a.ID = b.Resource_id "
                                   "WHERE b.CHECK_TIME > ? AND b.CHECK_TIME <= ? ORDER BY b.CHECK_TIME DESC, b.id DESC"),
                    {QDateTime(YearFrom, QTime(0, 0)), QDateTime(LastDay, QTime(23, 59, 59, 999))});
}

void BM_PlainYearSearch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    // The first db() call generates the data. Placed before the loop, that cost stays out of the
    // timing.
    auto conn = MaintenanceDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state)
        rows += PlainYearRows(*conn);
    // rows is the total over all iterations, and kIsRate divides it by the run's time: 3
    // iterations of 1,000 rows in half a second give 6,000 rows/s.
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_MonitorYearSearch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    MaintenanceSession session;
    quality::InspectionMonitor monitor(session.dm, quality::MonitorKind::Duty);
    // Counted on the session's own connection before the loop, so the reference query is not
    // timed.
    const int expected = PlainYearRows(session.dm.Data_01());
    long rows = 0;
    for (auto _ : state) {
        // Building the statement belongs to the measured work. Its select comes without an order,
        // so the plain statement's ORDER BY is appended and both sides pay for the same sort.
        const auto q = monitor.SearchQuery(YearFrom, LastDay, QString());
        const int n = bench::ReadAll(session.dm.Data_01(), q.select + QStringLiteral(" ORDER BY b.CHECK_TIME DESC, b.id DESC"), q.values);
        // Compares row counts only, not the rows' contents.
        if (n != expected)
            Fault("year search", QStringLiteral("%1 rows, %2 expected").arg(n).arg(expected));
        rows += n;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The same half-open window as PlainYearRows, on the fault's CREATION_DATE. It too is both
// baseline and expected count.
int PlainFaultRows(db::Connection& conn)
{
    return bench::ReadAll(conn,
                          QStringLiteral("SELECT a.CODE, a.NAME, b.* FROM TECHRESOURCE a JOIN ResourceTrouble b ON a.ID = b.Resource_id "
                                         "WHERE b.CREATION_DATE > ? AND b.CREATION_DATE <= ? ORDER BY b.CREATION_DATE DESC, b.ID DESC"),
                          {QDateTime(YearFrom, QTime(0, 0)), QDateTime(LastDay, QTime(23, 59, 59, 999))});
}

void BM_PlainFaultYear(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = MaintenanceDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state)
        rows += PlainFaultRows(*conn);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_FaultMonitorYear(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    MaintenanceSession session;
    quality::RecordMonitor monitor(session.dm, quality::RecordKind::Trouble, quality::MonitorKind::Duty);
    const int expected = PlainFaultRows(session.dm.Data_01());
    // With no faults in the window, a search that finds nothing would match the expected count and
    // pass unnoticed.
    if (expected == 0)
        Fault("fault year search", QStringLiteral("no faults in the year"));
    long rows = 0;
    for (auto _ : state) {
        const auto q = monitor.SearchQuery(YearFrom, LastDay, QString());
        const int n = bench::ReadAll(session.dm.Data_01(), q.select + quality::RecordMonitor::NewestFirst(), q.values);
        if (n != expected)
            Fault("fault year search", QStringLiteral("%1 rows, %2 expected").arg(n).arg(expected));
        rows += n;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Spreads the indices over the IDs 1 to 20000: 0 gives 1, 1 gives 198, 99 gives 19504. The 100
// indices in use never wrap, so each trend reads a different resource.
int TrendResource(int i)
{
    return 1 + (i * 197) % 20000;
}

void BM_PlainTrendRows(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = MaintenanceDatabase::Get().db().connect();
    long trends = 0;
    for (auto _ : state) {
        // Uses the same characteristic and the same resources as BM_Trend, index by index; only
        // then are the two rates comparable.
        for (int i = 0; i < TrendsPerIteration; ++i)
            benchmark::DoNotOptimize(bench::ReadAll(*conn,
                                              QStringLiteral("SELECT d.CREATION_DATE, d.VALUE1, d.VALUE2, d.VALUE3, d.VALUE4, d.VALUE5 "
                                                             "FROM ResourceCheck_detail d JOIN RESOURCECheck m ON m.id = d.MAIN_ID "
                                                             "WHERE d.CODE = ? AND m.Resource_id = ? ORDER BY d.CREATION_DATE"),
                                              {QStringLiteral("C2"), TrendResource(i)}));
        trends += TrendsPerIteration;
    }
    state.counters["trends_per_s"] = benchmark::Counter(double(trends), benchmark::Counter::kIsRate);
}

void BM_Trend(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    MaintenanceSession session;
    quality::InspectionMonitor monitor(session.dm, quality::MonitorKind::Duty);
    long trends = 0;
    for (auto _ : state) {
        for (int i = 0; i < TrendsPerIteration; ++i) {
            const auto t = monitor.TrendOf(QStringLiteral("C2"), 50, 5, 5, TrendResource(i));
            // Checked for every resource, so a trend cut short on a single one of them shows.
            if (t.points.size() != 5)
                Fault("trend", QStringLiteral("%1 points, 5 expected").arg(t.points.size()));
        }
        trends += TrendsPerIteration;
    }
    state.counters["trends_per_s"] = benchmark::Counter(double(trends), benchmark::Counter::kIsRate);
}

// Gives a four-digit text between 1000 and 9999: index 0 gives 1000, 1 gives 1037, 99 gives 4663.
// The first 100 texts all differ, and digits hold no LIKE wildcards.
QString SearchText(int i)
{
    return QString::number(1000 + (i * 37) % 9000);
}

// The leading % lets the text stand anywhere in the code, so an ordinary index on CODE cannot
// narrow the search.
int PlainSearchRows(db::Connection& conn, const QString& text)
{
    return bench::ReadAll(conn, QStringLiteral("SELECT * FROM TECHRESOURCE WHERE CODE LIKE ? ORDER BY CODE"),
                    {QString(QStringLiteral("%") + text + QStringLiteral("%"))});
}

void BM_PlainResourceScan(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = MaintenanceDatabase::Get().db().connect();
    long searches = 0;
    for (auto _ : state) {
        for (int i = 0; i < SearchesPerIteration; ++i)
            benchmark::DoNotOptimize(PlainSearchRows(*conn, SearchText(i)));
        searches += SearchesPerIteration;
    }
    state.counters["searches_per_s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
}

void BM_ResourceSearch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    MaintenanceSession session;
    quality::ResourceSearch search(session.dm);
    // Holds the plain count of each text at the text's index. Filled before the loop, so these 100
    // scans are not timed with the search.
    std::vector<int> expected;
    for (int i = 0; i < SearchesPerIteration; ++i)
        expected.push_back(PlainSearchRows(session.dm.Data_01(), SearchText(i)));
    long searches = 0;
    for (auto _ : state) {
        for (int i = 0; i < SearchesPerIteration; ++i) {
            const auto q = search.Find(SearchText(i), true);
            // FOUND_AT has to come from the search's own select. The plain statement sorts by CODE
            // instead, which does not affect the compared counts.
            const int n = bench::ReadAll(session.dm.Data_01(), q.select + QStringLiteral(" ORDER BY FOUND_AT"), q.values);
            if (n != expected[size_t(i)])
                Fault("resource search", QStringLiteral("%1 rows, %2 expected").arg(n).arg(expected[size_t(i)]));
        }
        searches += SearchesPerIteration;
    }
    state.counters["searches_per_s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // Lives until RunProgram has returned. Constructed first, it also takes Qt's own options out
    // of argc and argv before the benchmark arguments are read.
    QApplication app(argc, argv);
    // The summary refers to the runs and their counters by name. A renamed run or counter must be
    // changed in both lists, and both runs of a pair must set the counter named with them.
    return bench::RunProgram(
        argc, argv,
        {.runs = {{"BM_PlainYearSearch", BM_PlainYearSearch},
                  {"BM_MonitorYearSearch", BM_MonitorYearSearch},
                  {"BM_PlainFaultYear", BM_PlainFaultYear},
                  {"BM_FaultMonitorYear", BM_FaultMonitorYear},
                  {"BM_PlainTrendRows", BM_PlainTrendRows},
                  {"BM_Trend", BM_Trend},
                  {"BM_PlainResourceScan", BM_PlainResourceScan},
                  {"BM_ResourceSearch", BM_ResourceSearch}},
         .summary = bench::RatioSummary(
             "equipment maintenance against plain SELECTs of the same rows (same database, same run)",
             {{"a year's monitor search", "BM_MonitorYearSearch", "BM_PlainYearSearch", "rows_per_s"},
              {"a year's fault monitor search", "BM_FaultMonitorYear", "BM_PlainFaultYear", "rows_per_s"},
              {"one characteristic's trend", "BM_Trend", "BM_PlainTrendRows", "trends_per_s"},
              {"resource search", "BM_ResourceSearch", "BM_PlainResourceScan", "searches_per_s"}}),
         .cleanup = [] { MaintenanceDatabase::Get().reset(); }});
}
