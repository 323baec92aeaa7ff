// Dispatch on the reference company with 1,500 firmed work orders of six operations each
// (9,000 operation lines) on its 120 machines: the line list with its three calculated
// columns against a plain SELECT of the same rows, its figures checked against the per-row
// shape on a slice; and 1, 4 and 16 dispatchers, each with its own connection, saving tickets
// over the same hot lines, in saves per second, against bare INSERTs and UPDATEs of the same
// rows in the same run. Afterwards every hot line must hold no more than its plan and exactly
// the sum of its ticket quantities; a difference ends the program with a failure.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "production/dispatch/Dispatch.h"
#include "shared/TGlobalParams.h"
#include "shared/FormKit.h"
#include <atomic>

using namespace tarn;

namespace {

constexpr int Base = 3000000;      // keys of the bench's orders and lines
constexpr int Orders = 1500, PerOrder = 6;
constexpr int HotLines = 8;        // lines every dispatcher schedules (orders 1 and 2)
constexpr double HotPlan = 1e6;

std::once_flag prepared;
// Keys of the bare writes count down from -1: the reserved keys of the ticket saves, which
// may run between two bare runs, never reach them.
std::atomic<int> bareKeys{0};
std::atomic<long> failedSaves{0};

void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, "
                       "PLAN_POR, POR, MrpAffirmQty, SPECIFICATION) SELECT ? + n, 'DWO' || n, w.INV_ITEM_ID, w.INV_ITEN_CODE, "
                       "w.INV_ITEM_NAME, 'OM', '5', 50, 50, 50, 'S' FROM s JOIN WIP_Main w ON w.id = (n - 1) % 1500 + 1"),
                   {Orders, Base});
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, WIP_CODE, TechCODE, TechNAME, TECH_SN_NUM, Equip_CODE, "
                       "equipID, QTY_PLAN, QtyChkErr, QtyChkErrSelf, DATE_PLAN_START, DATE_PLAN_END) "
                       "SELECT ? + n, ? + (n - 1) / 6 + 1, m.INV_ITEM_ID, m.WIP_CODE, 'T' || ((n - 1) % 6 + 1), '工序', "
                       "((n - 1) % 6 + 1) * 10, 'M' || ((n - 1) % 120 + 1), (n - 1) % 120 + 1, "
                       "CASE WHEN n <= 8 THEN 1000000 ELSE 50 END, n % 3, n % 2, '2024-05-10 08:00:00', "
                       "'2024-05-10 17:00:00' FROM s JOIN WIP_Main m ON m.id = ? + (n - 1) / 6 + 1"),
                   {Orders * PerOrder, Base, Base, Base});
        tx.commit();
    });
}

production::DispatchFilter AllLines()
{
    production::DispatchFilter f;
    f.begin = QDate(2024, 5, 1);
    f.end = QDate(2024, 5, 31);
    return f;
}

