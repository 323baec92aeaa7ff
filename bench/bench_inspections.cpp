// Receipt inspections on the reference company (20,000 locations), with purchase receipts
// waiting for inspection on the few items with the most stock: four receipts share each order
// line and every receipt of an item waits on one of the item's two first locations, so clients
// meet on the same rows. Against plain statements of the same rows in the same run:
//   BM_BareInspect  one transaction per request: the request closed, the location's pending
//                   quantity lowered and its stock raised, the order line, the supply and the
//                   stock line updated
//   BM_Inspect      the submission of the inspection window (InwhInspection::Submit): passed
//                   lots with degraded, rework and scrap parts, every tenth refused; every fifth
//                   is also submitted by a second client that loaded it at the same time
// with 1 client, and 16 on PostgreSQL (each client its own connection), in inspections per
// second. Faults end the program with a failure: an inspection that did not post, a second
// posting of the same request, a location whose pending quantity went below 0 or differs from
// what still waits on it, a location whose stock differs from its start plus the accepted
// quantities of the inspections posted on it, an order line whose accepted quantity differs from
// them.
#include "RefBench.h"
#include "RefCompanyPoReceipts.h"
#include "platform/db/Transaction.h"
#include "quality/receipt/InwhInspection.h"
#include "shared/TGlobalParams.h"
#include <QHash>
#include <atomic>
#include <functional>

using namespace tarn;

namespace {

using bench::Fault;
using quality::InwhInspection;

constexpr int Iterations = 20; // per client and run
constexpr int HotItems = 4;
constexpr int MaxClients = 16;
constexpr int PerLine = 4;       // receipts of one order line
constexpr double Sent = 2;       // pieces a receipt brings
constexpr int KeyBase = 95000000; // stock documents, stock lines and requests of the bench

std::mutex prepareMutex;
bool prepared = false;
int poolSize = 0; // requests of each of the two pools (bare, window)
QStringList hotLocations;
std::atomic<int> nextBare{0};
std::atomic<int> nextReal{0};
std::atomic<long> posted{0};
std::atomic<long> postedTwice{0};

std::vector<int> ClientCounts()
{
    return bench::OneAndManyClients(MaxClients);
}

// The split of request r: every tenth refused for rework, the others passed with a degraded
// part on every other one, rework on every fourth and scrap on every eighth.
struct InspectSplit {
    bool passed = true;
    double degraded = 0, rework = 0, scrap = 0;
    double accepted() const { return passed ? Sent - rework - scrap : 0; }
};
InspectSplit SplitOf(int r)
{
    InspectSplit s;
    if (r % 10 == 9) {
        s.passed = false;
        s.rework = Sent;
        return s;
    }
    s.degraded = r % 2 ? 0.5 : 0;
    s.rework = r % 4 == 0 ? 0.5 : 0;
    s.scrap = r % 8 == 0 ? 0.25 : 0;
    return s;
}

// Both pools of requests, as receiving writes them: a stock document and line pending on the
// location, the order line received and not accepted, the request 'NEW'.
void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    int runs = 0;
    for (int n : ClientCounts())
        runs += n * Iterations;
    poolSize = runs;
    const int requests = 2 * runs;
    const bench::RefReceiptOrders orders = bench::AddReceiptOrders(*conn, (requests + PerLine - 1) / PerLine, HotItems, Sent * PerLine);
    QHash<int, QStringList> places;
    for (int item : orders.items) {
        db::Query q = conn->query(QStringLiteral("SELECT CODE FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? AND current_Number > 0 "
                                                 "ORDER BY CODE LIMIT 2"),
                                  {item});
        while (q.next())
            places[item] << q.value(0).toString();
        hotLocations << places[item];
    }
    db::Transaction tx(*conn);
    for (int r = 0; r < requests; ++r) {
        const QVariant line = orders.lines[r / PerLine];
        const int item = conn->scalar(QStringLiteral("SELECT ITEM_ID FROM PO_LINE_ALL WHERE id = ?"), {line}).toInt();
        const QStringList& mine = places[item];
        if (mine.isEmpty())
            continue;
        const QString location = mine[r % mine.size()];
        const int key = KeyBase + r;
        conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, "
                                  "CUR_STATE, OPERATE_DOC_CODE, VENDOR_CODE) VALUES (?, 'I', 'PO', ?, '2', 'BENCH', 'VRCV')"),
                   {key, orders.orders[r / PerLine]});
        conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, Trans_QUANTITY, "
                                  "QTY_ACCEPT, Qty_LotCanUse, Line_STATE, ItemClass, VenUnitChgeRate, WAREHOUSE_AREA_LOCATION_CODE) "
                                  "VALUES (?, ?, ?, ?, ?, 0, 0, '2', '1', 1, ?)"),
                   {key, key, line, item, Sent, location});
        conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = COALESCE(Source_Input_num, 0) + ? WHERE CODE = ?"),
                   {Sent, location});
        conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = QTY_RECEIVED + ? WHERE id = ?"), {Sent, line});
        conn->exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, MAIN_LINE_ID, trans_Line_id, INV_ITEM_ID, INV_ITEM_CODE, "
                                  "NUM_SEND, NUM_CHECK, WAREHOUSE_AREA_LOCATION_CODE, DOC_CODE_CHECK) "
                                  "SELECT ?, 'PO', ?, ?, ID, CODE, ?, ?, ?, ? FROM inv_items WHERE ID = ?"),
                   {key, line, key, Sent, Sent, location, QStringLiteral("BK%1").arg(r), item});
    }
    // Where each hot location started: its stock and what waits on it apart from the bench.
    conn->exec(QStringLiteral("CREATE TABLE bench_inspect_start (CODE VARCHAR(30) PRIMARY KEY, stock DOUBLE PRECISION, "
                              "pending DOUBLE PRECISION)"));
    for (const QString& code : std::as_const(hotLocations))
        conn->exec(QStringLiteral("INSERT INTO bench_inspect_start (CODE, stock, pending) SELECT CODE, COALESCE(current_Number, 0), "
                                  "COALESCE(Source_Input_num, 0) - (SELECT COALESCE(SUM(NUM_SEND), 0) FROM Qlt_Check_inWH q "
                                  "WHERE q.WAREHOUSE_AREA_LOCATION_CODE = l.CODE AND q.id >= ?) "
                                  "FROM inv_warehouse_LOCATION l WHERE CODE = ?"),
                   {KeyBase, code});
    tx.commit();
    prepared = true;
}

bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

void InspectLoop(benchmark::State& state, std::atomic<int>& next, int poolStart,
                 const std::function<bool(int r, QString& why)>& inspect)
{
    bench::RunPool(state, next, poolSize, "inspections_per_s", [&](int at, QString& why) {
        if (inspect(poolStart + at, why))
            return true;
        why = QStringLiteral("request %1: %2").arg(KeyBase + poolStart + at).arg(why);
        return false;
    });
}

void BM_BareInspect(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    InspectLoop(state, nextBare, 0, [&](int r, QString& why) {
        why = QStringLiteral("not written after retries");
        const InspectSplit s = SplitOf(r);
        const int key = KeyBase + r;
        return bench::Retried([&] {
            db::Transaction tx(*conn);
            if (conn->exec(QStringLiteral("UPDATE Qlt_Check_inWH SET check_state = 'CHECKED', CHECK_RESULT = ?, NUM_degrade = ?, "
                                          "NUM_ReWork = ?, NUM_blank_out = ?, NUM_bad_Incheck = 0 WHERE id = ? AND check_state = 'NEW'"),
                           {s.passed ? QStringLiteral("PASS") : QStringLiteral("UNPASS"), s.degraded, s.rework, s.scrap, key})
                != 1)
                throw db::DbError(QStringLiteral("request not open"));
            db::Query q = conn->query(QStringLiteral("SELECT MAIN_LINE_ID, WAREHOUSE_AREA_LOCATION_CODE FROM Qlt_Check_inWH WHERE id = ?"),
                                      {key});
            if (!q.next())
                throw db::DbError(QStringLiteral("no request"));
            const QVariant line = q.value(0), location = q.value(1);
            conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = Source_Input_num - ?, "
                                      "current_Number = current_Number + ? WHERE CODE = ?"),
                       {Sent, s.accepted(), location});
            if (s.passed) {
                conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_ACCEPT = QTY_ACCEPT + ? WHERE id = ?"), {s.accepted(), line});
                conn->exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = QTY_RECEIVED + ? WHERE SUPPLY_LINE_ID = ? "
                                          "AND SUPPLY_KIND = 'PO'"),
                           {Sent, line});
            } else {
                conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = QTY_RECEIVED - ? WHERE id = ?"), {Sent, line});
            }
            conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET TEST_ID = ?, QTY_ACCEPT = ?, Qty_LotCanUse = ?, "
                                      "Line_STATE = '3' WHERE id = ?"),
                       {key, s.accepted(), s.accepted(), key});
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
    }
    static void Enter(InwhInspection& i, const InspectSplit& s)
    {
        db::DataSet& h = i.header();
        h.setValue(0, QStringLiteral("CHECK_RESULT"), s.passed ? QStringLiteral("PASS") : QStringLiteral("UNPASS"));
        h.setValue(0, QStringLiteral("NUM_degrade"), s.degraded);
        h.setValue(0, QStringLiteral("NUM_ReWork"), s.rework);
        h.setValue(0, QStringLiteral("NUM_blank_out"), s.scrap);
        h.setValue(0, QStringLiteral("NUM_bad_Incheck"), 0.0);
    }
    bool Inspect(int r, QString& why)
    {
        const InspectSplit s = SplitOf(r);
        const int key = KeyBase + r;
        InwhInspection first(dm);
        first.load(key);
        // Every fifth request is also loaded by a second inspector at the same time.
        std::unique_ptr<InwhInspection> second;
        if (r % 5 == 0) {
            second = std::make_unique<InwhInspection>(dm);
            second->load(key);
        }
        if (first.header().rowCount() != 1) {
            why = QStringLiteral("not found");
            return false;
        }
        Enter(first, s);
        op.clear();
        op.answerConfirm(true);
        const auto outcome = first.Submit();
        if (outcome != InwhInspection::Submitted::Done) {
            why = QStringLiteral("not posted (%1) %2").arg(int(outcome)).arg(op.texts().join(QLatin1Char('|')));
            return false;
        }
        ++posted;
        if (second) {
            Enter(*second, s);
            op.clear();
            op.answerConfirm(true);
            if (second->Submit() == InwhInspection::Submitted::Done) {
                ++postedTwice;
                Fault("twice", QStringLiteral("request %1 posted a second time").arg(key));
            }
        }
        return true;
    }
};

