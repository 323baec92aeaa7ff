// Operation completion inspections on the reference company: completion reports waiting for
// inspection on two hot routing lines (operation 10 of two work orders, each with a later
// operation), every client with its own ticket line on them, so that the roll-ups of all
// clients meet on the same routing lines. With 1 client, and 16 on PostgreSQL (each its own
// connection), in reports per second:
//   BM_BareInspect  one transaction per report: the report closed as passed, its ticket line's
//                   and its routing line's totals raised, by bare UPDATEs of the same rows on two
//                   other hot routing lines
//   BM_Save         the inspector's save (OperationInspection::Save): the quantity checks, the
//                   report closed once, the roll-ups into the ticket line, the routing line and
//                   the order's flow
// Faults end the program with a failure: a save refused, a report closed twice, and the
// counter of hot routing lines or ticket lines whose totals differ from their counted reports.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "quality/readings/OperationInspection.h"
#include "shared/TGlobalParams.h"
#include <atomic>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Iterations = 20; // per client and run
constexpr int MaxClients = 16;
constexpr int Base = 97000000;  // orders, routing lines, tickets, ticket lines and reports of the bench
constexpr int ReportBase = Base + 100000;
// Routing lines: operation 10 of orders 1 and 2 take the saves, of orders 3 and 4 the bare writes.
constexpr int Lines[] = {Base + 11, Base + 21, Base + 31, Base + 41};

std::once_flag prepared;
int poolSize = 0; // reports of each of the two pools (bare, save)
std::atomic<int> nextBare{0};
std::atomic<int> nextSave{0};
std::atomic<long> closedTwice{0};

std::vector<int> ClientCounts()
{
    return bench::OneAndManyClients(MaxClients);
}

// The ticket line of client `client` on routing line `hot` (0..3).
int TicketLineOf(int hot, int client)
{
    return Base + 1000 + hot * MaxClients + client;
}

// Report r of a pool: the pool's two routing lines in turn, the clients' ticket lines in turn.
int ReportOf(int pool, int r)
{
    return ReportBase + pool * 100000 + r;
}

void Prepare()
{
    std::call_once(prepared, [] {
        for (int n : ClientCounts())
            poolSize += n * Iterations;
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        for (int order = 1; order <= 4; ++order) {
            const int wip = Base + order;
            conn->exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, "
                                      "CUR_State, PLAN_POR, POR, MrpAffirmQty) SELECT ?, 'QWO' || ?, w.INV_ITEM_ID, w.INV_ITEN_CODE, "
                                      "w.INV_ITEM_NAME, 'HAND', '6', 1000000, 1000000, 1000000 FROM WIP_Main w WHERE w.id = ?"),
                       {wip, order, order});
            for (int sn : {10, 20})
                conn->exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, WIP_CODE, TechCODE, TechNAME, TECH_SN_NUM, "
                                          "Equip_CODE, QTY_PLAN) SELECT ?, ?, INV_ITEM_ID, WIP_CODE, ?, '工序', ?, 'M1', 1000000 "
                                          "FROM WIP_Main WHERE id = ?"),
                           {Base + order * 10 + sn / 10, wip, QStringLiteral("T%1").arg(sn), sn, wip});
            const int hot = order - 1;
            conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, EquipCode, UPDATE_TO_NEXT) VALUES (?, ?, 'M1', 'N')"),
                       {Base + 500 + hot, QStringLiteral("QT%1").arg(hot)});
            conn->exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, HasChanged, "
                           "TechCODE, Equip_CODE) SELECT ? + n, ?, ?, ?, 1000000, 1000000, 'N', 'T10', 'M1' FROM s"),
                       {MaxClients, TicketLineOf(hot, 0) - 1, Base + 500 + hot, wip, Lines[hot]});
        }
        // The reports, submitted and waiting for inspection: a pool's report r is on the
        // pool's routing line r % 2 and ticket line of client r % 16.
        for (int pool = 0; pool < 2; ++pool) {
            const int first = pool == 0 ? 2 : 0; // bare writes on lines 3 and 4
            conn->exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, ActFinishQty, "
                           "QTY_CHECK_PASSED, NdTechCheck, HasChanged, Pass_RESULT, CREATION_DATE) "
                           "SELECT ? + n - 1, ? + ((n - 1) % 2) * ? + (n - 1) % ?, CASE WHEN (n - 1) % 2 = 0 THEN CAST(? AS INTEGER) ELSE CAST(? AS INTEGER) END, "
                           "'OP1', 1, 1, 'Y', 'Y', 'PASS', %1 FROM s")
                           .arg(conn->dialect().now()),
                       {poolSize, ReportOf(pool, 0), TicketLineOf(first, 0), MaxClients, MaxClients, Lines[first], Lines[first + 1]});
        }
        tx.commit();
        // Plans as on a company whose statistics are up to date.
        conn->exec(QStringLiteral("ANALYZE"));
    });
}

bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

