// Pieces scanned through the barcode operations of their routing on the reference company: two
// work orders whose routing has barcode operations 10 and 20, every client with its own draft
// records on both operation lines of one of them, so that the clients of an order number its
// pieces from one sequence. With 1 client, and 16 on PostgreSQL (each its own connection), in
// scans per second:
//   BM_BareScans  one transaction per scan: the piece row, its operation row, its record's
//                 quantity raised, by bare INSERTs and UPDATEs of the same rows on two other orders
//   BM_Scans      the counted read of the capture (Barcodes::CheckBarcodeRoute): a new piece at
//                 operation 10, the same piece at operation 20 (closing it), each read under
//                 the route's checks in one transaction; a read refused by a clash with another
//                 scanner is read again, as the scanner's next poll does
// Faults end the program with a failure: a read never counted, and the counter of lost or
// doubled counts (a record whose quantity differs from the reads counted on it, a piece not
// passed through both operations, a barcode that opened two pieces).
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "production/barcode/Barcodes.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <map>
#include <mutex>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Iterations = 20; // pieces per client and run
constexpr int MaxClients = 16;
constexpr int Base = 98000000;     // orders, routing lines, records and pieces of the bench
constexpr int BomId = Base;
constexpr int RecordBase = Base + 1000;
constexpr int Sns[] = {10, 20};

std::once_flag prepared;
std::atomic<int> nextPiece{0};
std::atomic<int> bareIds{0};
std::mutex tallyMutex;
std::map<int, long> counted; // reads counted per record, as the scanners were told

std::vector<int> ClientCounts()
{
    return bench::OneAndManyClients(MaxClients);
}

// Orders 1 and 2 take the scans, 3 and 4 the bare writes.
int OrderOf(bool bare, int client)
{
    return Base + (bare ? 3 : 1) + client % 2;
}
int LineOf(int order, int sn)
{
    return (order - Base) * 10 + Base + sn / 10;
}
int RecordOf(bool bare, int client, int sn)
{
    return RecordBase + (bare ? 100 : 0) + client * 2 + sn / 10 - 1;
}

void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        for (int sn : Sns)
            conn->exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, NAME, SN_NUM, BarCodeOk) "
                                      "VALUES (?, ?, ?, '扫码', ?, 'Y')"),
                       {Base + sn, BomId, QStringLiteral("B%1").arg(sn), sn});
        for (int o = 1; o <= 4; ++o) {
            const int order = Base + o;
            conn->exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, SOURCE_TYPE, CUR_State, PLAN_POR, POR) "
                                      "SELECT ?, 'PWO' || ?, w.INV_ITEM_ID, 'HAND', '6', 1000000, 1000000 FROM WIP_Main w WHERE w.id = ?"),
                       {order, o, o});
            for (int sn : Sns)
                conn->exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TECH_SN_NUM, QTY_PLAN) VALUES (?, ?, ?, ?, "
                                          "1000000)"),
                           {LineOf(order, sn), order, QStringLiteral("B%1").arg(sn), sn});
        }
        for (bool bare : {false, true})
            for (int client = 0; client < MaxClients; ++client)
                for (int sn : Sns)
                    conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, ActFinishQty, HasChanged) "
                                              "VALUES (?, ?, 0, 'N')"),
                               {RecordOf(bare, client, sn), LineOf(OrderOf(bare, client), sn)});
        tx.commit();
    });
}

QVariantMap LineMap(int order, int sn)
{
    return {{QStringLiteral("wipid"), order},
            {QStringLiteral("wip_line_id"), LineOf(order, sn)},
            {QStringLiteral("tech_sn_num"), sn},
            {QStringLiteral("techcode"), QStringLiteral("B%1").arg(sn)},
            {QStringLiteral("techname"), QStringLiteral("扫码")},
            {QStringLiteral("bom_id"), BomId},
            {QStringLiteral("barcodeok"), QStringLiteral("Y")}};
}

QString PieceCode(int n)
{
    return QStringLiteral("BP%1").arg(10000000 + n);
}

