// The follow-up monitors on the reference company with its follow-up rows (3,000 open
// sales-order lines, 6,000 purchase lines, 1,200 subcontract lines, 1,500 work orders with their
// operations): the opening of each monitor's list (its statement's first page and row count,
// as the list reads them) against a plain SELECT of the same rows read the same way, and 1,000
// edited purchase replies written through the monitor's data object (server time stamped, one
// transaction) against bare UPDATEs of the same rows, ratios from one run. Each monitor must
// list exactly the generated rows and every reply must be stored with its time.
#include "RefBench.h"
#include "RefCompanyFollowUp.h"
#include "planning/monitor/FollowUpData.h"
#include "platform/db/Transaction.h"
#include "platform/ui/PagedQueryModel.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

// The rows are generated for this day and every search cutoff is counted from it, so the expected
// row counts do not depend on the day the program runs.
const QDate Today(2024, 5, 16);
constexpr int Replies = 1000;

std::unique_ptr<bench::RefSession>& SessionHolder()
{
    // The session sits behind a pointer so that the cleanup in main can destroy it while main is
    // still running, not during static destruction at exit.
    static std::unique_ptr<bench::RefSession> s;
    return s;
}

// The reference company with its follow-up rows, made on first use.
bench::RefSession& Session()
{
    static std::once_flag once;
    // The flag stays spent after the first success, so the session is not rebuilt once the cleanup
    // has reset the pointer. Nothing may call this after that.
    std::call_once(once, [] {
        SessionHolder() = std::make_unique<bench::RefSession>();
        bench::AddFollowUp(SessionHolder()->dm.Data_01(), Today);
    });
    return *SessionHolder();
}

struct Listed {
    const char* name;
    FollowUpStatement monitor;
    QString plain;   // the same rows, from their own table
    long expected;
};

// The order is a contract: the template index of BM_ListMonitor and BM_ListPlain and the rows of
// the runs table in main all pick a monitor by its position here.
std::vector<Listed> Lists(const db::Dialect& dialect)
{
    // AddFollowUp is called without a size, so these default counts have to match what it
    // generates. Both the key ranges and the expected counts come from them.
    const bench::RefFollowUpSize size;
    // The generated rows' keys (the company's own may lie anywhere else).
    const auto range = [](int count) {
        // The range is half open: a count of 1,000 covers FollowUpBase to FollowUpBase + 999.
        return QStringLiteral("id >= %1 AND id < %2").arg(bench::FollowUpBase).arg(bench::FollowUpBase + count);
    };
    // Each search has to match the generated rows and no others, because the benchmark compares
    // its row count with the expected one. The cutoffs work out as 21 May for sales, 19 May for
    // both supply searches and 5 June for work orders.
    SalesLineSearch sales;
    sales.customerClass = QStringLiteral("Z");
    sales.cutoff = Today.addDays(5);
    SupplyLineSearch po;
    po.itemCode = QStringLiteral("FUP");
    po.cutoff = Today.addDays(3);
    SupplyLineSearch sc;
    sc.subcontract = true;
    sc.vendor = QStringLiteral("FUV");
    sc.cutoff = Today.addDays(3);
    WorkOrderSearch wip;
    wip.itemCode = QStringLiteral("FUP");
    wip.cutoff = Today.addDays(20);
    // In SQL a NULL receipt compared with a quantity is not true, so the plain supply statements
    // test IS NULL separately to keep lines with nothing received.
    return {{"sales", sales.statement(dialect), QStringLiteral("SELECT * FROM OM_So_Lines WHERE ") + range(size.soLines), size.soLines},
            {"purchase", po.statement(),
             QStringLiteral("SELECT * FROM PO_LINE_ALL WHERE %1 AND (QTY_RECEIVED IS NULL OR QTY_RECEIVED < QUANTITY_COMMITTED)")
                 .arg(range(size.poLines)),
             size.poLines},
            {"subcontract", sc.statement(),
             QStringLiteral("SELECT * FROM SC_LINE_ALL WHERE %1 AND (QTY_RECEIVED IS NULL OR QTY_RECEIVED < QUANTITY_COMMITTED)")
                 .arg(range(size.scLines)),
             size.scLines},
            {"work orders", wip.statement(), QStringLiteral("SELECT * FROM WIP_Main WHERE ") + range(size.workOrders), size.workOrders}};
}

long Open(db::Connection& conn, const QString& select, const QVariantList& values)
{
    // A new model for each call means no round can reuse rows that an earlier one loaded.
    ui::PagedQueryModel rows(conn);
    rows.setQuery(select, values, QStringLiteral("ID"));
    return rows.totalRowCount();
}

template <class Work>
void OpenRounds(benchmark::State& state, Work work)
{
    if (!bench::DatabaseAvailable(state))
        return;
    // The session is fetched before the loop, so generating the company on first use is not timed.
    bench::RefSession& s = Session();
    long opened = 0;
    for (auto _ : state) {
        work(s.dm.Data_01());
        ++opened;
    }
    // kIsRate divides the count by the measured time: 500 opens in 2 seconds are shown as 250.
    state.counters["opens_per_s"] = benchmark::Counter(double(opened), benchmark::Counter::kIsRate);
}

