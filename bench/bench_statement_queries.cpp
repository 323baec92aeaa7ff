// Finance's open-item query and money plan on the reference company: every sales-order line
// delivered in three rounds (9,000 delivery lines of 3,000 order lines), each customer's
// confirmed lines on a receivable statement, partly collected, and the 6,000 purchase lines and
// the work orders dated over a year. The open-item query (all lines, then only those not
// collected in full) is read as its window reads it against a plain SELECT of the same
// statement lines, and the money plan against plain SELECTs of the order, purchase,
// subcontract and work-order rows it sums, in the same run on the same database. Each round
// checks the results against the plain rows (the lines listed, the amount still to collect, the
// eight monthly sums over the year); a difference is a fault and ends the program with a
// failure.
#include "RefBench.h"
#include "RefCompanyOpenItems.h"
#include "finance/statementqueries/StatementQueries.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "shared/MoneyCents.h"
#include <array>
#include <cmath>
#include <mutex>

using namespace tarn;
using finance::StatementQueries;

namespace {

// The plain rows of the open-item query: the delivery lines on statements, as wide as it reads
// them (every column of the stock line) but without their documents, orders and items.
const QString PlainStatementLines = QStringLiteral(
    "SELECT b.QTY_FIN_AFFIRM, b.Price_Of_Unit_FIN, f.SendQty, f.Price, f.RecMoney, f.currencyMoney, f.RevCurrencyMoney, "
    "f.RateChgedMoney, b.* FROM inv_material_transactions_Detail b JOIN FnArInvoiceDetail f ON f.sourceLineID = b.id");

// The plain rows of the money plan, each with the values its sums take.
const QStringList PlainPlanRows = {
    QStringLiteral("SELECT l.id, l.REQUESTED_DATE_CUR, l.UNIT_PRICE, l.ORDER_QUANTITY, l.SHIPPED_QUANTITY, h.CURRENT_STATE FROM "
                   "OM_So_Lines l JOIN OM_So_Headers h ON h.id = l.HEADER_ID"),
    QStringLiteral("SELECT l.id, l.POR_RECEIVE_DATE, l.UNIT_PRICE, l.QUANTITY_COMMITTED, l.QTY_RECEIVED, h.STATUS_CODE FROM "
                   "PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID"),
    QStringLiteral("SELECT l.id, l.POR_RECEIVE_DATE, l.UNIT_PRICE, l.QUANTITY, l.QTY_RECEIVED, h.STATUS_CODE FROM SC_LINE_ALL l "
                   "JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID"),
    QStringLiteral("SELECT w.id, w.Periods_Date, COALESCE(i.INV_PRICE_UNIT_PERSON, 0) + COALESCE(i.INV_PRICE_UNIT_OTHER, 0), "
                   "w.POR, w.QTY_RECEIVED, w.CUR_State FROM WIP_Main w JOIN inv_items i ON i.id = w.INV_ITEM_ID"),
};

const std::array<const char*, 8> PlanSums = {"soSendMny", "soNoSenMny", "PoSendMny", "PoNoSendMny",
                                             "scSendMny", "scNoSendMny", "wipSendMny", "wipNosendMny"};

struct Expected {
    int lines = 0;        // delivery lines on statements
    int open = 0;         // of them, not collected in full
    double toCollect = 0; // Σ amount − Σ collected over the open lines
    std::array<double, 8> plan{};
};

// The plan's sums recounted from the plain rows: done (shipped, received) and still to come of
// each kind; a row without a date counts in no month.
std::array<double, 8> PlanOfPlainRows(db::Connection& conn)
{
    std::array<double, 8> sums{};
    const QStringList closedBy[] = {{QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                                    {QStringLiteral("8")},
                                    {QStringLiteral("8")},
                                    {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")}};
    for (int kind = 0; kind < 4; ++kind) {
        db::Query q = conn.query(PlainPlanRows.at(kind));
        while (q.next()) {
            if (q.value(1).isNull())
                continue;
            const double price = q.value(2).toDouble(), ordered = q.value(3).toDouble(), done = q.value(4).toDouble();
            if (done > 0)
                sums[2 * kind] += price * done;
            if (ordered > done && !closedBy[kind].contains(q.value(5).toString().trimmed()))
                sums[2 * kind + 1] += price * (ordered - done);
        }
    }
    return sums;
}

const Expected& Prepared()
{
    static Expected e;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefOpenItems made = bench::AddOpenItems(*conn);
        StatementQueries::ZeroEmptyItemPrices(*conn);
        conn->exec(QStringLiteral("ANALYZE"));
        db::Query q = conn->query(PlainStatementLines);
        while (q.next()) {
            ++e.lines;
            // Open and amounts in the cents the list decides by.
            const double amount = double(OwedCents(q.value(0).toDouble(), q.value(1).toDouble())) / 100.0;
            if (OwedCents(q.value(2).toDouble(), q.value(3).toDouble()) > MoneyCents(q.value(4).toDouble())) {
                ++e.open;
                e.toCollect += amount - q.value(4).toDouble();
            }
        }
        e.plan = PlanOfPlainRows(*conn);
        std::printf("open items: %d receivable statements with %d delivery lines, %d of them not collected in full\n",
                    made.statements, e.lines, e.open);
        if (e.lines == 0 || e.open == 0 || e.open == e.lines)
            bench::Fault("fixture", QStringLiteral("the reference company has no statement lines, or none collected"));
    });
    return e;
}

bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

void BM_PlainStatementLines(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet d;
        d.load(*conn, PlainStatementLines);
        rows += d.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The open-item window with "显示已核消内容" ticked: every statement line, the plain SELECT's
// rows. Its search without the tick is checked first (the open lines and what they still owe).
void BM_OpenItems(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Expected& e = Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    {
        const finance::LedgerQuery open = StatementQueries::OpenDeliveryLines(conn->dialect(), {});
        db::DataSet o;
        o.load(*conn, open.sql, open.values);
        double toCollect = 0;
        for (int r = 0; r < o.rowCount(); ++r)
            toCollect += o.value(r, QStringLiteral("MoneyAll")).toDouble() - o.value(r, QStringLiteral("RecMoney")).toDouble();
        bench::Check(o.rowCount() == e.open, "open items", QStringLiteral("%1 open lines, expected %2").arg(o.rowCount()).arg(e.open));
        bench::Check(Near(toCollect, e.toCollect), "amount to collect",
                     QStringLiteral("%1, expected %2").arg(toCollect, 0, 'f', 2).arg(e.toCollect, 0, 'f', 2));
    }
    StatementQueries::LineFilter all;
    all.showAll = true;
    const finance::LedgerQuery every = StatementQueries::OpenDeliveryLines(conn->dialect(), all);
    long rows = 0;
    for (auto _ : state) {
        db::DataSet a;
        a.load(*conn, every.sql, every.values);
        rows += a.rowCount();
        state.PauseTiming();
        bench::Check(a.rowCount() == e.lines, "all statement lines",
                     QStringLiteral("%1 lines, expected %2").arg(a.rowCount()).arg(e.lines));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PlainPlanRows(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    long reads = 0;
    for (auto _ : state) {
        for (const QString& sql : PlainPlanRows)
            bench::ReadAll(*conn, sql, {});
        ++reads;
    }
    state.counters["reads_per_s"] = benchmark::Counter(double(reads), benchmark::Counter::kIsRate);
}

void BM_MoneyPlan(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Expected& e = Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    const finance::LedgerQuery plan = StatementQueries::MoneyPlan(conn->dialect());
    long reads = 0;
    for (auto _ : state) {
        db::DataSet months;
        months.load(*conn, plan.sql, plan.values);
        ++reads;
        state.PauseTiming();
        for (int k = 0; k < int(PlanSums.size()); ++k) {
            double sum = 0;
            for (int r = 0; r < months.rowCount(); ++r)
                sum += months.value(r, QString::fromLatin1(PlanSums[k])).toDouble();
            bench::Check(Near(sum, e.plan[k]), "money plan",
                         QStringLiteral("%1 over %2 months is %3, the rows give %4")
                             .arg(QString::fromLatin1(PlanSums[k]))
                             .arg(months.rowCount())
                             .arg(sum, 0, 'f', 2)
                             .arg(e.plan[k], 0, 'f', 2));
        }
        state.ResumeTiming();
    }
    state.counters["reads_per_s"] = benchmark::Counter(double(reads), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainStatementLines", BM_PlainStatementLines},
                  {"BM_OpenItems", BM_OpenItems},
                  {"BM_PlainPlanRows", BM_PlainPlanRows},
                  {"BM_MoneyPlan", BM_MoneyPlan}},
         .summary = bench::RatioSummary(
             "finance's open-item query and money plan against plain SELECTs of the same rows (same database, same run)",
             {{"open-item query (all lines)", "BM_OpenItems", "BM_PlainStatementLines", "rows_per_s"},
              {"money plan", "BM_MoneyPlan", "BM_PlainPlanRows", "reads_per_s"}})});
}