void BM_Inspect(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Inspector inspector;
    InspectLoop(state, nextReal, poolSize, [&](int r, QString& why) { return inspector.Inspect(r, why); });
}

long CheckInvariants()
{
    if (!prepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    const QString accepted = QStringLiteral("CASE WHEN q.CHECK_RESULT = 'UNPASS' THEN 0 ELSE q.NUM_SEND - COALESCE(q.NUM_ReWork, 0) "
                                            "- COALESCE(q.NUM_blank_out, 0) - COALESCE(q.NUM_bad_Incheck, 0) END");
    const long negative =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE Source_Input_num < 0")).toLongLong();
    const long pending = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM bench_inspect_start s JOIN inv_warehouse_LOCATION l "
                                                     "ON l.CODE = s.CODE WHERE ABS(l.Source_Input_num - s.pending - "
                                                     "(SELECT COALESCE(SUM(q.NUM_SEND), 0) FROM Qlt_Check_inWH q WHERE "
                                                     "q.WAREHOUSE_AREA_LOCATION_CODE = s.CODE AND q.id >= ? AND q.check_state = 'NEW')) "
                                                     "> 0.000001"),
                                      {KeyBase})
                             .toLongLong();
    const long stock = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM bench_inspect_start s JOIN inv_warehouse_LOCATION l "
                                                   "ON l.CODE = s.CODE WHERE ABS(l.current_Number - s.stock - "
                                                   "(SELECT COALESCE(SUM(%1), 0) FROM Qlt_Check_inWH q WHERE "
                                                   "q.WAREHOUSE_AREA_LOCATION_CODE = s.CODE AND q.id >= ? AND q.check_state = 'CHECKED')) "
                                                   "> 0.000001")
                                        .arg(accepted),
                                    {KeyBase})
                           .toLongLong();
    const long lines = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL l WHERE l.id IN (SELECT MAIN_LINE_ID FROM "
                                                   "Qlt_Check_inWH WHERE id >= ?) AND ABS(l.QTY_ACCEPT - (SELECT COALESCE(SUM(%1), 0) "
                                                   "FROM Qlt_Check_inWH q WHERE q.MAIN_LINE_ID = l.id AND q.id >= ? AND "
                                                   "q.check_state = 'CHECKED')) > 0.000001")
                                        .arg(accepted),
                                    {KeyBase, KeyBase})
                           .toLongLong();
    const long lots = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT check_id FROM QltChkInNopass_Rework GROUP BY check_id "
                                                  "HAVING COUNT(*) > 1) t"))
                          .toLongLong();
    std::printf("inspections posted by the window: %ld, second postings: %ld; locations with pending below 0: %ld, "
                "pending unequal to what waits: %ld, stock unequal to its moves: %ld; order lines accepted unequal to their "
                "inspections: %ld; requests with two rework lots: %ld\n",
                posted.load(), postedTwice.load(), negative, pending, stock, lines, lots);
    return negative + pending + stock + lines + lots + postedTwice.load();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareInspect", BM_BareInspect}, {"BM_Inspect", BM_Inspect}},
         .threads = ClientCounts(),
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("inspections of the inspection window against plain statements of the same rows (same database, "
                         "same run):\n");
             for (int n : ClientCounts())
                 bench::PrintRatio(reporter, "inspection", "BM_Inspect", "BM_BareInspect", n, "inspections_per_s");
             const long faults = CheckInvariants();
             std::printf("invariant faults: %ld\n", faults);
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
