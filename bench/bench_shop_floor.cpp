// The shop floor on the reference company's work in production (1,500 orders, 15,000 operation
// lines, 5,000 open ticket lines, 100,000 completion records of a month): the work board of one
// machine (500 ticket lines with what each can work now, the issued and the stock kit and the
// scrap so far) and the day plan (the orders in production with their kit, and their lines),
// each against a plain SELECT of the same rows, in rows per second, in the same run on the same
// database. Before the rounds the board's and the day plan's calculated columns are checked on a
// 20-order slice against the row-by-row shape (a query per figure of each row); a difference, or
// a round whose row count differs from the plain rows, ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyPlanQueries.h"
#include "platform/db/Query.h"
#include "production/shopfloor/DayPlan.h"
#include "production/shopfloor/WorkBoard.h"
#include "shared/TGlobalParams.h"
#include <cmath>
#include <limits>
#include <mutex>

using namespace tarn;
using namespace tarn::production;

namespace {

// The one date behind the fixture and the day plan: both fixture calls, the expected counts and
// the day-plan reads take it, so rows and expectations move together. It is fixed, not the current
// date, so the row counts do not depend on the day of the run.
const QDate Today(2024, 5, 16);
// Bound both in the expected count and in the board's filter; the two only agree while they ask
// for the same machine.
const QString Machine = QStringLiteral("SFM101");

// Row counts of one round, taken once by Prepared with its own SQL and compared by the benchmarks
// with what they read.
struct Expected {
    long boardRows = 0;
    long planOrders = 0;
    long planLines = 0;
};

// The tolerance is relative to b above 1 and absolute below: b = 500 allows a difference of
// 0.0005, b = 0.2 still allows 0.000001. The expected value therefore belongs in b.
bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

double Num(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    return conn.scalar(sql, values).toDouble();
}

// The issued (stock = false) or stock kit of an order as the Part reads it, line by line; lines
// needing nothing stay out. Null when a line cannot count.
double RowKit(db::Connection& conn, int wip, bool stock, bool missingCounts)
{
    // Each line is converted into order quantity by plan / need, and the scarcest line decides.
    // With plan 100, need 200, allotted 120 and used 20, the issued kit of that line is 100 / 200
    // * 100 = 50.
    const double plan = Num(conn, QStringLiteral("SELECT PLAN_POR FROM WIP_Main WHERE id = ?"), {wip});
    // NEED_QTY > 0 also keeps the division by need defined. A NULL dept_id counts as 0 and so
    // stays in.
    db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_ID, NEED_QTY, COALESCE(QTY_ALLOTED, 0), COALESCE(QTY_used, 0) "
                                            "FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND COALESCE(dept_id, 0) <> -9 AND NEED_QTY > 0"),
                             {wip});
    // Infinity lets the first counted line set the minimum; any records that there was one, so
    // that infinity is never returned.
    double least = std::numeric_limits<double>::infinity();
    bool any = false;
    while (q.next()) {
        const double need = q.value(1).toDouble(), allotted = q.value(2).toDouble(), used = q.value(3).toDouble();
        double k = 0;
        if (stock) {
            // A line already allotted in full draws nothing more from stock and must not limit the
            // kit.
            if (need - allotted <= 0)
                continue;
            // Only locations with a positive quantity are summed, so a negative one does not
            // reduce the others, and an item with no such location gives NULL and not 0.
            const QVariant s = conn.scalar(QStringLiteral("SELECT SUM(current_Number) FROM inv_warehouse_LOCATION "
                                                          "WHERE ITEM_ID = ? AND current_Number > 0"),
                                           {q.value(0)});
            if (s.isNull()) {
                // The two views differ here. With one component out of stock and another good for
                // 40, the board expects 0 for the whole order and the day plan expects 40.
                if (missingCounts)
                    return 0;   // a component without stock makes the board's value 0
                continue;       // the day plan leaves it out
            }
            // Stock counts only up to what is still to be allotted. With plan 100, need 200,
            // allotted 50 and stock 500, the line gives 0.5 * min(500, 150) = 75.
            k = plan / need * std::min(s.toDouble(), need - allotted);
        } else {
            k = plan / need * (allotted - used);
        }
        any = true;
        least = std::min(least, k);
    }
    // Reached with no lines at all, or with every line skipped above, for instance when all are
    // fully allotted.
    if (!any)
        return 0;
    // The stock kit is cut down to three decimals, the issued kit is left as it is. The small
    // addend absorbs floating-point error: 1999.9999999 after scaling still gives 2 and not 1.999.
    return stock ? std::floor(least * 1000 + 0.000001) / 1000 : least;
}

