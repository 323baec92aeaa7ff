// Extra-material approvals under contention on the reference company: 1, 4 and 16 clients,
// each with its own connection, file requests on the same few component lines and approve
// them (ExtraMaterial::Approve, which also approves each request a second time and must find
// it gone), in approvals per second, against bare statements that move the same rows in the
// same run. Afterwards every hot component line must hold its starting extra quantity plus
// the quantities of the approved requests on it. Then the three reply counters over 20,000
// unanswered item lines, against a plain COUNT of those lines. A lost or doubled addition, a
// second approval that went through or a counter that differs from its own count ends the
// program with a failure.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "production/extra/ExtraMaterial.h"
#include "shared/TGlobalParams.h"
#include <atomic>

using namespace tarn;
using production::ExtraMaterial;

namespace {

// Four orders with three hot items each give twelve contended component lines. With 16 clients,
// several of them are therefore often adding to the same line at once.
constexpr int HotOrders = 4;
constexpr int HotItems = 3;
// Orders get the ids 950001 to 950004. Their component lines derive ids from them as order * 10 +
// item index, so order 950002 owns 9500020 to 9500022.
constexpr int OrderBase = 950000;
constexpr int RequestBase = 5000000;
constexpr int ReplyLines = 20000;

// Shared by all client threads, so that no two requests ever get the same id. Detail ids are built
// as id * 10 + line, which stays unique as long as a request has at most ten lines.
std::atomic<int> nextRequest{RequestBase};
std::atomic<long> failures{0};
std::atomic<long> secondApprovals{0};
std::mutex prepareMutex;
bool prepared = false;
// Filled once by Prepare under the mutex and only read afterwards, so the clients use both lists
// without locking once their own call to Prepare has returned.
QList<int> hotItems;
QList<int> replyItems;

// The first caller builds the rows while the other clients wait on the mutex, so nobody starts
// before the data is committed. An exception on the way leaves the flag false, and the next caller
// tries again.
void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    db::Query q = conn->query(QStringLiteral("SELECT ID FROM inv_items ORDER BY ID"));
    QList<int> items;
    while (q.next() && items.size() < 60)
        items << q.integer(QStringLiteral("ID"));
    // The first three items are hot and the rest of the at most 60 serve the reply lines.
    // inv_items must hold at least four rows, otherwise replyItems is empty and the modulo below
    // divides by zero.
    hotItems = items.mid(0, HotItems);
    replyItems = items.mid(HotItems);
    db::Transaction tx(*conn);
    for (int o = 1; o <= HotOrders; ++o) {
        conn->exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, POR, PLAN_POR) VALUES (?, ?, '6', 10, 10)"),
                   {OrderBase + o, QStringLiteral("WO-EMB-%1").arg(o)});
        for (int i = 0; i < HotItems; ++i)
            conn->exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, Qty_add) "
                                      "VALUES (?, ?, ?, 0, 100, 0)"),
                       {(OrderBase + o) * 10 + i, OrderBase + o, hotItems[i]});
    }
    // 2,000 approved requests of 10 unanswered lines each, for the reply counters.
    for (int r = 0; r < ReplyLines / 10; ++r) {
        // These draws come before any client's, so the ids run from 5000000 to 5001999. The
        // summary relies on that: these requests are in state '6' on the hot orders but were never
        // added to Qty_add, and its lower bound of 5002000 leaves them out.
        const int id = nextRequest++;
        // The current time is an SQL expression of the dialect, so it is spliced into the text;
        // only the ids are bound.
        conn->exec(QStringLiteral("INSERT INTO WIP_item_change_main (ID, CUR_STATE, WIP_ID, CREATION_DATE) VALUES (?, '6', ?, %1)")
                       .arg(conn->dialect().now()),
                   {id, OrderBase + 1 + r % HotOrders});
        for (int l = 0; l < 10; ++l)
            conn->exec(QStringLiteral("INSERT INTO WIP_item_change_detail (ID, Main_id, ITEM_ID, QUANTITY) VALUES (?, ?, ?, 1)"),
                       {id * 10 + l, id, replyItems[(r * 10 + l) % replyItems.size()]});
    }
    tx.commit();
    // Set only after the commit, because the flag also tells the summary that the rows exist.
    prepared = true;
}

