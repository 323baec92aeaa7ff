// The quality reports on 24 months of 5,000 receipt inspections a month with their readings
// and 1,000,000 operation reports (the generator's quality part), against plain SELECTs of
// the same rows in the same run on the same database:
//   BM_PlainDailyMonth / BM_DailyMonth           a month of purchase inspections: the details
//                                                and the totals per day
//   BM_PlainAnalysisYear / BM_AnalysisYear       a year of production inspections of orders
//                                                with a department, by department
//   BM_PlainOperationQuarter / BM_OperationQuarter   a quarter of operation reports by
//                                                operation and day
//   BM_PlainMonitorList / BM_MonitorList         a month of the purchase monitor's list
// A report that finds other rows than its plain statement is a fault and ends the program
// with a failure.
#include "RefBench.h"
#include "RefCompanyQuality.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "quality/monitors/IncomingMonitor.h"
#include "quality/reports/QualityReports.h"
#include <QApplication>
#include <memory>
#include <mutex>

using namespace tarn;

namespace {

using bench::Fault;

// The generator and the three report periods take the same end date, so moving it moves the data
// and the ranges together. It must stay above Month, Year and Quarter, because constants at
// namespace scope are initialised from top to bottom.
const QDate LastDay(2024, 5, 16);

// Builds the test database on the first db() call and hands the same one to later callers, so a
// report and its plain statement read identical rows.
class QualityDatabase {
public:
    static QualityDatabase& Get()
    {
        static QualityDatabase instance;
        return instance;
    }
    test::TestDb& db()
    {
        // Database and rows are made under one flag, so however many benchmarks ask, the generator
        // completes once. If it throws, the flag stays unset and the next call starts over with a
        // new TestDb.
        std::call_once(once_, [this] {
            db_ = std::make_unique<test::TestDb>();
            auto conn = db_->connect();
            facts_ = bench::GenerateRefQuality(*conn, LastDay);
            std::printf("quality: %d inspections, %d readings, %d operation reports\n", facts_.inspections, facts_.readings,
                        facts_.reports);
        });
        return *db_;
    }
    // Call it only after the last benchmark: once_ stays set, so a later db() would not build the
    // database again and would dereference an empty pointer. If no database was built, it does
    // nothing.
    void reset() { db_.reset(); }

private:
    std::once_flag once_;
    std::unique_ptr<test::TestDb> db_;
    bench::RefQualityFacts facts_;
};

// With LastDay at 2024-05-16 the month begins on 2024-04-16, the year on 2023-05-16 and the
// quarter on 2024-02-16. The plain statements include start() and exclude end().
const quality::ReportPeriod Month{LastDay.addDays(-30), LastDay};
const quality::ReportPeriod Year{LastDay.addYears(-1), LastDay};
const quality::ReportPeriod Quarter{LastDay.addMonths(-3), LastDay};

// The plain statements: the same rows, grouped as the reports group them, without rates.
int PlainDaily(db::Connection& conn)
{
    // The result adds up two row counts, details and days: 7 inspections on 2 days give 9. Daily
    // adds the same two, so both parts take part in the comparison.
    const int details = bench::ReadAll(conn, QStringLiteral("SELECT * FROM Qlt_Check_inWH WHERE CHECK_TIME >= ? AND CHECK_TIME < ? "
                                                             "AND CHECK_TYPE = 'PO' ORDER BY CHECK_TIME"),
                                       {Month.start(), Month.end()});
    // GROUP BY 1 and ORDER BY 1 point at the first selected column, so the day expression, which
    // depends on the database dialect, is put in only once.
    return details + bench::ReadAll(conn, QStringLiteral("SELECT %1, SUM(NUM_SEND), SUM(NUM_CHECK), COUNT(*) FROM Qlt_Check_inWH "
                                                         "WHERE CHECK_TYPE = 'PO' AND CHECK_TIME >= ? AND CHECK_TIME < ? GROUP BY 1 ORDER BY 1")
                                          .arg(conn.dialect().dateOnly(QStringLiteral("CHECK_TIME"))),
                                    {Month.start(), Month.end()});
}

// The detail statement comes without a sort order, which is added here to match the plain one. The
// totals arrive as a finished row set, of which only the row count is needed.
int Daily(db::Connection& conn)
{
    const quality::ReportStatement s = quality::DailyReceiptDetails(QStringLiteral("PO"), Month);
    const int details = bench::ReadAll(conn, s.select + QStringLiteral(" ORDER BY CHECK_TIME"), s.values);
    return details + quality::DailyReceiptTotals(conn, QStringLiteral("PO"), Month).rowCount();
}

// The inner joins drop inspections whose order or department is not found, while the LEFT JOIN
// keeps those without an item, under an empty unit. The unit is part of the group, so a department
// that received goods in two units gives two rows.
int PlainAnalysis(db::Connection& conn)
{
    return bench::ReadAll(conn, QStringLiteral("SELECT d.CODE, d.NAME, i.UNIT_OF_ISSUE, SUM(c.NUM_SEND), COUNT(*) FROM Qlt_Check_inWH c "
                                               "JOIN WIP_Main w ON w.ID = c.MAIN_LINE_ID JOIN dept d ON d.CODE = w.EditDept "
                                               "LEFT JOIN inv_items i ON i.ID = c.INV_ITEM_ID WHERE c.CHECK_TYPE = 'WIP' "
                                               "AND c.CHECK_TIME >= ? AND c.CHECK_TIME < ? GROUP BY d.CODE, d.NAME, i.UNIT_OF_ISSUE "
                                               "ORDER BY d.CODE"),
                          {Year.start(), Year.end()});
}

// Gives one row per operation code and day with finished quantity: two operations reported on
// three days each make six rows. Reports with a zero ActFinishQty are left out before grouping, so
// a day with nothing else yields no row.
int PlainOperations(db::Connection& conn)
{
    return bench::ReadAll(conn, QStringLiteral("SELECT a.TechCODE, %1, SUM(b.ActFinishQty), SUM(b.QTY_CHECK_PASSED) FROM WIP_TECH_OPOR a "
                                               "JOIN WIP_TECH_OPOR_Detail b ON b.TECH_OPOR_ID = a.ID WHERE b.ActFinishQty > 0 "
                                               "AND b.CREATION_DATE >= ? AND b.CREATION_DATE < ? GROUP BY 1, 2 ORDER BY 1, 2")
                                    .arg(conn.dialect().dateOnly(QStringLiteral("b.CREATION_DATE"))),
                          {Quarter.start(), Quarter.end()});
}

// Sets only the two dates; the other filter fields keep their defaults, so the list is narrowed by
// the same month as PlainMonitor.
quality::MonitorFilter MonitorMonth()
{
    quality::MonitorFilter f;
    f.from = Month.from;
    f.to = Month.to;
    return f;
}

int PlainMonitor(db::Connection& conn)
{
    return bench::ReadAll(conn, QStringLiteral("SELECT a.VENDOR_CODE, b.SOURCE_LINE_ID, c.* FROM inv_material_transactions_main a "
                                               "JOIN inv_material_transactions_Detail b ON a.ID = b.doc_ID "
                                               "JOIN Qlt_Check_inWH c ON b.ID = c.trans_Line_id WHERE c.CHECK_TYPE = 'PO' "
                                               "AND c.CHECK_TIME >= ? AND c.CHECK_TIME < ? ORDER BY c.NUM_ReWork DESC"),
                          {Month.start(), Month.end()});
}

// Sorts by another column than PlainMonitor. Run compares row counts, which the order does not
// change, but both sides still pay for a sort.
int Monitor(db::Connection& conn)
{
    const quality::MonitorStatement s = quality::MonitorList(conn, {quality::ReceiptKind::Purchase, false}, MonitorMonth());
    return bench::ReadAll(conn, s.select + QStringLiteral(" ORDER BY PassNum"), s.values);
}

using Reader = int (*)(db::Connection&);

// One run of a reader, in rows per second; a count other than the plain one is a fault.
void Run(benchmark::State& state, Reader read, Reader plain, const char* what)
{
    // Returns before QualityDatabase is touched, so nothing is generated when no database can be
    // reached.
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = QualityDatabase::Get().db().connect();
    // The plain statement runs once before the timed loop, so its time is not charged to the
    // report. Without one, -1 switches the comparison off.
    const int expected = plain ? plain(*conn) : -1;
    // An empty plain result would let an empty report pass as equal, 0 against 0, so it counts as
    // a fault.
    if (expected == 0)
        Fault(what, QStringLiteral("no rows"));
    long rows = 0;
    for (auto _ : state) {
        const int n = read(*conn);
        if (expected >= 0 && n != expected)
            Fault(what, QStringLiteral("%1 rows, %2 expected").arg(n).arg(expected));
        // Rows add up over the rounds and the counter divides them by the measured time: 3 rounds
        // of 5,000 rows in 0.5 seconds are 30,000 rows per second.
        rows += n;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The plain runs pass nullptr as the reference, since they are the reference and have nothing to
// be compared with.
void BM_PlainDailyMonth(benchmark::State& state) { Run(state, PlainDaily, nullptr, "daily report"); }
void BM_DailyMonth(benchmark::State& state) { Run(state, Daily, PlainDaily, "daily report"); }
void BM_PlainAnalysisYear(benchmark::State& state) { Run(state, PlainAnalysis, nullptr, "analysis"); }
void BM_AnalysisYear(benchmark::State& state)
{
    // Reader is a bare function pointer, so this lambda converts to it only as long as it captures
    // nothing.
    Run(state, [](db::Connection& c) { return quality::AnalysisRows(c, quality::AnalysisGroup::Department, Year).rowCount(); },
        PlainAnalysis, "analysis");
}
void BM_PlainOperationQuarter(benchmark::State& state) { Run(state, PlainOperations, nullptr, "per-operation trend"); }
void BM_OperationQuarter(benchmark::State& state)
{
    Run(state, [](db::Connection& c) { return quality::OperationTrend(c, Quarter, {}).rowCount(); }, PlainOperations,
        "per-operation trend");
}
void BM_PlainMonitorList(benchmark::State& state) { Run(state, PlainMonitor, nullptr, "monitor list"); }
void BM_MonitorList(benchmark::State& state) { Run(state, Monitor, PlainMonitor, "monitor list"); }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The summary refers to runs and counter by text, the report first and its plain statement
    // second. A renamed benchmark or counter has to be changed here as well as in Run.
    return bench::RunProgram(
        argc, argv,
        {.runs = {{"BM_PlainDailyMonth", BM_PlainDailyMonth},
                  {"BM_DailyMonth", BM_DailyMonth},
                  {"BM_PlainAnalysisYear", BM_PlainAnalysisYear},
                  {"BM_AnalysisYear", BM_AnalysisYear},
                  {"BM_PlainOperationQuarter", BM_PlainOperationQuarter},
                  {"BM_OperationQuarter", BM_OperationQuarter},
                  {"BM_PlainMonitorList", BM_PlainMonitorList},
                  {"BM_MonitorList", BM_MonitorList}},
         .summary = bench::RatioSummary(
             "quality reports against plain SELECTs of the same rows (same database, same run)",
             {{"a month's daily report", "BM_DailyMonth", "BM_PlainDailyMonth", "rows_per_s"},
              {"a year's analysis by department", "BM_AnalysisYear", "BM_PlainAnalysisYear", "rows_per_s"},
              {"a quarter's per-operation trend", "BM_OperationQuarter", "BM_PlainOperationQuarter", "rows_per_s"},
              {"a month's monitor list", "BM_MonitorList", "BM_PlainMonitorList", "rows_per_s"}}),
         .cleanup = [] { QualityDatabase::Get().reset(); }});
}
