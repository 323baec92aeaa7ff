// Completion reporting on the reference company with 1,500 repair work orders of six operations
// each (9,000 operation lines) on its 120 machines: 1, 4 and 16 reporters, each with its own
// connection and its own ticket line of two shared hot operation lines, make a record and
// submit it (checks, marks, roll-ups into the ticket line, the operation line and the order in
// one transaction), in submits per second, against bare INSERTs and UPDATEs of the same rows on
// two other hot lines in the same run. Afterwards every hot ticket line and operation line must
// hold exactly the sums of its accepted records; a difference or a failed submit ends the
// program with a failure.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "production/completion/Completion.h"
#include "shared/TGlobalParams.h"
#include <atomic>

using namespace tarn;

namespace {

constexpr int Base = 4000000;      // keys of the bench's orders, lines, tickets
constexpr int Orders = 1500, PerOrder = 6;
constexpr int Clients = 16;        // ticket lines of each hot operation line
constexpr int TicketBase = Base + 100000;
constexpr int BareRecordBase = Base + 600000;
// The first operations of orders 1 and 2 take the submits; those of orders 3 and 4 the bare writes.
constexpr int HotLines[] = {Base + 1, Base + 1 + PerOrder};
constexpr int BareLines[] = {Base + 1 + 2 * PerOrder, Base + 1 + 3 * PerOrder};

std::once_flag prepared;
std::atomic<int> bareKeys{BareRecordBase};
std::atomic<long> failedSubmits{0};

// Ticket line of client `client` on hot line `hot` (0, 1: submits; 2, 3: bare writes).
int TicketLineOf(int hot, int client)
{
    return TicketBase + 1 + hot * Clients + client;
}

void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, "
                       "PLAN_POR, POR, MrpAffirmQty, SPECIFICATION) SELECT ? + n, 'CWO' || n, w.INV_ITEM_ID, w.INV_ITEN_CODE, "
                       "w.INV_ITEM_NAME, 'HAND', '6', 1000000, 1000000, 1000000, 'S' FROM s JOIN WIP_Main w ON w.id = (n - 1) % 1500 + 1"),
                   {Orders, Base});
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, WIP_CODE, TechCODE, TechNAME, TECH_SN_NUM, Equip_CODE, "
                       "equipID, QTY_PLAN, STD_HOUR, DATE_PLAN_START, DATE_PLAN_END) "
                       "SELECT ? + n, ? + (n - 1) / 6 + 1, m.INV_ITEM_ID, m.WIP_CODE, 'T' || ((n - 1) % 6 + 1), '工序', "
                       "((n - 1) % 6 + 1) * 10, 'M' || ((n - 1) % 120 + 1), (n - 1) % 120 + 1, 1000000, 2, "
                       "'2024-05-10 08:00:00', '2024-05-10 17:00:00' FROM s JOIN WIP_Main m ON m.id = ? + (n - 1) / 6 + 1"),
                   {Orders * PerOrder, Base, Base, Base});
        // One open ticket of each hot line's machine; a ticket line per client.
        for (int hot = 0; hot < 4; ++hot) {
            const int line = hot < 2 ? HotLines[hot] : BareLines[hot - 2];
            const int ticket = TicketBase + 1000 + hot;
            conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, EquipCode, EquipName, UPDATE_TO_NEXT, "
                                      "OperatorManID, OperatorManCode, OperatorManName) SELECT ?, 'CT' || ?, Equip_CODE, "
                                      "Equip_CODE, 'N', 1, 'OP1', '操作工' FROM WIP_LINES WHERE ID = ?"),
                       {ticket, hot, line});
            conn->exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, HasChanged, "
                           "TechCODE, Equip_CODE, SingleNeedMinite, TechFlowMinite, WorkerNum) SELECT ? + n, ?, l.MAIN_ID, l.ID, "
                           "1000000, 1000000, 'N', l.TechCODE, l.Equip_CODE, 6, 30, 1 FROM s JOIN WIP_LINES l ON l.ID = ?"),
                       {Clients, TicketLineOf(hot, 0) - 1, ticket, line});
        }
        tx.commit();
    });
}