// A request in 4 on a hot order with a line of each hot item; its id.
int FileRequest(db::Connection& conn, long n)
{
    // Each attempt takes a fresh id, so a retry cannot collide with an earlier try; a gap in the
    // ids does no harm.
    const int id = nextRequest++;
    // The counter picks the order and rotates the quantities. With n = 5 the request goes to order
    // 950002 with quantities 3, 1 and 2; every request adds 6 in total.
    const int order = OrderBase + 1 + int(n % HotOrders);
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO WIP_item_change_main (ID, CUR_STATE, WIP_ID) VALUES (?, '4', ?)"), {id, order});
    for (int i = 0; i < HotItems; ++i)
        conn.exec(QStringLiteral("INSERT INTO WIP_item_change_detail (ID, Main_id, ITEM_ID, QUANTITY) VALUES (?, ?, ?, ?)"),
                  {id * 10 + i, id, hotItems[i], 1 + double((n + i) % 3)});
    tx.commit();
    return id;
}

// Files one request per iteration and hands it to `approve`. Both steps are timed, so the filing
// cost is part of either side of the comparison.
template <class Approve>
void Run(benchmark::State& state, db::Connection& conn, Approve approve)
{
    long done = 0;
    // Starting at the thread index spreads the clients over the orders. With 16 clients, four
    // start on each order.
    long n = state.thread_index();
    for (auto _ : state) {
        int id = 0;
        // Filing and approving are retried separately, so a failed approval is repeated on the
        // same request instead of filing another. The counter moves on with each filing attempt.
        if (!bench::Retried([&] { id = FileRequest(conn, n++); }) || !bench::Retried([&] { approve(id); })) {
            ++failures;
            continue;
        }
        ++done;
    }
    state.counters["approvals_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    Run(state, *conn, [&](int id) {
        db::Transaction tx(*conn);
        // The state test makes the move happen once: a repeat after a commit changes no row and
        // skips the additions, so nothing is added twice.
        if (conn->exec(QStringLiteral("UPDATE WIP_item_change_main SET CUR_STATE = '6' WHERE ID = ? AND CUR_STATE = '4'"), {id}) == 1) {
            const int order = conn->scalar(QStringLiteral("SELECT WIP_ID FROM WIP_item_change_main WHERE ID = ?"), {id}).toInt();
            db::Query d = conn->query(QStringLiteral("SELECT ITEM_ID, QUANTITY FROM WIP_item_change_detail WHERE Main_id = ?"), {id});
            QList<QPair<int, double>> lines;
            while (d.next())
                lines.append({d.integer(QStringLiteral("ITEM_ID")), d.number(QStringLiteral("QUANTITY"))});
            // The addition is done inside the statement rather than from a value read earlier, so
            // concurrent clients do not overwrite each other's quantities.
            for (const auto& [item, q] : lines)
                conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Qty_add = Qty_add + ? WHERE WIP_ID = ? AND INV_ITEM_ID = ?"),
                           {q, order, item});
        }
        tx.commit();
    });
}

void BM_Approval(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    s.dm.GlobalParams().SetUserCode(QStringLiteral("bench"));
    s.dm.GlobalParams().SetUserName(QStringLiteral("bench"));
    ExtraMaterial em(s.dm);
    Run(state, s.dm.Data_01(), [&](int id) {
        // A retry after the approval committed finds the request approved already.
        if (em.Approve(id) == ExtraMaterial::Approval::NoOrder)
            throw db::DbError(QStringLiteral("request without order"));
        // Anything but NotWaiting means the same request was accepted twice. It is counted rather
        // than thrown, so the run goes on and the summary reports it. This second call is inside
        // the timed loop too.
        if (em.Approve(id) != ExtraMaterial::Approval::NotWaiting)
            ++secondApprovals;
    });
}

