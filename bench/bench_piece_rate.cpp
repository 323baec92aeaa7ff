// Piece-rate pay on the reference company's month of completion records (100,000 records of 200
// operators on 10,000 priced operation lines): the summary per operator (PieceRate::Summary)
// against a plain SELECT of the same records with their lines, and the records page
// (PieceRate::Records) against a plain SELECT of the same joined rows, in records per second in
// the same run on the same database. Beforehand the month's summary is checked against the same
// sums taken in memory from the plain rows, and the summary of the first day (exactly the records
// of a 20-order slice) against the row-by-row shape: a query per record for its line and its
// routing operation, the excess loss judged per record. A difference, or a round whose row
// count differs from the plain rows, fails the program.
#include "RefBench.h"
#include "RefCompanyCompletions.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "production/pay/PieceRate.h"
#include <QSet>
#include <cmath>
#include <map>
#include <mutex>

using namespace tarn;
using production::PieceRate;

namespace {

// A fixed day, so the month does not depend on when the program runs. The records are generated
// from the same day, which keeps them inside the period that is queried.
const QDate Today(2024, 5, 16);

QDate MonthFrom() { return bench::CompletionMonthStart(Today); }
QDate MonthTo() { return bench::CompletionMonthEnd(Today); }

// InMemory reads these columns by position, 0 to 12, so a change of their order must be made there
// as well. Prepared also wraps the text in a COUNT as a subquery.
const QString PlainRecords = QStringLiteral(
    "SELECT d.OperatorManCode, d.OperatorManName, d.ActFinishQty, d.UNIT_PRICE, d.QTY_CHECK_PASSED, d.QTY_CONCESSION, d.QtyChkErr, "
    "d.QtyChkErrSelf, l.Scrap_Rate, l.Single_Compensate, l.INV_ITEM_ID, l.TechCODE, l.TECH_SN_NUM FROM WIP_TECH_OPOR_Detail d "
    "JOIN WIP_LINES l ON l.ID = d.WIP_LINE_ID WHERE d.ActEnd_time >= ? AND d.ActEnd_time < ?");
// No column is taken from WIP_TECH_OPOR, but its join still decides which rows come back. The row
// count is checked against monthRecords, which is counted without that join, so each record must
// match exactly one operation.
const QString PlainRecordPage = QStringLiteral(
    "SELECT d.*, l.INV_ITEN_CODE, l.INV_ITEM_NAME, l.TechCODE, l.TechNAME, l.Equip_CODE, l.Equip_NAME, l.Scrap_Rate, "
    "l.Single_Compensate, l.TECH_UNIT_PRICE FROM WIP_TECH_OPOR_Detail d JOIN WIP_LINES l ON l.ID = d.WIP_LINE_ID JOIN WIP_TECH_OPOR t "
    "ON t.ID = d.TECH_OPOR_ID WHERE d.ActEnd_time >= ? AND d.ActEnd_time < ?");

// The upper bound is midnight after the last day and is itself excluded, so a record late on the
// last day still counts. From and to both 1 May give 1 May 00:00 up to, but without, 2 May 00:00.
QVariantList Period(const QDate& from, const QDate& to) { return {from.startOfDay(), to.addDays(1).startOfDay()}; }

// Set once in Prepared and read by the benchmarks after it. It includes the records off the
// routing, which the summary leaves out.
long monthRecords = 0;

// One operator's pay, summed as the summary's columns.
struct Pay {
    QString name;
    double doall = 0, allMoney = 0, passed = 0, passMny = 0, concession = 0, conMny = 0, heErr = 0, actErr = 0, ndPay = 0;
    // Adds one record. With 100 done, a rate of 2, a loss of 5 and a compensation of 3, the
    // allowed loss is 2 and ndPay grows by (5 - 2) * 3 = 9.
    void add(double done, double price, double pass, double con, double loss, double rate, double compensate)
    {
        const double allowed = done * rate / 100.0;
        doall += done;
        allMoney += done * price;
        passed += pass;
        passMny += pass * price;
        concession += con;
        conMny += con * price;
        heErr += allowed;
        actErr += loss;
        // The excess is judged per record, so an unused allowance does not offset another record's
        // loss. Two records of 100 at rate 2 with losses 0 and 4 cost 2 pieces, while judging
        // their sums, 4 against 4, would cost nothing.
        ndPay += loss <= allowed ? 0 : (loss - allowed) * compensate;
    }
};
using PayByOperator = std::map<QString, Pay>;

// The tolerance is relative to the expected value b but does not shrink below that of 1: at b =
// 1,000,000 a difference of 1 passes, at b = 0 one of 0.000001.
bool Near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

// The summary's rows against the expected pay of every operator.
void Compare(const db::DataSet& summary, const PayByOperator& expected, const char* what)
{
    // The loop below walks the summary's rows, so an expected operator missing from the summary
    // shows up in this count and not there.
    bench::Check(summary.rowCount() == int(expected.size()), what,
                 QStringLiteral("%1 operators, expected %2").arg(summary.rowCount()).arg(expected.size()));
    for (int r = 0; r < summary.rowCount(); ++r) {
        const QString code = summary.value(r, QStringLiteral("OperatorManCode")).toString();
        const auto it = expected.find(code);
        if (it == expected.end()) {
            bench::Fault(what, QStringLiteral("operator %1 not expected").arg(code));
            // There is no expected entry to compare with, and the end iterator must not be
            // dereferenced below.
            continue;
        }
        const Pay& p = it->second;
        const auto num = [&](const char* column) { return summary.value(r, QString::fromLatin1(column)).toDouble(); };
        // The sums are compared with the relative tolerance of Near, but actErrQty and ndPay with
        // a fixed one of just over a thousandth, whatever their size.
        const bool same = summary.value(r, QStringLiteral("OperatorManName")).toString() == p.name && Near(num("doall"), p.doall)
                          && Near(num("AllMoney"), p.allMoney) && Near(num("QTY_CHECK_PASSED"), p.passed)
                          && Near(num("passMny"), p.passMny) && Near(num("QTY_CONCESSION"), p.concession)
                          && Near(num("ConPassMny"), p.conMny) && Near(num("heErrQty"), p.heErr)
                          && std::abs(num("actErrQty") - p.actErr) < 0.0011 && std::abs(num("ndPay") - p.ndPay) < 0.0011;
        bench::Check(same, what, QStringLiteral("operator %1: ndPay %2, expected %3").arg(code).arg(num("ndPay")).arg(p.ndPay));
    }
}

// The month's sums taken in memory from the plain rows, routing operations looked up in a set.
PayByOperator InMemory(db::Connection& conn)
{
    // Holds item, operation code and sequence number joined by a bar. Without the bar, 1 and 23
    // would make the same key as 12 and 3.
    QSet<QString> routing;
    {
        db::Query q = conn.query(QStringLiteral("SELECT i.ID, r.CODE, r.SN_NUM FROM inv_items i JOIN BOM_PDT_items_Technics r ON "
                                                "r.BOM_PDT_ID = i.bom_id"));
        while (q.next())
            routing.insert(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString());
    }
    PayByOperator pay;
    db::Query q = conn.query(PlainRecords, Period(MonthFrom(), MonthTo()));
    while (q.next()) {
        // Must be put together in the same order and with the same separator as the keys of the
        // set.
        const QString step = q.value(10).toString() + QLatin1Char('|') + q.value(11).toString() + QLatin1Char('|') + q.value(12).toString();
        // A record whose operation is not on the item's routing earns nothing here. The test is
        // for presence alone, so an operation listed twice on a routing does not count the record
        // twice, as a plain join would.
        if (!routing.contains(step))
            continue;
        // The first record of an operator creates an entry with all sums at zero.
        Pay& p = pay[q.value(0).toString()];
        p.name = q.value(1).toString();
        // The loss is the sum of QtyChkErr and QtyChkErrSelf, followed by the scrap rate and the
        // compensation per piece.
        p.add(q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
              q.value(6).toDouble() + q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble());
    }
    return pay;
}

// The row-by-row shape on one day: the records' keys, then per record a query for its figures
// and its line and one for its routing operation.
PayByOperator RowByRow(db::Connection& conn, const QDate& day, int& records, int& offRouting, QSet<int>& orders)
{
    // The keys are gathered first, and the block ends that query before the queries per record
    // begin on the same connection.
    QList<int> ids;
    {
        db::Query q = conn.query(QStringLiteral("SELECT id FROM WIP_TECH_OPOR_Detail WHERE ActEnd_time >= ? AND ActEnd_time < ? ORDER BY id"),
                                 Period(day, day));
        while (q.next())
            ids << q.value(0).toInt();
    }
    PayByOperator pay;
    for (const int id : std::as_const(ids)) {
        db::Query r = conn.query(QStringLiteral("SELECT d.OperatorManCode, d.OperatorManName, d.ActFinishQty, d.UNIT_PRICE, "
                                                "d.QTY_CHECK_PASSED, d.QTY_CONCESSION, d.QtyChkErr, d.QtyChkErrSelf, l.Scrap_Rate, "
                                                "l.Single_Compensate, l.INV_ITEM_ID, l.TechCODE, l.TECH_SN_NUM, l.MAIN_ID FROM "
                                                "WIP_TECH_OPOR_Detail d JOIN WIP_LINES l ON l.ID = d.WIP_LINE_ID WHERE d.id = ?"),
                                 {id});
        if (!r.next())
            continue;
        // Noted before the routing test, so an order whose records are all off the routing still
        // counts among the slice's orders.
        orders.insert(r.value(13).toInt());
        // Asks the database what InMemory looks up in its set. Just zero or not zero matters, so a
        // repeated operation again counts the record once.
        const int steps = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items i JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = "
                                                     "i.bom_id WHERE i.id = ? AND t.CODE = ? AND t.SN_NUM = ?"),
                                      {r.value(10), r.value(11), r.value(12)})
                              .toInt();
        if (steps == 0) {
            ++offRouting;
            continue;
        }
        // Reached by records on the routing; together with offRouting this makes up all the
        // records read for the day.
        ++records;
        Pay& p = pay[r.value(0).toString()];
        p.name = r.value(1).toString();
        p.add(r.value(2).toDouble(), r.value(3).toDouble(), r.value(4).toDouble(), r.value(5).toDouble(),
              r.value(6).toDouble() + r.value(7).toDouble(), r.value(8).toDouble(), r.value(9).toDouble());
    }
    return pay;
}

