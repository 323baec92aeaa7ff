// Manufacturing confirmation of the reference company's 1,500 work orders (of 2,500 made items,
// 8 components each: 12,000 component lines), against a bare INSERT of the same rows in the
// same run on the same database:
//   BM_BareFirm       the supply row and the component lines of each order (every column the
//                     firming writes), inserted by one bound INSERT each, and the allocation
//                     UPDATEs of the lines, one transaction per order
//   BM_WipFirm        WipFirm::Run over every approved order: the BOM, changes and notes read
//                     once, then per order the conditional state change, the supply row, the
//                     explosion, the allocations in item order and the lines
//   BM_SixteenClients 16 clients (their own connections and sessions), each firming the orders
//                     of its own issuing department (disjoint orders sharing components); on
//                     SQLite they take turns as its one writer
// The invariant counter adds an order whose lines are not written exactly once (or that is not
// firmed) and an item whose MRP_ALLOCATED_NUM is not its start plus the sum of its lines; it
// must stay 0, and a firming that fails is counted too.
#include "RefBench.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "production/orders/WipOrders.h"
#include "shared/TGlobalParams.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <thread>

using namespace tarn;

namespace {

using bench::Fault;

// The same set of work orders is firmed again and again, by bare statements, by one WipFirm run or
// by 16 clients at once. FirmSession carries the cycle: reset puts orders, supply rows, lines and
// allocations back and remembers the starting allocations, the benchmark firms, and check compares
// the tables with that start. Resets and checks stay outside the measured time. What check finds
// gathers in invariantBreaks, which the program returns at the end. The number of clients also
// decides how the orders are split among departments, so both change together.
constexpr int Clients = 16;

std::atomic<long> invariantBreaks{0};
// Raised for a client's run that reports a failure, even when a later attempt firms the remaining
// orders; a value above 0 therefore does not by itself mean that orders were left over.
std::atomic<long> failedFirmings{0};

// Gives a session its user, rights and parameters. The date is fixed so that runs do not depend on
// the day they are made, and BM_BareFirm writes the same moment as its creation date. Without a
// department the session may add and is not limited to one department's orders; with one, both
// settings turn round.
void Session(TdmUpdata& dm, const QString& dept = {})
{
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("planner"));
    gp.SetCanEdit(true);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    gp.SetSys711901(3);
    gp.SetSys711055(5);
    // A client with a department sees only the orders it issues.
    gp.SetSys500001(!dept.isEmpty());
    gp.SetCanAdd(dept.isEmpty());
    gp.SetDeptCode(dept);
}