void BM_Submit(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetCanAdd(true);
    const int client = state.thread_index();
    const int opor = TicketLineOf(client % 2, client);
    production::Completion c(dm);
    bench::RunRetriedWrites(state, "submits_per_s", failedSubmits, "a submit failed 200 times", [&] {
        QString refusal;
        int id = c.NewRecord(opor, &refusal);
        if (id <= 0) {
            // A draft left by a failed try is reported again.
            const QList<QVariantMap> records = c.Records(opor, HotLines[client % 2]);
            if (records.isEmpty())
                throw db::DbError(QStringLiteral("no record: ") + refusal);
            id = records.last().value(QStringLiteral("id")).toInt();
        }
        if (!c.SaveRecord({{QStringLiteral("id"), id},
                           {QStringLiteral("operatormancode"), QStringLiteral("OP1")},
                           {QStringLiteral("actfinishqty"), 1.0},
                           {QStringLiteral("qty_check_passed"), 1.0}}))
            throw db::DbError(QStringLiteral("record not saved"));
        QString message;
        if (c.SubmitLine(opor, {}, &message) != production::Completion::Submit::Posted)
            throw db::DbError(QStringLiteral("submit refused: ") + message);
    });
}

void BM_BareWrites(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    const int client = state.thread_index();
    const int hot = 2 + client % 2;
    const int opor = TicketLineOf(hot, client);
    const int line = BareLines[client % 2];
    bench::RunRetriedWrites(state, "submits_per_s", failedSubmits, "a submit failed 200 times", [&] {
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, ActFinishQty, "
                                  "QTY_CHECK_PASSED, ActUsedHour, NdTechCheck, HasChanged) VALUES (?, ?, ?, 'OP1', 1, 1, 0.1, '', 'Y')"),
                   {++bareKeys, opor, line});
        conn->exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET ActFinishQty = COALESCE(ActFinishQty, 0) + 1, QTY_CHECK_PASSED = "
                                  "COALESCE(QTY_CHECK_PASSED, 0) + 1 WHERE id = ?"),
                   {opor});
        conn->exec(QStringLiteral("UPDATE WIP_LINES SET QTY_SEND_CHECK = COALESCE(QTY_SEND_CHECK, 0) + 1, QTY_CHECK_PASSED = "
                                  "COALESCE(QTY_CHECK_PASSED, 0) + 1 WHERE ID = ?"),
                   {line});
        tx.commit();
    });
}

// Hot ticket lines and operation lines whose totals differ from their accepted records.
long BrokenTotals(db::Connection& conn)
{
    const QString accepted = QStringLiteral("HasChanged = 'Y' AND (COALESCE(NdTechCheck, '') = '' OR (HaveChecked = 'Y' AND "
                                            "Pass_RESULT = 'PASS'))");
    const long tickets = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR t WHERE t.WIP_LINE_ID IN (?, ?) AND "
                                                    "ABS(COALESCE(t.ActFinishQty, 0) - COALESCE((SELECT SUM(r.ActFinishQty) FROM "
                                                    "WIP_TECH_OPOR_Detail r WHERE r.TECH_OPOR_ID = t.id AND %1), 0)) > 0.0001")
                                         .arg(accepted),
                                     {HotLines[0], HotLines[1]})
                             .toLongLong();
    const long lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES l WHERE l.ID IN (?, ?) AND "
                                                  "ABS(COALESCE(l.QTY_CHECK_PASSED, 0) - COALESCE((SELECT SUM(COALESCE(r.QTY_CHECK_PASSED, "
                                                  "0) + COALESCE(r.QTY_CONCESSION, 0)) FROM WIP_TECH_OPOR_Detail r WHERE "
                                                  "r.WIP_LINE_ID = l.ID AND %1), 0)) > 0.0001")
                                       .arg(accepted),
                                   {HotLines[0], HotLines[1]})
                           .toLongLong();
    return tickets + lines;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareWrites", BM_BareWrites}, {"BM_Submit", BM_Submit}},
         .threads = {1, 4, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("completion submits (checks, record marks and roll-ups in one transaction) against bare INSERTs and "
                         "UPDATEs of the same rows:\n");
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "submit", "BM_Submit", "BM_BareWrites", n, "submits_per_s");
             auto conn = bench::RefDatabase::Get().db().connect();
             const long broken = BrokenTotals(*conn);
             std::printf("invariant violations (totals against accepted records): %ld; failed submits: %ld\n", broken,
                         failedSubmits.load());
             return broken + (failedSubmits > 0 ? 1 : 0);
         }});
}