// The order clause is added behind the finished statement and brings no parameters of its own, so
// the bound values still fit.
db::DataSet Load(db::Connection& conn, const planning::BoundQuery& q, const QString& order = {})
{
    db::DataSet d;
    d.load(conn, q.sql + order, q.values);
    return d;
}

// Each benchmark calls this before its loop, so the work is done once, by whichever runs first,
// and stays out of the timings.
void Prepared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        // Must come before the count and the checks below, which read the records it adds.
        bench::AddCompletionRecords(*conn, Today);
        monthRecords = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(PlainRecords), Period(MonthFrom(), MonthTo()))
                           .toLongLong();
        std::printf("a month of %ld completion records\n", monthRecords);
        // At least the planned number of records must be there, so a thin fixture cannot pass for
        // a full month.
        bench::Check(monthRecords >= bench::RefCompletionSize{}.records, "fixture", QString::number(monthRecords));
        // The month's summary against the sums of the plain rows.
        const PayByOperator month = InMemory(*conn);
        Compare(Load(*conn, PieceRate::Summary(MonthFrom(), MonthTo())), month, "month's summary");
        // The first day holds exactly the slice's records: its summary against the row-by-row shape.
        int records = 0, offRouting = 0;
        QSet<int> orders;
        // The three figures are returned through references and are added to, not set, so they
        // must start at zero and empty.
        const PayByOperator slice = RowByRow(*conn, MonthFrom(), records, offRouting, orders);
        // Both kinds of record must occur in the slice. Without one off the routing, the
        // comparison below would not show whether the summary leaves such records out.
        bench::Check(orders.size() == bench::RefCompletionSize{}.sliceOrders && records > 0 && offRouting > 0, "slice",
                     QStringLiteral("%1 orders, %2 records, %3 off the routing").arg(orders.size()).arg(records).arg(offRouting));
        // The first day as both ends covers the same single day that RowByRow reads with
        // Period(day, day).
        Compare(Load(*conn, PieceRate::Summary(MonthFrom(), MonthFrom())), slice, "slice's summary");
        std::printf("summary checked: the month's against in-memory sums of %zu operators, the slice's %d records of %lld orders "
                    "(%d more off the routing) against the row-by-row shape\n",
                    month.size(), records, static_cast<long long>(orders.size()), offRouting);
    });
}