template <int I>
void BM_ListMonitor(benchmark::State& state)
{
    // OpenRounds checks this too, but the line below already needs the session and therefore the
    // database.
    if (!bench::DatabaseAvailable(state))
        return;
    // The statement is built once, outside the timed loop, so the rounds measure opening the list
    // and not composing its SQL.
    const Listed l = Lists(Session().dm.Data_01().dialect()).at(I);
    OpenRounds(state, [&](db::Connection& conn) {
        if (Open(conn, l.monitor.select, l.monitor.values) != l.expected)
            bench::Fault("monitor rows", QString::fromLatin1(l.name));
    });
}

template <int I>
void BM_ListPlain(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Listed l = Lists(Session().dm.Data_01().dialect()).at(I);
    OpenRounds(state, [&](db::Connection& conn) {
        // The key range is written into the plain text itself, so there are no values to bind.
        if (Open(conn, l.plain, {}) != l.expected)
            bench::Fault("plain rows", QString::fromLatin1(l.name));
    });
}

// Returns the lowest keys from FollowUpBase up, at most Replies of them and fewer if the table
// holds fewer. The summary checks the ids FollowUpBase to FollowUpBase + 999, which are the same
// rows as long as the generated ids have no gaps.
QVariantList ReplyKeys(db::Connection& conn)
{
    QVariantList keys;
    db::Query q = conn.query(QStringLiteral("SELECT id FROM PO_LINE_ALL WHERE id >= ? ORDER BY id"), {bench::FollowUpBase});
    while (q.next() && keys.size() < Replies)
        keys << q.value(0);
    return keys;
}

template <class Write>
void WriteRounds(benchmark::State& state, Write write)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Session().dm.Data_01();
    const QVariantList keys = ReplyKeys(conn);
    long rows = 0;
    int round = 0;
    for (auto _ : state) {
        // Consecutive rounds write different codes, so the updates change the stored value: round
        // 0 writes 2, round 7 writes 16 and round 8 starts again at 2.
        const QString code = QString::number(2 + 2 * (round++ % 8));
        // Each round is one transaction and is committed, not rolled back, because the summary
        // reads the stored reply times afterwards.
        db::Transaction tx(conn);
        for (const QVariant& key : keys)
            write(conn, key, code);
        tx.commit();
        rows += keys.size();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Sets the code alone and leaves PoReplyTime as it is, so this run cannot supply the times that
// the summary looks for.
void BM_RepliesBare(benchmark::State& state)
{
    WriteRounds(state, [](db::Connection& conn, const QVariant& key, const QString& code) {
        conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET PoMoniType = ? WHERE ID = ?"), {code, key});
    });
}

void BM_RepliesMonitor(benchmark::State& state)
{
    // One edits object serves all rounds and is made before the timing starts.
    FollowUpEdits edits = FollowUpEdits::PurchaseReply();
    WriteRounds(state, [&](db::Connection& conn, const QVariant& key, const QString& code) {
        edits.writeValue(conn, key, QStringLiteral("PoMoniType"), code);
    });
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program p;
    // The summary finds its figures by these names, so a renamed run has to be renamed there as
    // well.
    p.runs = {{"BM_SalesMonitor", BM_ListMonitor<0>},      {"BM_SalesPlain", BM_ListPlain<0>},
              {"BM_PurchaseMonitor", BM_ListMonitor<1>},   {"BM_PurchasePlain", BM_ListPlain<1>},
              {"BM_SubcontractMonitor", BM_ListMonitor<2>}, {"BM_SubcontractPlain", BM_ListPlain<2>},
              {"BM_WorkOrderMonitor", BM_ListMonitor<3>},  {"BM_WorkOrderPlain", BM_ListPlain<3>},
              {"BM_RepliesBare", BM_RepliesBare},          {"BM_RepliesMonitor", BM_RepliesMonitor}};
    p.minTime = 1.0;
    p.summary = [](const bench::KeptReporter& reporter) {
        long faults = 0;
        // Without a configured database there is nothing to compare, and the calls to Session
        // below could not work. This counts as no fault.
        if (!bench::DatabaseConfigured())
            return faults;
        static const char* const runs[4][2] = {{"BM_SalesMonitor", "BM_SalesPlain"},
                                               {"BM_PurchaseMonitor", "BM_PurchasePlain"},
                                               {"BM_SubcontractMonitor", "BM_SubcontractPlain"},
                                               {"BM_WorkOrderMonitor", "BM_WorkOrderPlain"}};
        std::printf("follow-up monitors: opening each list against a plain SELECT of the same rows (same run):\n");
        // The name outlives the temporary list it is taken from, because it points to a string
        // literal.
        for (int i = 0; i < 4; ++i)
            bench::PrintRatio(reporter, Lists(Session().dm.Data_01().dialect()).at(size_t(i)).name, runs[i][0], runs[i][1], 1, "opens_per_s");
        std::printf("1,000 edited replies through the monitor against bare UPDATEs of the same rows:\n");
        bench::PrintRatio(reporter, "replies", "BM_RepliesMonitor", "BM_RepliesBare", 1, "rows_per_s");
        db::Connection& conn = Session().dm.Data_01();
        const long unstamped = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL WHERE id >= ? AND id < ? "
                                                          "AND PoReplyTime IS NULL"),
                                           {bench::FollowUpBase, bench::FollowUpBase + Replies})
                                   .toLongLong();
        std::printf("replies without their time: %ld\n", unstamped);
        // One fault is added however many rows lack their time: 250 such rows print as 250 but
        // count as 1.
        faults += unstamped != 0;
        return faults;
    };
    // This has to come after the summary, which still uses the session.
    p.cleanup = [] { SessionHolder().reset(); };
    return bench::RunRefProgram(argc, argv, p);
}