// The board's columns of one row, as the Part computes them with a query per figure.
void CheckBoardRow(db::Connection& conn, const QVariantMap& row)
{
    const int wip = row.value(QStringLiteral("wipmainid")).toInt();
    const int sn = row.value(QStringLiteral("tech_sn_num")).toInt();
    // The row's own operation is included (<=), unlike the queries below, which look only at
    // earlier operations (<).
    const double scrap = Num(conn, QStringLiteral("SELECT SUM(COALESCE(QtyChkErrSelf, 0) + COALESCE(QtyChkErr, 0)) FROM WIP_LINES "
                                                  "WHERE MAIN_ID = ? AND TECH_SN_NUM <= ?"),
                             {wip, sn});
    const double issued = RowKit(conn, wip, false, true);
    const double stock = RowKit(conn, wip, true, true);
    double q = 0;
    const int first = conn.scalar(QStringLiteral("SELECT MIN(TECH_SN_NUM) FROM WIP_LINES WHERE MAIN_ID = ?"), {wip}).toInt();
    // The first operation has no predecessor to wait for, so its quantity is the scheduled one
    // from the row itself.
    if (sn <= first) {
        q = row.value(QStringLiteral("qty_actual_schedule")).toDouble();
    } else {
        // The preceding line is the one with the highest id among the lower operation numbers, not
        // the one with the highest number.
        const QVariant prev = conn.scalar(QStringLiteral("SELECT MAX(id) FROM WIP_LINES WHERE MAIN_ID = ? AND TECH_SN_NUM < ?"), {wip, sn});
        const double passed = Num(conn, QStringLiteral("SELECT COALESCE(SUM(COALESCE(QTY_CHECK_PASSED, 0) + COALESCE(QTY_CONCESSION, 0)), 0) "
                                                       "FROM WIP_TECH_OPOR_Detail WHERE WIP_LINE_ID = ?"),
                                  {prev});
        // Looks at the reports of all earlier operations, not just the preceding one. A NULL and
        // an empty HaveChecked both count as not yet checked.
        const int waiting = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail r JOIN WIP_LINES l ON l.id = r.WIP_LINE_ID "
                                                       "WHERE l.MAIN_ID = ? AND l.TECH_SN_NUM < ? AND r.NdTechCheck = 'Y' "
                                                       "AND COALESCE(r.HaveChecked, '') = ''"),
                                        {wip, sn})
                                .toInt();
        // One unchecked report holds back everything: with 80 passed and one waiting, the result
        // is 0, not 80.
        q = waiting == 0 ? passed : 0;
    }
    const QString id = row.value(QStringLiteral("id")).toString();
    bench::Check(Near(row.value(QStringLiteral("errqtybef")).toDouble(), scrap), "board scrap", id);
    bench::Check(Near(row.value(QStringLiteral("caninqty")).toDouble(), issued), "board issued kit", id);
    bench::Check(Near(row.value(QStringLiteral("stockkitqty")).toDouble(), stock), "board stock kit", id);
    // The work possible now is also capped by the issued kit: 80 passed on with material for 50
    // gives 50.
    bench::Check(Near(row.value(QStringLiteral("candoqty")).toDouble(), std::min(q, issued)), "board work now", id);
}

// Builds the fixture, takes the counts and checks the slice on the first call; later calls only
// return the counts. Every benchmark calls it before its loop, which keeps this work out of the
// timed rounds.
const Expected& Prepared()
{
    static Expected e;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::AddPlanQueryWork(*conn, Today);
        bench::AddShopFloorWork(*conn, Today);
        // Counted after both fixture calls, so their rows are included. The joins and conditions
        // are those of BM_PlainBoard and have to change together with them.
        e.boardRows = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID "
                                                  "JOIN WIP_LINES c ON c.id = b.WIP_LINE_ID JOIN WIP_Main f ON f.id = c.MAIN_ID "
                                                  "WHERE a.UPDATE_TO_NEXT = 'N' AND b.Equip_CODE = ? "
                                                  "AND COALESCE(f.SOURCE_TYPE, '') <> 'HAND' AND f.CUR_State NOT IN ('7', '8')"),
                                   {Machine})
                           .toLongLong();
        // An exclusive bound at the start of the next day, so a start at any hour of Today still
        // counts.
        const QVariantList end{Today.addDays(1).startOfDay()};
        e.planOrders = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State IN ('5', '6', '7') "
                                                   "AND DATE_PLAN_START < ?"),
                                    end)
                           .toLongLong();
        // The line's own planned start is tested, not the order's, so an order already begun adds
        // only its lines due by then.
        e.planLines = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                                  "WHERE m.CUR_State IN ('5', '6', '7') AND l.DATE_PLAN_START < ?"),
                                   end)
                          .toLongLong();
        // Stops on a thin fixture, where matching counts would prove little.
        if (e.boardRows < 400 || e.planOrders == 0)
            bench::Fault("fixture", QStringLiteral("%1 board rows, %2 orders in production").arg(e.boardRows).arg(e.planOrders));

        // The slice: the board rows of 20 orders, and their kit in the day plan.
        bench::RefSession s;
        // BM_Board sets the same parameter, so the checked slice and the timed board are read
        // under the same setting.
        s.dm.GlobalParams().SetCanAdd(true);
        QList<QVariantMap> rows;
        BoardFilter f;
        f.equipCode = Machine;
        WorkBoard(s.dm).Rows(f, rows);
        QSet<int> orders;
        int checked = 0;
        for (const QVariantMap& row : std::as_const(rows)) {
            const int wip = row.value(QStringLiteral("wipmainid")).toInt();
            // Once 20 orders are taken, rows of further orders are passed over, but later rows of
            // those 20 are still checked.
            if (!orders.contains(wip) && orders.size() >= 20)
                continue;
            orders.insert(wip);
            CheckBoardRow(*conn, row);
            ++checked;
        }
        int planned = 0;
        // Only orders that are also in the slice are compared, so the number planned can be lower
        // than the number of orders.
        for (const QVariantMap& order : DayPlan(s.dm).OrdersInProduction(Today)) {
            const int wip = order.value(QStringLiteral("id")).toInt();
            if (!orders.contains(wip))
                continue;
            ++planned;
            bench::Check(Near(order.value(QStringLiteral("canoutqty")).toDouble(), RowKit(*conn, wip, true, false)), "day plan kit",
                         QString::number(wip));
        }
        std::printf("slice: %d board rows of %lld orders and %d day-plan orders checked row by row\n", checked,
                    static_cast<long long>(orders.size()), planned);
    });
    return e;
}

