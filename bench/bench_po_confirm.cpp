// Vendor confirmation of purchase orders on the reference company (the orders made from its
// 6,000 suggested purchase lines), against a bare INSERT of the same supply rows in the same run
// on the same database:
//   BM_BareSupply    the expected-supply rows the confirmations write (every column), inserted
//                    by one bound INSERT each, one transaction per order (removed untimed)
//   BM_PoConfirm     PoConfirm::Confirm of every order, one by one: the conditional state
//                    change, the customs flag, a key block, one row per line with its sales-order
//                    remark, the line ticks and the counters, one transaction per order
//   BM_EightClients  8 clients (their own connections and sessions) confirming the same 200
//                    orders at once (on SQLite they take turns as its one writer)
// A confirmation that leaves an order out of 5, a line with no supply row, or a line with more
// than one (the duplicate counter) is a fault and ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyPoSuggestions.h"
#include "RefCompanyVendors.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/orders/PoConfirm.h"
#include "purchasing/orders/PoFromPlan.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <atomic>
#include <thread>

using namespace tarn;

namespace {

using bench::Fault;

// Measures how fast purchase orders are confirmed, by one client and by several at once, and
// verifies the stored rows after each round of confirmations. The first ConfirmSession generates
// the orders and puts them in state 4; later ones reuse the same list of IDs. A round starts from
// reset(), runs the confirmations and ends with check(), with the reset and the counting kept out
// of the measured time. Both address the orders as a range from the first to the last ID, so the
// list has to stay sorted. Deviations are reported through Fault, and the duplicate and failure
// counters form the summary's result.
constexpr int SuggestedLines = 6000;
constexpr int Clients = 8;
// May not exceed the number of orders generated: mid() would then return a shorter list and the
// count of confirmations could not reach this figure.
constexpr int SharedOrders = 200;

// Raised by check() on the main thread, once per line that has more than one supply row.
std::atomic<long> duplicates{0};
// Atomic because the client threads raise it at the same time.
std::atomic<long> failedConfirmations{0};

// Gives a session its user, day and settings. Client threads call it too, since these values are
// set on the session's own dm and a new session would lack them.
void Session(TdmUpdata& dm)
{
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetUserName(QStringLiteral("buyer"));
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    dm.GlobalParams().SetSys401010(10000);
    dm.GlobalParams().SetSys761001(true);
}

struct ConfirmSession : bench::RefSession {
    ConfirmSession()
    {
        Session(dm);
        // A static local is initialised once, so the orders are generated by the first session of
        // the process and later constructions skip the block. The captured this is used during
        // that one call alone.
        static const QList<int> made = [this] {
            db::Connection& c = dm.Data_01();
            bench::AddVendors(c);
            const bench::RefPoSuggestions s = bench::AddPoSuggestions(c, SuggestedLines);
            const purchasing::PoFromPlan::Result r = purchasing::PoFromPlan(dm).Generate(c, s.run);
            // State 4 is the starting point of a confirmation and the state reset() returns to.
            c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '4' WHERE MRP_ID = ?"), {s.run});
            QList<int> ids;
            db::Query q = c.query(QStringLiteral("SELECT ID FROM PO_HEADERS_ALL WHERE MRP_ID = ? ORDER BY ID"), {s.run});
            while (q.next())
                ids << q.value(0).toInt();
            // Stored in a static member, because later sessions skip this block and still need the
            // count.
            lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.ID = l.HEADER_ID "
                                            "WHERE h.MRP_ID = ?"),
                             {s.run})
                        .toInt();
            std::printf("run %d: %d orders with %d lines\n", s.run, int(ids.size()), lines);
            // Both the generator's own count and the rows found in the table must match, so that
            // the figures of the benchmarks refer to the full set of lines.
            if (r.lines != SuggestedLines || lines != SuggestedLines)
                Fault("orders", QStringLiteral("%1 lines, not %2").arg(lines).arg(SuggestedLines));
            return ids;
        }();
        orders = made;
    }
    // Every order back in 4 without its supply rows.
    void reset()
    {
        // Rows and states change in one transaction, so no order is left in 4 with supply rows of
        // an earlier round. The range relies on the ORDER BY ID the list was read with, and
        // first() and last() need a list that is not empty.
        db::Connection& c = dm.Data_01();
        db::Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'PO' AND SUPPLY_HEADER_ID >= ? AND SUPPLY_HEADER_ID <= ?"),
               {orders.first(), orders.last()});
        c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '4' WHERE ID >= ? AND ID <= ?"), {orders.first(), orders.last()});
        tx.commit();
    }
    // Supply rows of the orders up to `last`, and the lines among them with more than one.
    void check(const char* what, int last, int expectedLines)
    {
        db::Connection& c = dm.Data_01();
        const int rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'PO' "
                                                 "AND SUPPLY_HEADER_ID >= ? AND SUPPLY_HEADER_ID <= ?"),
                                  {orders.first(), last})
                             .toInt();
        // Counts lines, not surplus rows: a line with three supply rows adds 1 here, while the row
        // count above is 2 too high.
        const long twice = c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT SUPPLY_LINE_ID FROM INV_ITEMS_SUPPLY "
                                                   "WHERE SUPPLY_KIND = 'PO' AND SUPPLY_HEADER_ID >= ? AND SUPPLY_HEADER_ID <= ? "
                                                   "GROUP BY SUPPLY_HEADER_ID, SUPPLY_LINE_ID HAVING COUNT(*) > 1) d"),
                                   {orders.first(), last})
                               .toLongLong();
        duplicates += twice;
        const int open = c.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE ID >= ? AND ID <= ? AND STATUS_CODE <> '5'"),
                                  {orders.first(), last})
                             .toInt();
        // The three tests complement each other. If one of 6,000 lines has no row and another has
        // two, the row count is still 6,000 and just the duplicate test shows it.
        if (rows != expectedLines || twice != 0 || open != 0)
            Fault(what, QStringLiteral("%1 supply rows for %2 lines, %3 lines twice, %4 orders not confirmed")
                            .arg(rows).arg(expectedLines).arg(twice).arg(open));
    }
    static inline int lines = 0;
    QList<int> orders;
};