// The baseline of the summary: all rows of the month are read and none are summed.
void BM_PlainSummary(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    long records = 0;
    for (auto _ : state) {
        const int rows = bench::ReadAll(*conn, PlainRecords, Period(MonthFrom(), MonthTo()));
        records += rows;
        bench::Check(rows == monthRecords, "plain summary", QString::number(rows));
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_Summary(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    const planning::BoundQuery summary = PieceRate::Summary(MonthFrom(), MonthTo());
    long records = 0;
    for (auto _ : state) {
        // The sort column is named through the alias d, so the summary's SQL has to keep that
        // alias for the table with the operator code.
        const db::DataSet d = Load(*conn, summary, QStringLiteral(" ORDER BY d.OperatorManCode"));
        bench::Check(d.rowCount() == bench::RefCompletionSize{}.operators, "summary", QString::number(d.rowCount()));
        // The query returns a row per operator, but the rate counts the records behind them: 200
        // rows stand for some 100,000 records. That gives both summary runs the same unit, so
        // their ratio compares the time taken for the same month.
        records += monthRecords;
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_PlainRecordPage(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    long records = 0;
    for (auto _ : state) {
        // The set is loaded and released within the round, as Load does for the records page, so
        // both sides carry the cost of holding the rows.
        const db::DataSet d = [&] {
            db::DataSet s;
            s.load(*conn, PlainRecordPage, Period(MonthFrom(), MonthTo()));
            return s;
        }();
        records += d.rowCount();
        bench::Check(d.rowCount() == monthRecords, "plain records", QString::number(d.rowCount()));
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_RecordPage(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    // The last two filters are empty, so nothing but the period may narrow the page.
    const planning::BoundQuery page = PieceRate::Records({MonthFrom(), MonthTo(), {}, {}});
    long records = 0;
    for (auto _ : state) {
        const db::DataSet d = Load(*conn, page);
        records += d.rowCount();
        // The page must show the whole month, with the records off the routing that the summary
        // leaves out.
        bench::Check(d.rowCount() == monthRecords, "records", QString::number(d.rowCount()));
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // The summary pairs the runs by name and by counter, so a renamed run or counter has to be
    // changed there too.
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSummary", BM_PlainSummary},
                  {"BM_Summary", BM_Summary},
                  {"BM_PlainRecordPage", BM_PlainRecordPage},
                  {"BM_RecordPage", BM_RecordPage}},
         .iterations = 3, // the records page takes seconds: three of each for a steadier ratio
         .summary = bench::RatioSummary("piece-rate pay of a month's completion records against a plain SELECT of the same rows "
                                        "(same database, same run)",
                                        {{"summary per operator", "BM_Summary", "BM_PlainSummary", "records_per_s"},
                                         {"records page", "BM_RecordPage", "BM_PlainRecordPage", "records_per_s"}})});
}