void BM_PlainBoard(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Expected& e = Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT b.*, a.doc_Code, c.TECH_SN_NUM, c.QTY_PLAN FROM WIP_TECH_OPOR b "
                                                     "JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID JOIN WIP_LINES c ON c.id = b.WIP_LINE_ID "
                                                     "JOIN WIP_Main f ON f.id = c.MAIN_ID WHERE a.UPDATE_TO_NEXT = 'N' AND b.Equip_CODE = ? "
                                                     "AND COALESCE(f.SOURCE_TYPE, '') <> 'HAND' AND f.CUR_State NOT IN ('7', '8') "
                                                     "ORDER BY c.DATE_PLAN_START, b.id"),
                               {Machine});
    // Checked on the total: 500 rows over 10 iterations must give 5,000.
    bench::Check(rows == e.boardRows * long(state.iterations()), "plain board", QString::number(rows));
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_Board(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Expected& e = Prepared();
    bench::RefSession s;
    s.dm.GlobalParams().SetCanAdd(true);
    WorkBoard board(s.dm);
    BoardFilter f;
    f.equipCode = Machine;
    long rows = 0;
    for (auto _ : state) {
        // A fresh list each round, so its size is the row count of this round alone.
        QList<QVariantMap> read;
        board.Rows(f, read);
        rows += read.size();
        bench::Check(read.size() == e.boardRows, "board", QStringLiteral("%1 rows, expected %2").arg(read.size()).arg(e.boardRows));
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PlainDayPlan(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Expected& e = Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    const QVariantList end{Today.addDays(1).startOfDay()};
    long rows = 0;
    for (auto _ : state) {
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT * FROM WIP_Main WHERE CUR_State IN ('5', '6', '7') AND DATE_PLAN_START < ? "
                                                     "ORDER BY DATE_PLAN_START, id"),
                               end);
        // planLines is counted without DISTINCT, so a line that joined twice would show as a
        // difference in the check below.
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT DISTINCT l.* FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                                     "WHERE m.CUR_State IN ('5', '6', '7') AND l.DATE_PLAN_START < ? "
                                                     "ORDER BY l.DATE_PLAN_START, l.id"),
                               end);
    }
    bench::Check(rows == (e.planOrders + e.planLines) * long(state.iterations()), "plain day plan", QString::number(rows));
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_DayPlan(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Expected& e = Prepared();
    bench::RefSession s;
    DayPlan plan(s.dm);
    long rows = 0;
    for (auto _ : state) {
        const long orders = plan.OrdersInProduction(Today).size();
        const long lines = plan.WorkInProduction(Today).size();
        rows += orders + lines;
        // Orders and lines are compared separately, so a surplus of one cannot hide a shortfall of
        // the other.
        bench::Check(orders == e.planOrders && lines == e.planLines, "day plan",
                     QStringLiteral("%1 orders, %2 lines, expected %3, %4").arg(orders).arg(lines).arg(e.planOrders).arg(e.planLines));
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

// The summary refers to the runs and their counter by name, so a renamed benchmark or counter has
// to be renamed here too.
int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainBoard", BM_PlainBoard},
                  {"BM_Board", BM_Board},
                  {"BM_PlainDayPlan", BM_PlainDayPlan},
                  {"BM_DayPlan", BM_DayPlan}},
         .summary = bench::RatioSummary("shop-floor views against a plain SELECT of the same rows (same database, same run)",
                                        {{"work board of one machine", "BM_Board", "BM_PlainBoard", "rows_per_s"},
                                         {"day plan of the orders in production", "BM_DayPlan", "BM_PlainDayPlan", "rows_per_s"}})});
}