void BM_BareScans(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    const int client = state.thread_index();
    const int order = OrderOf(true, client);
    std::atomic<long> failed{0};
    bench::RunRetriedWrites(state, "scans_per_s", failed, "bare scan", [&] {
        const int piece = ++bareIds;
        for (int sn : Sns) {
            db::Transaction tx(*conn);
            if (sn == Sns[0])
                conn->exec(QStringLiteral("INSERT INTO WIP_Main_BarCodeIn (WipId, id, BarCode, FirstTechTime) VALUES (?, ?, ?, %1)")
                               .arg(conn->dialect().now()),
                           {order, piece, QStringLiteral("BB%1").arg(piece)});
            conn->exec(QStringLiteral("INSERT INTO WIP_Main_BarCodeInTech (WipId, WipLId, id, SN_NUM, TechCODE, TechDonedate) "
                                      "VALUES (?, ?, ?, ?, 'B', %1)")
                           .arg(conn->dialect().now()),
                       {order, LineOf(order, sn), piece, sn});
            if (sn == Sns[1])
                conn->exec(QStringLiteral("UPDATE WIP_Main_BarCodeIn SET LastTechTime = %1 WHERE WipId = ? AND id = ?")
                               .arg(conn->dialect().now()),
                           {order, piece});
            conn->exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = ActFinishQty + 1 WHERE id = ?"),
                       {RecordOf(true, client, sn)});
            tx.commit();
        }
    });
    // Two reads a piece, as in BM_Scans.
    state.counters["scans_per_s"].value *= 2;
}

void BM_Scans(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    s.dm.GlobalParams().SetUserID(1);
    const int client = state.thread_index();
    const int order = OrderOf(false, client);
    production::Barcodes barcodes(s.dm);
    struct Op {
        QVariantMap line;
        production::BarcodeRoute route;
        int record;
    };
    std::vector<Op> ops;
    for (int sn : Sns) {
        const QVariantMap line = LineMap(order, sn);
        ops.push_back({line, barcodes.LoadBarcodeRoute(line), RecordOf(false, client, sn)});
    }
    long reads = 0;
    std::map<int, long> mine;
    for (auto _ : state) {
        const QString code = PieceCode(++nextPiece);
        for (const Op& op : ops) {
            bool done = false;
            QString label;
            for (int attempt = 0; attempt < 200 && !done; ++attempt) {
                const production::BarcodeOutcome out = barcodes.CheckBarcodeRoute(op.line, op.route, op.record, code);
                done = out.counted;
                label = out.label;
                if (!done && label != QLatin1String("BarDbError"))
                    break;
            }
            if (done) {
                ++reads;
                ++mine[op.record];
            } else {
                Fault("scan", QStringLiteral("%1 at operation %2 not counted: %3")
                                  .arg(code)
                                  .arg(op.line.value(QStringLiteral("tech_sn_num")).toInt())
                                  .arg(label));
            }
        }
    }
    {
        std::lock_guard lock(tallyMutex);
        for (const auto& [record, n] : mine)
            counted[record] += n;
    }
    state.counters["scans_per_s"] = benchmark::Counter(double(reads), benchmark::Counter::kIsRate);
}

// Records whose quantity differs from the reads counted on them, pieces of the scanned orders not
// passed through both operations, and barcodes that opened two pieces.
long LostOrDoubled(db::Connection& conn)
{
    long wrong = 0;
    for (int client = 0; client < MaxClients; ++client)
        for (int sn : Sns) {
            const int record = RecordOf(false, client, sn);
            const double qty = conn.scalar(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {record}).toDouble();
            if (std::abs(qty - double(counted[record])) > 0.0001)
                ++wrong;
        }
    wrong += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main_BarCodeIn p WHERE p.WipId IN (?, ?) AND (p.LastTechTime IS NULL "
                                        "OR (SELECT COUNT(*) FROM WIP_Main_BarCodeInTech t WHERE t.WipId = p.WipId AND t.id = p.id) <> 2)"),
                         {Base + 1, Base + 2})
                 .toLongLong();
    wrong += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT WipId, BarCode FROM WIP_Main_BarCodeIn WHERE WipId IN (?, ?) "
                                        "GROUP BY WipId, BarCode HAVING COUNT(*) > 1) d"),
                         {Base + 1, Base + 2})
                 .toLongLong();
    return wrong;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareScans", BM_BareScans}, {"BM_Scans", BM_Scans}},
         .threads = ClientCounts(),
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("piece scans through the barcode operations of a routing (route checks, piece rows and the record's "
                         "count in one transaction) against bare INSERTs and UPDATEs of the same rows (same database, same run):\n");
             for (int n : ClientCounts())
                 bench::PrintRatio(reporter, "scan", "BM_Scans", "BM_BareScans", n, "scans_per_s");
             auto conn = bench::RefDatabase::Get().db().connect();
             const long wrong = LostOrDoubled(*conn);
             std::printf("lost or doubled counts: %ld\n", wrong);
             std::printf("faults: %ld\n", wrong + bench::FaultCount());
             return wrong + bench::FaultCount();
         }});
}