void BM_BareSupply(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    ConfirmSession s;
    // Removes supply rows and states left by an earlier benchmark before the rows are collected.
    s.reset();
    db::Connection& c = s.dm.Data_01();
    // The rows as the confirmation writes them, per order.
    QList<QList<QVariantList>> rows;
    for (const int order : s.orders) {
        QList<QVariantList> of;
        db::Query q = c.query(QStringLiteral("SELECT ITEM_ID, PR_CODE, ID, QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT, UNIT_CODE, "
                                             "POR_RECEIVE_DATE, SOURCE_LINE_id, EngComment FROM PO_LINE_ALL WHERE HEADER_ID = ? "
                                             "ORDER BY LINE_NUM, ID"),
                              {order});
        // Follows the column order of the INSERT below without the leading ID, which is added at
        // insertion, and without the supply kind, which is a literal there. value(7) appears twice
        // because the need-by date and the receipt date both take the line's date. All rows are
        // gathered before the loop, so no reading is timed.
        while (q.next())
            of << QVariantList{q.value(0), q.value(1), order, q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                               q.value(7), q.value(7), q.value(8), q.value(9), QDateTime(QDate(2024, 5, 20), QTime(9, 0)), 1};
        rows << of;
    }
    const QString insert = QStringLiteral(
        "INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, MRP_PLAN_CODE, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY, "
        "QTY_RECEIVED, QTY_ALLOCATED, UOM_CODE, NEED_BY_DATE, RECEIPT_DATE, SoLineID, EngComment, CREATION_DATE, CREATED_BY) "
        "VALUES (?, ?, ?, 'PO', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    long orders = 0;
    for (auto _ : state) {
        // Numbering starts again in each round because the rows are deleted at its end. The count
        // and the delete below find the bare rows by this high key range alone.
        int key = 90000000;
        for (const QList<QVariantList>& of : rows) {
            db::Transaction tx(c);
            for (const QVariantList& r : of)
                c.exec(insert, QVariantList{key++} + r);
            tx.commit();
            ++orders;
        }
        // The count and the clean-up are no part of the inserts being measured, so the clock
        // stands still for them.
        state.PauseTiming();
        const int written = c.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE ID >= 90000000")).toInt();
        if (written != ConfirmSession::lines)
            Fault("bare", QStringLiteral("%1 rows, not %2").arg(written).arg(ConfirmSession::lines));
        c.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE ID >= 90000000"));
        state.ResumeTiming();
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_PoConfirm(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    ConfirmSession s;
    long orders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Confirmation moves an order out of state 4, so without this a second round would have
        // nothing left to confirm.
        s.reset();
        state.ResumeTiming();
        // One object serves all orders of a round, and building it is part of the measured time.
        purchasing::PoConfirm confirm(s.dm);
        for (const int order : s.orders) {
            if (confirm.Confirm(order) != purchasing::PoConfirm::Outcome::Confirmed)
                Fault("confirm", QStringLiteral("order %1 was not confirmed").arg(order));
            ++orders;
        }
        state.PauseTiming();
        s.check("confirm", s.orders.last(), ConfirmSession::lines);
        state.ResumeTiming();
    }
    // Leaves the orders unconfirmed and without supply rows for whatever runs next.
    s.reset();
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_EightClients(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    ConfirmSession s;
    // Taken from the front of the sorted list, so the range from first to last covers these orders
    // and check() can be given the last one as its limit.
    const QList<int> shared = s.orders.mid(0, SharedOrders);
    const int sharedLines = s.dm.Data_01()
                                .scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL WHERE HEADER_ID >= ? AND HEADER_ID <= ?"),
                                        {shared.first(), shared.last()})
                                .toInt();
    long confirmed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        // Starts at zero in each round. The 8 clients make 1,600 attempts on 200 orders, and
        // exactly 200 of them should end as Confirmed.
        std::atomic<long> done{0};
        std::vector<std::thread> clients;
        for (int k = 0; k < Clients; ++k)
            clients.emplace_back([&, k] {
                // Opened inside the thread, so no client shares a connection with another.
                // Starting the threads and opening these sessions falls within the measured time.
                bench::RefSession client;
                Session(client.dm);
                purchasing::PoConfirm confirm(client.dm);
                // Each client walks the same orders from its own starting point.
                for (int i = 0; i < shared.size(); ++i) {
                    // Starting points lie 25 orders apart, which spreads 8 clients evenly over 200
                    // orders while each still visits all of them. Client 3 at step 130 takes order
                    // (130 + 75) % 200 = 5.
                    const int order = shared.at((i + k * 25) % shared.size());
                    // Another outcome than Confirmed is expected here, since a different client
                    // may have taken the order first; it is neither counted nor retried as a
                    // failure. A failure is recorded when Retried itself returns false.
                    if (!bench::Retried([&] {
                            if (confirm.Confirm(order) == purchasing::PoConfirm::Outcome::Confirmed)
                                ++done;
                        }))
                        ++failedConfirmations;
                }
            });
        // The threads hold references to done, shared and the loop's other locals, so they must
        // end before done is read and before these go out of scope.
        for (std::thread& t : clients)
            t.join();
        // Adds successful confirmations, not attempts, so the rate stands for orders really
        // confirmed.
        confirmed += done;
        state.PauseTiming();
        // Fewer than 200 means an order was left out, more means one was confirmed twice.
        if (done != SharedOrders)
            Fault("clients", QStringLiteral("%1 confirmations of %2 orders").arg(long(done)).arg(SharedOrders));
        s.check("clients", shared.last(), sharedLines);
        state.ResumeTiming();
    }
    s.reset();
    state.counters["orders_per_s"] = benchmark::Counter(double(confirmed), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareSupply", BM_BareSupply}, {"BM_PoConfirm", BM_PoConfirm}, {"BM_EightClients", BM_EightClients}},
         .iterations = 3,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("order confirmations against a bare INSERT of the same supply rows (same database, same run):\n");
             // The ratio covers the single client; the run with 8 clients is judged by the
             // counters printed next.
             bench::PrintRatio(reporter, "6,000 purchase lines, orders one by one", "BM_PoConfirm", "BM_BareSupply", 1,
                               "orders_per_s");
             // The atomics are converted to long because printf's variable arguments cannot take
             // an atomic object.
             std::printf("8 clients confirming the same %d orders: duplicate supply rows %ld, failed confirmations %ld\n",
                         SharedOrders, long(duplicates), long(failedConfirmations));
             std::printf("faults: %ld\n", bench::FaultCount());
             return long(duplicates) + long(failedConfirmations);
         }});
}