// A session with the means to repeat the firming. Call reset before the orders are firmed and
// check afterwards, before the next reset: check needs the allocations that reset stored in start,
// and the lines that reset deletes.
struct FirmSession : bench::RefSession {
    FirmSession()
    {
        Session(dm);
        // A local static is initialised once per process, so the first session built prepares the
        // orders for all later ones. It also sets the shared number of orders, which is 0 until
        // then.
        static const bool prepared = [this] {
            db::Connection& c = dm.Data_01();
            orders = c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")).toInt();
            // Approved, ticked, each issued by one of the clients' departments.
            c.exec(QStringLiteral("UPDATE WIP_Main SET WIP_CODE = 'WO' || CAST(id AS VARCHAR(10)), InvOutDeptid = 1 + id %% %1, "
                                  "InvOutDeptCode = 'D' || CAST(id %% %1 AS VARCHAR(4)), DATE_PLAN_END = '2024-06-01 17:00:00'")
                       .arg(Clients)
                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
            // A NULL would stay NULL under the subtraction in reset, so the column starts from a
            // number.
            c.exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 0 WHERE MRP_ALLOCATED_NUM IS NULL"));
            return true;
        }();
        (void)prepared;
    }
    // Every order back in 4, ticked, without supply rows and lines; allocations as at the start.
    void reset()
    {
        db::Connection& c = dm.Data_01();
        db::Transaction tx(c);
        // This must run before the lines are deleted, because it takes back what they added: an
        // item at 140 with lines of 24 and 16 returns to 100. The WHERE clause limits it to items
        // that have such lines; for others the SUM would be NULL and wipe out their allocation.
        // Lines with dept_id -9 are neither subtracted nor deleted.
        c.exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = MRP_ALLOCATED_NUM - (SELECT SUM(s.NEED_QTY) FROM "
                              "WIP_SubItems_ALL s WHERE s.INV_ITEM_ID = inv_items.ID AND s.dept_id <> -9) WHERE ID IN "
                              "(SELECT INV_ITEM_ID FROM WIP_SubItems_ALL WHERE dept_id <> -9)"));
        c.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE dept_id <> -9"));
        c.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'WIP'"));
        c.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '4', ENABLE_TO_NEXT = 'Y'"));
        tx.commit();
        // Read after the commit, so the snapshot holds the allocations without any of the lines
        // just removed.
        start = allocations();
    }
    // Items at 0 are left out, which costs nothing: check reads an item missing from the hash as
    // 0.
    QHash<int, double> allocations()
    {
        QHash<int, double> out;
        db::Query q = dm.Data_01().query(QStringLiteral("SELECT ID, MRP_ALLOCATED_NUM FROM inv_items WHERE MRP_ALLOCATED_NUM <> 0"));
        while (q.next())
            out.insert(q.integer(QStringLiteral("ID")), q.number(QStringLiteral("MRP_ALLOCATED_NUM")));
        return out;
    }
    // Each order firmed with one set of lines, each item's allocation its start plus its lines.
    void check(const char* what)
    {
        db::Connection& c = dm.Data_01();
        // An order is off if it is not in state 5 or its number of lines differs from the number
        // of Ptype 1 rows in its item's BOM. With 8 components, 0 lines or 16 lines both count,
        // and an order wrong in both ways counts once.
        long breaks = c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main w WHERE w.CUR_State <> '5' OR (SELECT COUNT(*) FROM "
                                              "WIP_SubItems_ALL s WHERE s.WIP_ID = w.id) <> (SELECT COUNT(*) FROM "
                                              "BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.BOM_ID = b.PARENT "
                                              "WHERE i.ID = w.INV_ITEM_ID AND b.Ptype = 1)"))
                          .toLongLong();
        // A copy, so adding the lines below leaves start as it was. An item not yet in it begins
        // at 0.
        QHash<int, double> expected = start;
        db::Query q = c.query(QStringLiteral("SELECT INV_ITEM_ID, SUM(NEED_QTY) FROM WIP_SubItems_ALL GROUP BY INV_ITEM_ID"));
        while (q.next())
            expected[q.value(0).toInt()] += q.value(1).toDouble();
        const QHash<int, double> now = allocations();
        // The sums are of doubles added in differing order, so a difference up to 1e-6 is
        // accepted.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (std::abs(now.value(it.key()) - it.value()) > 1e-6)
                ++breaks;
        invariantBreaks += breaks;
        const int lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")).toInt();
        // No lines at all is a fault of its own: with an empty BOM the counts above would agree at
        // 0 and the run would have tested nothing.
        if (breaks != 0 || lines == 0)
            Fault(what, QStringLiteral("%1 orders or items off, %2 lines").arg(breaks).arg(lines));
    }
    // Shared by all sessions and filled by the first; the benchmarks write FirmSession::orders
    // because a local variable of theirs has the same name.
    static inline int orders = 0;
    QHash<int, double> start;
};

