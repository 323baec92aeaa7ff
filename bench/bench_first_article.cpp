// Patrol checks on the reference company: 1,500 open work orders of six routing lines with a
// work ticket each, and 200,000 check records with a reading each. Against plain statements of
// the same rows in the same run:
//   BM_ItemSearch  the patrol form's item search ("查询" over item codes) with its drill-down:
//                  the orders of the first item, the routing lines of its first order with
//                  their steps' flag, the records of the first line and the first record's
//                  readings; BM_PlainSearch reads the same rows by plain SELECTs
//   BM_CleanUp     closing the form: 200 abandoned patrol records of the session with their
//                  readings removed among the 200,000 (FirstArticleService::CleanUpPatrols);
//                  BM_PlainDelete deletes 200 such records and their readings by key
// Afterwards every submitted record must still be there; a record lost ends the program with
// a failure.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "quality/patrol/FirstArticleService.h"
#include "shared/TGlobalParams.h"
#include <atomic>

using namespace tarn;
using quality::FirstArticleService;

namespace {

constexpr int OrderBase = 7000000; // keys of the bench's orders, lines and tickets
// The SQL in Prepare repeats these numbers as literals (6 lines per order, 9000 lines in all), so
// a change here has to be made there too.
constexpr int Orders = 1500, PerOrder = 6;
constexpr int Records = 200000;
// Submitted records take 7100001 to 7300000, well below the abandoned ones, which start at
// 9000001. The final count relies on this gap.
constexpr int RecordBase = 7100000;
constexpr int Abandoned = 200; // records one closing removes
// Abandoned records carry these two ids, while the submitted ones have CREATED_BY 1; that keeps
// the two groups apart.
constexpr int SessionUser = 77, SessionLogin = 88;

std::once_flag prepared;
// Shared by both delete benchmarks and never reset, so a key isn't used twice in a run even after
// its record is deleted.
std::atomic<int> nextKey{9000000};

void Prepare()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, and four functions call Prepare; the flag keeps the inserts to one run. If
    // the fill throws, the flag stays unset and the next call tries again.
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        // The first bound value belongs to the number series that Numbers() puts in front, the
        // rest to the text here. Order n copies the item of existing order (n - 1) % 1500 + 1;
        // every fourth order is in state '6', the others in '5'.
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, "
                       "PLAN_POR, POR) SELECT ? + n, 'PWO' || n, w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, 'OM', "
                       "CASE n % 4 WHEN 0 THEN '6' ELSE '5' END, 50, 50 FROM s JOIN WIP_Main w ON w.id = (n - 1) % 1500 + 1"),
                   {Orders, OrderBase});
        // Has to follow the insert above, since it finds the items through the new orders.
        conn->exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID IN "
                                  "(SELECT INV_ITEM_ID FROM WIP_Main WHERE id > ? AND id <= ?)"),
                   {OrderBase, OrderBase + Orders});
        // Six consecutive numbers make one order. For n = 8 the line belongs to order 7000002 and
        // gets step T2, sequence number 20 and machine M8. Item and order code come from the
        // joined order, so the orders must exist first.
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, WIP_CODE, TechCODE, TechNAME, TECH_SN_NUM, Equip_CODE, "
                       "QTY_PLAN) SELECT ? + n, ? + (n - 1) / 6 + 1, m.INV_ITEM_ID, m.WIP_CODE, 'T' || ((n - 1) % 6 + 1), '工序', "
                       "((n - 1) % 6 + 1) * 10, 'M' || ((n - 1) % 120 + 1), 50 FROM s JOIN WIP_Main m ON m.id = ? + (n - 1) / 6 + 1"),
                   {Orders * PerOrder, OrderBase, OrderBase, OrderBase});
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, OperatorManName) SELECT ? + n, 'PTK' || n, '操作工' || (n % 50) "
                       "FROM s"),
                   {Orders, OrderBase});
        conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (ID, MAIN_ID, WIP_LINE_ID, wip_id, WIP_CODE, TechCODE, INV_ITEM_ID) "
                                  "SELECT l.ID, ? + (l.ID - ? - 1) / 6 + 1, l.ID, l.MAIN_ID, l.WIP_CODE, l.TechCODE, l.INV_ITEM_ID "
                                  "FROM WIP_LINES l WHERE l.ID > ? AND l.ID <= ?"),
                   {OrderBase, OrderBase, OrderBase, OrderBase + Orders * PerOrder});
        // Submitted checks spread over every line, one reading each.
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, CHECK_RESULT, WIP_ID, WIP_CODE, TechCODE, "
                       "ID_WIP_LINE, INV_ITEM_ID, CREATED_BY, CREATION_DATE) SELECT ? + n, 'CRSE', "
                       "CASE n % 5 WHEN 0 THEN '4' ELSE '3' END, CASE n % 5 WHEN 0 THEN 'NG' ELSE 'OK' END, l.MAIN_ID, l.WIP_CODE, "
                       "l.TechCODE, l.ID, l.INV_ITEM_ID, 1, '2024-05-10 09:00:00' FROM s JOIN WIP_LINES l "
                       "ON l.ID = ? + (n - 1) % 9000 + 1"),
                   {Records, RecordBase, OrderBase});
        // A reading takes its record's key as its own. The open-ended range is enough because
        // abandoned records are inserted only after Prepare has finished.
        conn->exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, Check_special_code, ACT_VALUE, VALUE2, AverageVALUE) "
                                  "SELECT id, id, 'D01', 25, 25.02, 25.01 FROM Qlt_Check_First WHERE id > ?"),
                   {RecordBase});
        tx.commit();
    });
}

