// Subcontract receipts on the reference company (20,000 locations, 150,000 lots), with 1,200
// subcontract lines whose short component is found seven orders down (RefCompanyScReceipts.h),
// against plain statements of the same rows in the same run on the same database:
//   BM_PlainList    a plain SELECT of the open lines with their order and item
//   BM_List         the list of the receiving window: the same rows with their can-receive
//                   quantity (one grouped statement), in rows per second
//   BM_BareReceipt  one transaction per line: the goods onto a location, the line's received
//                   and accepted quantities, its expected supply, its material, every work
//                   order down the structure and its component row, the bottom lot and its
//                   location, all by bare UPDATEs, and one receipt line inserted
//   BM_Receipt      the receipt of the receiving window: generated for the line, then
//                   submitted with the back-flush through the seven levels
// in receipts per second with the statements per receipt (counted in the database layer).
// One client: the back-flush module is the process's one. Faults end the program with a
// failure: a receipt that did not post, a line whose received quantity differs from its
// receipt lines, a work order not received by the borrowed piece, a location below 0.
#include "RefBench.h"
#include "RefCompanyScReceipts.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "production/ProductionModule.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <functional>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Lines = 1200;
constexpr int Depth = 7;
constexpr int Iterations = 40;

std::mutex prepareMutex;
bool prepared = false;
bench::RefScReceiptLines lines;
QString freeLocation;
std::atomic<int> nextLine{0};
std::atomic<long> received{0};
std::atomic<long> bareReceived{0};
std::atomic<int> bareLineKey{92000000};

void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    lines = bench::AddScReceiptLines(*conn, Lines, Depth);
    freeLocation = lines.location;
    prepared = true;
}

bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

const QString PlainList = QStringLiteral(
    "SELECT a.VENDOR_CODE, a.VENDOR_NAME, a.PO_CODE, a.VENDOR_ID, a.PAY_TIME_LONG, a.TAXVALUE, b.*, c.NamePy "
    "FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.id JOIN inv_items c ON c.ID = b.ITEM_ID "
    "WHERE a.STATUS_CODE IN ('5', '6') AND b.CUR_STATE IN ('3', 'NEW') ORDER BY a.VENDOR_CODE, b.ITEM_CODE, b.id");

void ListLoop(benchmark::State& state, const QString& sql)
{
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        const int n = bench::ReadAll(*conn, sql, {});
        if (n < Lines)
            Fault("list", QStringLiteral("%1 rows listed").arg(n));
        rows += n;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PlainList(benchmark::State& state)
{
    if (Ready(state))
        ListLoop(state, PlainList);
}

void BM_List(benchmark::State& state)
{
    if (Ready(state))
        ListLoop(state, purchasing::ScReceipt::ListSql(false, {}));
}

void ReceiptLoop(benchmark::State& state, const std::function<bool(const QVariant& line, QString& why)>& receive)
{
    long done = 0;
    const quint64 before = db::StatementsRun();
    for (auto _ : state) {
        const int at = nextLine++;
        if (at >= lines.lines.size()) {
            Fault("lines", QStringLiteral("no line left"));
            continue;
        }
        QString why;
        if (receive(lines.lines[at], why))
            ++done;
        else
            Fault("receipt", QStringLiteral("line %1: %2").arg(lines.lines[at].toString(), why));
    }
    state.counters["receipts_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["statements_per_receipt"] = done > 0 ? double(db::StatementsRun() - before) / double(done) : 0.0;
}

void BM_BareReceipt(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const double q = lines.perReceipt;
    ReceiptLoop(state, [&](const QVariant& line, QString& why) {
        why = QStringLiteral("not received after retries");
        const bool ok = bench::Retried([&] {
            db::Transaction tx(*conn);
            const int n = line.toInt() - 31000000;
            conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + ? WHERE CODE = ?"),
                       {q, freeLocation});
            conn->exec(QStringLiteral("UPDATE SC_LINE_ALL SET QTY_RECEIVED = QTY_RECEIVED + ?, QTY_ACCEPT = QTY_ACCEPT + ? "
                                      "WHERE id = ?"),
                       {q, q, line});
            conn->exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = QTY_RECEIVED + ? WHERE SUPPLY_KIND = 'SC' "
                                      "AND SUPPLY_LINE_ID = ?"),
                       {q, line});
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, SOURCE_LINE_ID, "
                                      "Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, WAREHOUSE_AREA_LOCATION_CODE, "
                                      "Has_Change_Other) VALUES (?, 0, 3300000, ?, ?, ?, ?, ?, 'Y')"),
                       {++bareLineKey, line, q, q, q, freeLocation});
            conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = QTY_ALLOTED + 1, QTY_used = QTY_used + 2 "
                                      "WHERE WIP_ID = ? AND dept_id = -9"),
                       {line});
            for (int k = 1; k < Depth; ++k) {
                const int wip = 34000000 + n * 10 + k;
                conn->exec(QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = QTY_RECEIVED + 1, QTY_ACCEPT = QTY_ACCEPT + 1 "
                                          "WHERE id = ?"),
                           {wip});
                conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = QTY_ALLOTED + 1, QTY_used = QTY_used + 1 "
                                          "WHERE WIP_ID = ? AND dept_id >= 0"),
                           {wip});
            }
            const QVariant lot = conn->scalar(
                QStringLiteral("SELECT MIN(d.id) FROM inv_material_transactions_Detail d WHERE d.ITEM_ID = ? AND "
                               "d.Qty_LotCanUse >= 1"),
                {lines.boughtItem});
            conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse - 1 WHERE id = ?"),
                       {lot});
            conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number - 1 WHERE CODE = "
                                      "(SELECT WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail WHERE id = ?)"),
                       {lot});
            tx.commit();
        });
        if (ok)
            ++bareReceived;
        return ok;
    });
}