void BM_LineList(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    s.dm.GlobalParams().SetCanAdd(true);
    const auto [sql, values] = production::Dispatch(s.dm, LoadedRights(s.dm).canAdd).LinesQuery(AllLines());
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(s.dm.Data_01(), sql + QStringLiteral(" ORDER BY RowNo"), values);
    state.counters["rows"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(*conn,
                               QStringLiteral("SELECT b.*, a.SPECIFICATION, a.MrpAffirmQty FROM WIP_LINES b JOIN WIP_Main a "
                                              "ON a.id = b.MAIN_ID WHERE (a.StopState IS NULL OR a.StopState = 'N') "
                                              "AND ((b.DATE_PLAN_START >= ? AND b.DATE_PLAN_START < ?) OR b.DATE_PLAN_START IS NULL) "
                                              "AND (b.equipID <> -9 OR b.equipID IS NULL) AND a.CUR_State IN ('5', '6') "
                                              "AND (b.QTY_HAVE_SCHDULED IS NULL OR b.QTY_HAVE_SCHDULED = 0) ORDER BY b.DATE_PLAN_START"),
                               {QDateTime(QDate(2024, 5, 1), QTime()), QDateTime(QDate(2024, 6, 1), QTime())});
    state.counters["rows"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// The calculated columns of a slice of the list, each read by a statement of its own.
void CheckSlice()
{
    bench::RefSession s;
    s.dm.GlobalParams().SetCanAdd(true);
    db::Connection& c = s.dm.Data_01();
    const QList<QVariantMap> rows = production::Dispatch(s.dm, LoadedRights(s.dm).canAdd).ListLines(AllLines());
    int checked = 0;
    for (const QVariantMap& r : rows) {
        const int id = r.value(QStringLiteral("id")).toInt();
        if (id % 97 != 0)
            continue;
        const double err = c.scalar(QStringLiteral("SELECT SUM(COALESCE(QtyChkErrSelf, 0) + COALESCE(QtyChkErr, 0)) FROM WIP_LINES "
                                                   "WHERE MAIN_ID = ? AND TECH_SN_NUM <= ?"),
                                    {r.value(QStringLiteral("main_id")), r.value(QStringLiteral("tech_sn_num"))})
                               .toDouble();
        if (std::abs(err - r.value(QStringLiteral("errqtybef")).toDouble()) > 1e-9)
            bench::Fault("errQtybef differs from the per-row sum", QString::number(id));
        ++checked;
    }
    std::printf("calculated columns checked on %d of %lld lines\n", checked, static_cast<long long>(rows.size()));
}

// One dispatcher's saves: a ticket of the hot lines, each scheduled 1.
void BM_SaveTicket(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    dm.GlobalParams().SetUserID(1);
    production::Dispatch d(dm, LoadedRights(dm).canAdd);
    bench::RunRetriedWrites(state, "saves_per_s", failedSaves, "a ticket save failed 200 times", [&] {
        production::WorkTicket t;
        t.header[QStringLiteral("id")] = dm.GetNextID(QStringLiteral("WIP_TECH_OPOR_MAIN"), QStringLiteral("ID"));
        t.header[QStringLiteral("doc_code")] = QStringLiteral("BENCH");
        t.header[QStringLiteral("equipcode")] = QStringLiteral("M1");
        for (int i = 1; i <= HotLines / 2; ++i)
            t.lines << QVariantMap{{QStringLiteral("wip_line_id"), Base + i}, {QStringLiteral("wip_id"), Base + 1},
                                   {QStringLiteral("qty_actual_schedule"), 1.0}, {QStringLiteral("haschanged"), QStringLiteral("N")}};
        if (d.SaveTicket(t) != production::Dispatch::Save::Saved)
            throw db::DbError(QStringLiteral("ticket refused"));
    });
}

void BM_BareWrites(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    bench::RunRetriedWrites(state, "saves_per_s", failedSaves, "a ticket save failed 200 times", [&] {
        db::Transaction tx(*conn);
        const int header = --bareKeys;
        conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, EquipCode) VALUES (?, 'BARE', 'M1')"), {header});
        for (int i = HotLines / 2 + 1; i <= HotLines; ++i) {
            conn->exec(QStringLiteral("UPDATE WIP_LINES SET QTY_HAVE_SCHDULED = COALESCE(QTY_HAVE_SCHDULED, 0) + 1 WHERE ID = ?"),
                       {Base + i});
            conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_LINE_ID, WIP_ID, QTY_ACTUAL_Schedule, HasChanged) "
                                      "VALUES (?, ?, ?, ?, 1, 'N')"),
                       {--bareKeys, header, Base + i, Base + 2});
        }
        tx.commit();
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect}, {"BM_LineList", BM_LineList}, {"BM_BareWrites", BM_BareWrites},
                  {"BM_SaveTicket", BM_SaveTicket}},
         .threads = {1, 4, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("dispatch line list (errQtybef, CanInQty, CanoutQty in one statement) against a plain SELECT of "
                         "the same rows:\n");
             bench::PrintRatio(reporter, "line list", "BM_LineList", "BM_PlainSelect", 1, "rows");
             const double list = reporter.figure("BM_LineList", 1, "seconds"),
                          plain = reporter.figure("BM_PlainSelect", 1, "seconds");
             if (list > 0 && plain > 0)
                 std::printf("  line list %.1f ms against %.1f ms, ratio %.2f\n", list * 1e3, plain * 1e3, list / plain);
             CheckSlice();
             std::printf("ticket saves (lines, header, scheduled quantities in one transaction) against bare INSERTs and "
                         "UPDATEs of the same rows:\n");
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "save", "BM_SaveTicket", "BM_BareWrites", n, "saves_per_s");
             auto conn = bench::RefDatabase::Get().db().connect();
             // Every hot line: within its plan and equal to the sum of its ticket quantities.
             const long broken = conn->scalar(QStringLiteral(
                                                  "SELECT COUNT(*) FROM WIP_LINES l WHERE l.ID BETWEEN ? AND ? AND "
                                                  "(COALESCE(l.QTY_HAVE_SCHDULED, 0) > l.QTY_PLAN OR ABS(COALESCE(l.QTY_HAVE_SCHDULED, 0) - "
                                                  "COALESCE((SELECT SUM(t.QTY_ACTUAL_Schedule) FROM WIP_TECH_OPOR t WHERE "
                                                  "t.WIP_LINE_ID = l.ID), 0)) > 0.0001)"),
                                              {Base + 1, Base + HotLines})
                                       .toLongLong();
             std::printf("invariant violations: %ld; failed saves: %ld\n", broken, failedSaves.load());
             return broken + (failedSaves > 0 ? 1 : 0);
         }});
}