QString FirstItemCode(db::Connection& conn)
{
    // Taking the smallest code gives both search benchmarks the same item.
    return conn.scalar(QStringLiteral("SELECT MIN(INV_ITEN_CODE) FROM WIP_Main WHERE id > ?"), {OrderBase}).toString().trimmed();
}

void BM_ItemSearch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    db::Connection& c = s.dm.Data_01();
    const QString code = FirstItemCode(c);
    long rows = 0;
    for (auto _ : state) {
        // The statement comes with its bound values, and the sort appended below depends on its
        // alias b.
        const auto [sql, values] = FirstArticleService::ItemSearch(QStringLiteral("code"), code);
        db::Query items = c.query(sql + QStringLiteral(" ORDER BY b.code"), values);
        QVariant item;
        while (items.next()) {
            // Only the first row's key is kept for the next step, but the loop reads on to the end
            // so that fetching every row is part of the measured time. The loops below work the
            // same way.
            if (!item.isValid())
                item = items.value(QStringLiteral("id"));
            ++rows;
        }
        db::Query orders = c.query(FirstArticleService::OrdersOfItemSelect() + QStringLiteral(" ORDER BY a.wip_code"), {item});
        QVariant order;
        while (orders.next()) {
            if (!order.isValid())
                order = orders.value(QStringLiteral("id"));
            ++rows;
        }
        db::Query lines = c.query(FirstArticleService::RoutingLinesSelect() + QStringLiteral(" ORDER BY l.ID"), {order});
        QVariant line, tech;
        while (lines.next()) {
            if (!line.isValid()) {
                // The records are looked up by MAIN_ID and TechCODE, not by the line's own ID, so
                // both must come from the same row. Within one of the bench's orders a TechCODE
                // occurs once.
                line = lines.value(QStringLiteral("MAIN_ID"));
                tech = lines.value(QStringLiteral("TechCODE"));
            }
            ++rows;
        }
        db::Query records = c.query(FirstArticleService::RecordsSelect() + QStringLiteral(" ORDER BY id"), {line, tech});
        QVariant record;
        while (records.next()) {
            if (!record.isValid())
                record = records.value(QStringLiteral("id"));
            ++rows;
        }
        rows += bench::ReadAll(c, FirstArticleService::ReadingsSelect(), {record});
    }
    // An average per iteration, not a rate. The lower bound of 1 avoids dividing by zero if no
    // iteration ran.
    state.counters["rows"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_PlainSearch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    const QString code = FirstItemCode(*conn);
    // The keys of the drill-down are found before the loop, each from the one before, so only the
    // five SELECTs are timed. A lookup that finds nothing yields 0, and the SELECTs that use it
    // then match no bench rows.
    const int item = conn->scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"), {code}).toInt();
    const int order = conn->scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE INV_ITEM_ID = ? AND CUR_State IN ('5', '51', '52', '6')"),
                                   {item})
                          .toInt();
    const int line = conn->scalar(QStringLiteral("SELECT MIN(ID) FROM WIP_LINES WHERE MAIN_ID = ?"), {order}).toInt();
    const int record = conn->scalar(QStringLiteral("SELECT MIN(id) FROM Qlt_Check_First WHERE ID_WIP_LINE = ?"), {line}).toInt();
    long rows = 0;
    for (auto _ : state) {
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT a.id, b.code FROM inv_items b JOIN WIP_Main a ON a.INV_ITEM_ID = b.id "
                                                     "WHERE b.code = ? AND a.CUR_State IN ('5', '51', '6')"),
                               {code});
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT * FROM WIP_Main WHERE INV_ITEM_ID = ? AND CUR_State IN ('5', '51', '52', '6')"),
                               {item});
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT * FROM WIP_LINES WHERE MAIN_ID = ?"), {order});
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT * FROM Qlt_Check_First WHERE ID_WIP_LINE = ?"), {line});
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT * FROM Qlt_Check_First_D WHERE Main_id = ?"), {record});
    }
    state.counters["rows"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// Records of the session being entered when the form closes, with a reading each; their keys.
QVariantList Abandon(db::Connection& conn)
{
    QVariantList keys;
    db::Transaction tx(conn);
    for (int i = 0; i < Abandoned; ++i) {
        const int id = ++nextKey;
        // CUR_STATE and CHECK_RESULT are left out, unlike in the submitted records, and the
        // session's user and login ids are filled in.
        conn.exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, WIP_ID, TechCODE, ID_WIP_LINE, CREATED_BY, "
                                 "LAST_LOGIN_ID, CREATION_DATE) VALUES (?, 'CRSE', ?, 'T1', ?, ?, ?, '2024-05-20 08:00:00')"),
                  {id, OrderBase + 1 + i % Orders, OrderBase + 1 + i, SessionUser, SessionLogin});
        conn.exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, ACT_VALUE) VALUES (?, ?, 1)"), {id, id});
        keys << id;
    }
    // Committed before the caller resumes the timer, so the inserts' cost stays out of the
    // measured deletion.
    tx.commit();
    return keys;
}