void BM_Receipt(benchmark::State& state)
{
    if (!Ready(state))
        return;
    bench::RefSession session;
    TdmUpdata& dm = session.dm;
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetUserName(QStringLiteral("bench"));
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetSys711001(true);
    dm.GlobalParams().SetSys7121(true);
    production::ProductionModule production(dm);
    ReceiptLoop(state, [&](const QVariant& line, QString& why) {
        session.op.clear();
        purchasing::ScReceipt receipt(dm);
        const auto generated = receipt.Generate(line.toInt());
        if (generated != purchasing::ScReceipt::Generated::Done) {
            why = QStringLiteral("not generated (%1) %2").arg(int(generated)).arg(session.op.texts().join(QLatin1Char('|')));
            return false;
        }
        // All the product onto one location (shared locations allowed).
        if (!receipt.SetLocation(0, freeLocation)) {
            why = QStringLiteral("location refused");
            receipt.Cancel();
            return false;
        }
        receipt.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
        session.op.answerConfirm(true);
        const auto submitted = receipt.Submit();
        if (submitted != purchasing::ScReceipt::Submitted::Done) {
            why = QStringLiteral("not posted (%1) %2").arg(int(submitted)).arg(session.op.texts().join(QLatin1Char('|')));
            return false;
        }
        ++received;
        return true;
    });
}

long CheckInvariants()
{
    if (!prepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    const QString ids = QStringLiteral("SELECT id FROM SC_LINE_ALL WHERE HEADER_ID > 3100000 AND HEADER_ID <= 3200000");
    const long disagree = conn->scalar(QStringLiteral(
                                           "SELECT COUNT(*) FROM SC_LINE_ALL l WHERE l.id IN (%1) AND ABS(COALESCE(l.QTY_RECEIVED, 0) - "
                                           "(SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM inv_material_transactions_Detail d "
                                           "WHERE d.SOURCE_LINE_ID = l.id AND d.Has_Change_Other = 'Y')) > 0.000001")
                                           .arg(ids))
                              .toLongLong();
    // Every receipt (the window's and the bare one) borrowed one piece from each level.
    const long borrowed = conn->scalar(QStringLiteral("SELECT COALESCE(SUM(QTY_RECEIVED), 0) FROM WIP_Main WHERE id > 34000000 "
                                                      "AND id < 35000000"))
                              .toLongLong();
    const long expected = (received.load() + bareReceived.load()) * (Depth - 1);
    const long negative =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toLongLong();
    std::printf("receipts posted by the window: %ld, bare: %ld; lines received other than their receipt lines: %ld; "
                "work-order pieces borrowed: %ld of %ld; locations below 0: %ld\n",
                received.load(), bareReceived.load(), disagree, borrowed, expected, negative);
    return disagree + (borrowed != expected ? 1 : 0) + negative;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainList", BM_PlainList},
                  {"BM_List", BM_List},
                  {"BM_BareReceipt", BM_BareReceipt},
                  {"BM_Receipt", BM_Receipt}},
         .threads = {1},
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("the list of 1,200 open lines with their can-receive quantity against a plain SELECT of the same "
                         "rows (same database, same run):\n");
             bench::PrintRatio(reporter, "list", "BM_List", "BM_PlainList", 1, "rows_per_s");
             std::printf("receipts with the back-flush through %d levels against bare UPDATEs of the same rows:\n", Depth);
             bench::PrintRatio(reporter, "receipt", "BM_Receipt", "BM_BareReceipt", 1, "receipts_per_s");
             const long faults = CheckInvariants();
             std::printf("invariant faults: %ld\n", faults);
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