// All values are read and worked out before the loop, so the measured time holds the statements
// and their transactions alone. The quantities come from WipFirm::Explode, the firming's own
// calculation, which keeps the rows comparable.
void BM_BareFirm(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    FirmSession s;
    s.reset();
    db::Connection& c = s.dm.Data_01();
    // One order's bound values, without the keys, which the loop puts in front.
    struct Order {
        QVariantList supply;
        QList<QVariantList> lines;
        QList<QPair<int, double>> allocations;
    };
    QList<Order> rows;
    {
        // The queries and lookup tables end with this block, before the timed writes begin.
        QHash<int, QList<production::WipBomRow>> bom;
        QHash<int, QString> specs;
        db::Query b = c.query(QStringLiteral("SELECT b.PARENT, b.INV_ITEM_ID, b.INV_ITEM_CODE, b.NAME, b.COMPONENT_QUANTITY, "
                                             "b.COMPONENT_YIELD_FACTOR, b.PRODUCT_QTY, b.TechCODE, i.UNIT_OF_ISSUE, i.SPECIFICATION "
                                             "FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                             "WHERE b.Ptype = 1 ORDER BY b.PARENT, b.ID"));
        while (b.next()) {
            bom[b.integer(QStringLiteral("PARENT"))].append(
                {b.integer(QStringLiteral("INV_ITEM_ID")), b.text(QStringLiteral("INV_ITEM_CODE")), b.text(QStringLiteral("NAME")),
                 b.text(QStringLiteral("UNIT_OF_ISSUE")), b.text(QStringLiteral("TechCODE")),
                 b.number(QStringLiteral("COMPONENT_QUANTITY")), b.number(QStringLiteral("COMPONENT_YIELD_FACTOR")),
                 b.number(QStringLiteral("PRODUCT_QTY"))});
            specs.insert(b.integer(QStringLiteral("INV_ITEM_ID")), b.text(QStringLiteral("SPECIFICATION")));
        }
        db::Query q = c.query(QStringLiteral("SELECT w.id, w.INV_ITEM_ID, w.WIP_CODE, w.PLAN_POR, w.InvOutDeptid, i.BOM_ID "
                                             "FROM WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID ORDER BY w.id"));
        // An invalid QTime gives midnight, so this is the planned end date set in the preparation
        // without its hour.
        const QDateTime day(QDate(2024, 6, 1), QTime());
        const QDateTime now(QDate(2024, 5, 20), QTime(9, 0));
        while (q.next()) {
            Order o;
            const int id = q.integer(QStringLiteral("id")), item = q.integer(QStringLiteral("INV_ITEM_ID"));
            // The values follow the column list of the supply INSERT after ID and leave out
            // SUPPLY_KIND, a literal there. Position 2 must stay the order id, since the state
            // UPDATE in the loop reads it with at(2).
            o.supply = {item, q.text(QStringLiteral("WIP_CODE")), id, id, q.number(QStringLiteral("PLAN_POR")), day, day, 0, now, 1};
            QList<production::WipComponentLine> lines =
                production::WipFirm::Explode(q.number(QStringLiteral("PLAN_POR")), bom.value(q.integer(QStringLiteral("BOM_ID"))),
                                             {}, 3);
            // Puts the allocations in item order, as in the firming; the stable sort keeps lines
            // of the same item in BOM order.
            std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.itemId < b.itemId; });
            for (const production::WipComponentLine& l : lines) {
                // Nineteen values that, with the key in front, fill the twenty places of the line
                // INSERT in column order. The seven zeros are the six refValue columns and
                // SoLineID.
                o.lines << QVariantList{id, q.integer(QStringLiteral("InvOutDeptid")), l.itemId, l.code, l.name, specs.value(l.itemId),
                                        l.unit, l.quantity, QString(), 0, 0, 0, 0, 0, 0, 0, l.techCode, item, now};
                o.allocations << qMakePair(l.itemId, l.quantity);
            }
            rows << o;
        }
    }
    const QString supply = QStringLiteral(
        "INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, MRP_PLAN_CODE, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY, "
        "NEED_BY_DATE, RECEIPT_DATE, SoLineID, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, 'WIP', ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString line = QStringLiteral(
        "INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, "
        "NEED_QTY, EngComment, refValue11, refValue12, refValue21, refValue22, refValue31, refValue32, SoLineID, TechCODE, "
        "MAIN_ITEM_ID, CREATED_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString allocate = QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + ? WHERE ID = ?");
    long orders = 0;
    for (auto _ : state) {
        // Starting again from the same key in each pass works because reset has deleted the rows
        // of the pass before. With 8 lines an order takes 9 keys, so 1,500 orders use 13,500.
        int key = 90000000;
        for (const Order& o : rows) {
            db::Transaction tx(c);
            // The condition on the old state makes the change apply to an order still in 4 and to
            // no other.
            c.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '5' WHERE id = ? AND CUR_State = '4'"), {o.supply.at(2)});
            c.exec(supply, QVariantList{key++} + o.supply);
            for (const auto& [item, qty] : o.allocations)
                c.exec(allocate, {qty, item});
            for (const QVariantList& r : o.lines)
                c.exec(line, QVariantList{key++} + r);
            tx.commit();
            ++orders;
        }
        // Checking and resetting are not part of the firming. The reset at the end of a pass
        // prepares the next one and, after the last, leaves the orders open for the benchmark that
        // follows.
        state.PauseTiming();
        s.check("bare");
        s.reset();
        state.ResumeTiming();
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_WipFirm(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    FirmSession s;
    long orders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        const production::WipFirm::Result r = production::WipFirm(s.dm, LoadedRights(s.dm).canAdd).Run();
        // Counts what was really firmed, so a run that stops early does not raise the rate.
        orders += r.firmed;
        state.PauseTiming();
        if (!r.failure.isEmpty() || r.firmed != FirmSession::orders)
            Fault("firm", QStringLiteral("%1 of %2 firmed: %3").arg(r.firmed).arg(FirmSession::orders).arg(r.failure));
        s.check("firm");
        state.ResumeTiming();
    }
    // The loop resets before each pass, so the rows of the last one are removed here.
    s.reset();
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

// The benchmark itself runs on one thread and starts its clients inside the measured time, so
// opening their sessions is part of the result. The reset has committed before they start and
// leaves no open transaction in their way.
void BM_SixteenClients(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    FirmSession s;
    long firmed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        std::atomic<long> done{0};
        std::vector<std::thread> clients;
        for (int k = 0; k < Clients; ++k)
            clients.emplace_back([&, k] {
                bench::RefSession client;
                Session(client.dm, QStringLiteral("D%1").arg(k));
                // A run stopped by a lock (SQLite's one writer, a deadlock) is run again over
                // what is left.
                for (int attempt = 0; attempt < 200; ++attempt) {
                    // A new result for each attempt, so that orders firmed by an earlier one are
                    // not added to done twice.
                    production::WipFirm::Result r;
                    // When Retried gives up, the client stops; the orders it leaves show up below
                    // as a difference between done and the number of orders.
                    if (!bench::Retried([&] { r = production::WipFirm(client.dm, LoadedRights(client.dm).canAdd).Run(); }))
                        break;
                    done += r.firmed;
                    // A run without a failure has nothing left to firm, so the client is finished.
                    // After a failure the loop goes on, and the orders firmed so far are already
                    // counted in done.
                    if (r.failure.isEmpty())
                        return;
                    ++failedFirmings;
                }
            });
        for (std::thread& t : clients)
            t.join();
        firmed += done;
        state.PauseTiming();
        // The departments split the orders without overlap, so the clients' counts must add up to
        // exactly all of them; a higher sum would mean an order firmed twice.
        if (done != FirmSession::orders)
            Fault("clients", QStringLiteral("%1 firmings of %2 orders").arg(long(done)).arg(FirmSession::orders));
        s.check("clients");
        state.ResumeTiming();
    }
    s.reset();
    state.counters["orders_per_s"] = benchmark::Counter(double(firmed), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt wants the application object before any widget is made, so it comes first and lives until
    // the runs are over.
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareFirm", BM_BareFirm}, {"BM_WipFirm", BM_WipFirm}, {"BM_SixteenClients", BM_SixteenClients}},
         .iterations = 3,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("manufacturing confirmation against a bare INSERT of the same supply rows and lines with the "
                         "allocation UPDATEs (same database, same run):\n");
             bench::PrintRatio(reporter, "1,500 work orders, 12,000 component lines", "BM_WipFirm", "BM_BareFirm", 1,
                               "orders_per_s");
             // The ratio is looked up under 1 thread because the 16 clients are started by the
             // benchmark itself and not by the library.
             bench::PrintRatio(reporter, "16 clients, disjoint orders sharing components", "BM_SixteenClients", "BM_BareFirm",
                               1, "orders_per_s");
             std::printf("invariant breaks (lines not written once, allocation not start + lines) %ld, failed firmings %ld\n",
                         long(invariantBreaks), long(failedFirmings));
             std::printf("faults: %ld\n", bench::FaultCount());
             // Failed firmings and the fault count are printed but not returned, so a client's run
             // that was stopped and then repeated does not add to the result.
             return long(invariantBreaks);
         }});
}