void BM_CleanUp(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    // These must be the ids that Abandon writes into its rows, and must be set before the clean-up
    // runs, as it works on the session's own records.
    s.dm.GlobalParams().SetUserID(SessionUser);
    s.dm.GlobalParams().SetLoginLogID(SessionLogin);
    long removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The returned keys are ignored on purpose: the service has to find the records itself,
        // which is the work being compared with deletion by key.
        Abandon(s.dm.Data_01());
        state.ResumeTiming();
        removed += FirstArticleService(s.dm).CleanUpPatrols();
    }
    // The check covers the total of all rounds: 10 iterations must give 2,000. Records are counted
    // without their readings, otherwise it would be 4,000.
    if (removed != long(state.iterations()) * Abandoned)
        bench::Fault("the clean-up removed another number of records", QString::number(removed));
    state.counters["records"] = double(removed) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_PlainDelete(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QVariantList keys = Abandon(*conn);
        QStringList marks;
        // One placeholder per key, 200 in all, built while the timer is stopped so that only the
        // deletion itself is timed.
        for (qsizetype i = 0; i < keys.size(); ++i)
            marks << QStringLiteral("?");
        state.ResumeTiming();
        // Opening and committing the transaction are part of the measured time.
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("DELETE FROM Qlt_Check_First_D WHERE Main_id IN (%1)").arg(marks.join(QLatin1Char(','))), keys);
        // Only this statement's count is added, so the counter gives records, as in BM_CleanUp,
        // and not readings.
        removed += conn->exec(QStringLiteral("DELETE FROM Qlt_Check_First WHERE id IN (%1)").arg(marks.join(QLatin1Char(','))), keys);
        tx.commit();
    }
    state.counters["records"] = double(removed) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSearch", BM_PlainSearch}, {"BM_ItemSearch", BM_ItemSearch}, {"BM_PlainDelete", BM_PlainDelete},
                  {"BM_CleanUp", BM_CleanUp}},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("patrol item search with its drill-down against plain SELECTs of the same rows:\n");
             const double search = reporter.figure("BM_ItemSearch", 1, "seconds"), plain = reporter.figure("BM_PlainSearch", 1, "seconds");
             // Both figures must be above zero before a ratio is printed, which also rules out a
             // division by zero.
             if (search > 0 && plain > 0)
                 std::printf("  search %.2f ms against %.2f ms, ratio %.2f\n", search * 1e3, plain * 1e3, search / plain);
             std::printf("closing clean-up of %d abandoned records among %d against a DELETE of the same rows by key:\n", Abandoned,
                         Records);
             const double clean = reporter.figure("BM_CleanUp", 1, "seconds"), bare = reporter.figure("BM_PlainDelete", 1, "seconds");
             if (clean > 0 && bare > 0)
                 std::printf("  clean-up %.2f ms against %.2f ms, ratio %.2f\n", clean * 1e3, bare * 1e3, clean / bare);
             auto conn = bench::RefDatabase::Get().db().connect();
             // Bounded on both sides, so abandoned records with keys above 9000000 can't make up
             // for a lost submitted one.
             const long kept = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id > ? AND id <= ?"),
                                            {RecordBase, RecordBase + Records})
                                   .toLongLong();
             std::printf("submitted records kept: %ld of %d\n", kept, Records);
             // Compared for equality with the 200,000 inserted; a single missing record turns the
             // result into 1.
             return kept == Records ? 0L : 1L;
         }});
}