template <class Inspect>
void InspectLoop(benchmark::State& state, std::atomic<int>& next, int pool, Inspect inspect)
{
    bench::RunPool(state, next, poolSize, "reports_per_s", [&](int at, QString& why) {
        if (inspect(ReportOf(pool, at), why))
            return true;
        why = QStringLiteral("report %1: %2").arg(ReportOf(pool, at)).arg(why);
        return false;
    });
}

void BM_BareInspect(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    InspectLoop(state, nextBare, 0, [&](int report, QString& why) {
        why = QStringLiteral("not written after retries");
        return bench::Retried([&] {
            db::Transaction tx(*conn);
            if (conn->exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y' WHERE id = ? AND HaveChecked IS NULL"),
                           {report})
                != 1)
                throw db::DbError(QStringLiteral("report not waiting"));
            db::Query q = conn->query(QStringLiteral("SELECT TECH_OPOR_ID, WIP_LINE_ID FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {report});
            if (!q.next())
                throw db::DbError(QStringLiteral("no report"));
            const QVariant opor = q.value(0), line = q.value(1);
            conn->exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET ActFinishQty = COALESCE(ActFinishQty, 0) + 1, QTY_CHECK_PASSED = "
                                      "COALESCE(QTY_CHECK_PASSED, 0) + 1 WHERE id = ?"),
                       {opor});
            conn->exec(QStringLiteral("UPDATE WIP_LINES SET QTY_CHECK_PASSED = COALESCE(QTY_CHECK_PASSED, 0) + 1 WHERE ID = ?"), {line});
            tx.commit();
        });
    });
}

// An inspector: the inspection window's data work on its own connection.
struct Inspector : bench::RefSession {
    Inspector()
    {
        dm.GlobalParams().SetUserID(1);
        dm.GlobalParams().SetUserName(QStringLiteral("bench"));
        dm.GlobalParams().SetCanEdit(true);
        dm.GlobalParams().SetSys613025(false); // the readings' checks are not timed here
    }
    bool Save(int report, QString& why)
    {
        quality::OperationInspection inspection(dm);
        op.clear();
        // A save that met a lock conflict is tried again; one refused by its checks is not.
        auto outcome = quality::OperationInspection::Saved::Refused;
        if (!bench::Retried([&] { outcome = inspection.Save(report); })
            || outcome != quality::OperationInspection::Saved::Done) {
            why = QStringLiteral("not saved ") + op.texts().join(QLatin1Char('|'));
            return false;
        }
        // A second save of the same report (another inspector meanwhile) is refused.
        op.clear();
        if (inspection.Save(report) == quality::OperationInspection::Saved::Done) {
            ++closedTwice;
            Fault("twice", QStringLiteral("report %1 closed a second time").arg(report));
        }
        return true;
    }
};

void BM_Save(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Inspector inspector;
    InspectLoop(state, nextSave, 1, [&](int report, QString& why) { return inspector.Save(report, why); });
}

// Hot routing lines and their ticket lines whose totals differ from their counted reports.
long BrokenTotals(db::Connection& conn)
{
    const QString counted = QStringLiteral("HasChanged = 'Y' AND (COALESCE(NdTechCheck, '') = '' OR (HaveChecked = 'Y' AND "
                                           "Pass_RESULT = 'PASS'))");
    long broken = 0;
    for (int line : Lines) {
        broken += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR t WHERE t.WIP_LINE_ID = ? AND "
                                             "ABS(COALESCE(t.QTY_CHECK_PASSED, 0) - COALESCE((SELECT SUM(r.QTY_CHECK_PASSED) FROM "
                                             "WIP_TECH_OPOR_Detail r WHERE r.TECH_OPOR_ID = t.id AND %1), 0)) > 0.0001")
                                  .arg(counted),
                              {line})
                      .toLongLong();
        broken += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES l WHERE l.ID = ? AND "
                                             "ABS(COALESCE(l.QTY_CHECK_PASSED, 0) - COALESCE((SELECT SUM(COALESCE(r.QTY_CHECK_PASSED, "
                                             "0) + COALESCE(r.QTY_CONCESSION, 0)) FROM WIP_TECH_OPOR_Detail r WHERE "
                                             "r.WIP_LINE_ID = l.ID AND %1), 0)) > 0.0001")
                                  .arg(counted),
                              {line})
                      .toLongLong();
    }
    return broken;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareInspect", BM_BareInspect}, {"BM_Save", BM_Save}},
         .threads = ClientCounts(),
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("inspection saves (checks, the report closed once, roll-ups into the ticket line, the routing line and "
                         "the order's flow) against bare UPDATEs of the same rows (same database, same run):\n");
             for (int n : ClientCounts())
                 bench::PrintRatio(reporter, "save", "BM_Save", "BM_BareInspect", n, "reports_per_s");
             auto conn = bench::RefDatabase::Get().db().connect();
             const long broken = BrokenTotals(*conn);
             std::printf("routing and ticket lines whose totals differ from their counted reports: %ld; reports closed twice: %ld\n",
                         broken, closedTwice.load());
             std::printf("faults: %ld\n", broken + bench::FaultCount());
             return broken + bench::FaultCount();
         }});
}