void BM_ReplyCounters(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    for (auto _ : state)
        for (const char* code : {"WIPADPO", "WIPADWIP", "WIPADSC"})
            s.dm.RecountWorkNum(QString::fromLatin1(code));
    // One iteration is a round of three counters, so the rate is in rounds. BM_PlainCount also
    // runs three counts per iteration, which keeps the two comparable.
    state.counters["counts_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainCount(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    for (auto _ : state)
        for (int i = 0; i < 3; ++i)
            benchmark::DoNotOptimize(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_detail b JOIN "
                                                                 "WIP_item_change_main a ON a.ID = b.Main_id WHERE a.CUR_STATE = '6' "
                                                                 "AND (b.OpReply = '' OR b.OpReply IS NULL)"))
                                         .toInt());
    state.counters["counts_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_Approval", BM_Approval}, {"BM_PlainCount", BM_PlainCount},
                  {"BM_ReplyCounters", BM_ReplyCounters}},
         .threads = {1, 4, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             // Without prepared rows there is nothing to check. load() yields a plain long, so
             // both returns of the lambda deduce the same type.
             if (!prepared)
                 return failures.load();
             // The check covers orders above 950000 up to 950004. A line without approved requests
             // is compared with 0, and the tolerance of 0.0001 absorbs rounding in the sums.
             auto conn = bench::RefDatabase::Get().db().connect();
             // Qty_add of each hot line against the quantities of the approved requests on it.
             const long wrong = conn->scalar(QStringLiteral(
                                                 "SELECT COUNT(*) FROM WIP_SubItems_ALL s WHERE s.WIP_ID > ? AND s.WIP_ID <= ? AND "
                                                 "ABS(s.Qty_add - COALESCE((SELECT SUM(d.QUANTITY) FROM WIP_item_change_detail d "
                                                 "JOIN WIP_item_change_main m ON m.ID = d.Main_id WHERE m.CUR_STATE = '6' AND "
                                                 "m.WIP_ID = s.WIP_ID AND d.ITEM_ID = s.INV_ITEM_ID AND m.ID >= ?), 0)) > 0.0001"),
                                             {OrderBase, OrderBase + HotOrders, RequestBase + ReplyLines / 10})
                                      .toLongLong();
             // The counters against their own count.
             bench::RefSession s;
             long counters = 0;
             using K = ExtraMaterial::ReplyKind;
             for (K kind : {K::Purchase, K::Production, K::Subcontract}) {
                 const QString code = QString::fromLatin1(ExtraMaterial::ReplyCounter(kind));
                 // Recounted just before the comparison, because the approvals may have added
                 // unanswered lines since the counter was last stored.
                 s.dm.RecountWorkNum(code);
                 const QVariant kept = conn->scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE UPPER(Btn_lab) = ?"), {code});
                 // A counter for which the query gives no valid value is passed over, not counted
                 // as off.
                 if (kept.isValid() && kept.toInt() != ExtraMaterial(s.dm).UnansweredCount(kind))
                     ++counters;
             }
             std::printf("approvals (ExtraMaterial::Approve, approved twice) of requests on %d x %d hot component lines "
                         "against bare UPDATEs of the same rows (same database, same run):\n",
                         HotOrders, HotItems);
             // These client counts must be among those in .threads, since the ratios are taken
             // from the results of those runs.
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "approval", "BM_Approval", "BM_BareUpdate", n, "approvals_per_s");
             std::printf("the three reply counters over %d unanswered lines against a plain COUNT (same run):\n", ReplyLines);
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "reply counters", "BM_ReplyCounters", "BM_PlainCount", n, "counts_per_s");
             // Every kind of fault weighs the same in the sum, and a result of 0 means that all
             // checks held.
             const long faults = wrong + secondApprovals + counters + failures;
             std::printf("hot lines off: %ld; second approvals that went through: %ld; counters off: %ld; failed: %ld\n", wrong,
                         secondApprovals.load(), counters, failures.load());
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
