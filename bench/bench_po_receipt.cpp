// Purchase receipts on the reference company (20,000 locations, 150,000 lots), with orders
// released for receipt of the four items with the most stock (RefCompanyPoReceipts.h), against
// plain statements of the same rows in the same run on the same database:
//   BM_BareReceipt    one transaction per order: the item's first location raised, the order
//                     line's received and accepted quantities and its expected supply raised by
//                     UPDATEs, one receipt line inserted
//   BM_Receipt        the receipt of the receiving window: generated for the order (its
//                     location suggested), then submitted
//   BM_BareCycle      the bare receipt, then half of it back in a second transaction: the
//                     location and the lot lowered, the order line's quantities lowered, one
//                     negative stock line inserted
//   BM_Cycle          the receipt of the receiving window, then the purchase return of half of
//                     it through its four steps: prepared and submitted, agreed, issued from the
//                     receipt's own lot on its location
// with 1 client, and 16 on PostgreSQL (each client its own connection, all on the same items and
// locations), in receipts (or receipts with their return) per second; and
//   BM_PlainLocations a plain SELECT of the locations an item may go to
//   BM_LocationChoice the location suggestion and the location list of the receiving window
// over 1,000 items, in items per second. Faults end the program with a failure: a receipt or
// return that did not post, an order line whose received quantity differs from the sum of its
// receipt lines less its issued returns, a location below 0.
#include "RefBench.h"
#include "RefCompanyPoReceipts.h"
#include "platform/db/Transaction.h"
#include "purchasing/receiving/PoReceipt.h"
#include "purchasing/returns/PoReturn.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/FormKit.h"
#include <atomic>
#include <functional>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Iterations = 20; // per client and run
constexpr int HotItems = 4;
constexpr int ChoiceItems = 1000;
constexpr int MaxClients = 16;
constexpr int OrderConsumers = 4; // the runs that each use an order of their own per iteration
constexpr double PerOrder = 2;    // pieces an order brings
constexpr double Returned = 1;    // pieces of it that go back

std::mutex prepareMutex;
bool prepared = false;
bench::RefReceiptOrders orders;
QList<QPair<int, QString>> choiceItems;
std::atomic<int> nextOrder{0};
std::atomic<long> received{0};
std::atomic<long> returned{0};
std::atomic<int> bareLineKey{91000000};

std::vector<int> ClientCounts()
{
    return test::CurrentKind() == db::Kind::PostgreSQL ? std::vector<int>{1, MaxClients} : std::vector<int>{1};
}

void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    int runs = 0;
    for (int n : ClientCounts())
        runs += n * Iterations;
    orders = bench::AddReceiptOrders(*conn, OrderConsumers * runs, HotItems, PerOrder);
    db::Query q = conn->query(QStringLiteral("SELECT ID, CODE FROM inv_items ORDER BY ID"));
    QList<QPair<int, QString>> all;
    while (q.next())
        all.append({q.value(0).toInt(), q.value(1).toString()});
    for (int i = 0; i < ChoiceItems && !all.isEmpty(); ++i)
        choiceItems << all[(i * 13) % all.size()];
    prepared = true;
}

// A warehouse client: the receiving window's data work on its own connection.
struct ReceiptClient : bench::RefSession {
    purchasing::PoReceipt receipt{dm};
    ReceiptClient()
    {
        dm.GlobalParams().SetUserID(1);
        dm.GlobalParams().SetUserName(QStringLiteral("bench"));
        dm.GlobalParams().SetCanEdit(true);
        dm.GlobalParams().SetSys711001(true); // shared locations: goods join what is there
    }
    bool Receive(const QVariant& order, QString& why)
    {
        op.clear();
        const auto generated = receipt.Generate(order.toInt());
        if (generated != purchasing::PoReceipt::Generated::Done) {
            why = QStringLiteral("not generated (%1) %2").arg(int(generated)).arg(op.texts().join(QLatin1Char('|')));
            return false;
        }
        receipt.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
        op.answerConfirm(true);
        const auto submitted = receipt.Submit();
        if (submitted != purchasing::PoReceipt::Submitted::Done) {
            why = QStringLiteral("not posted (%1) %2").arg(int(submitted)).arg(op.texts().join(QLatin1Char('|')));
            receipt.Clear();
            return false;
        }
        return true;
    }
    // The return of `Returned` pieces of the order's one line, after its receipt: prepared and
    // submitted, agreed, then issued from the receipt's own lot (other clients' returns take
    // theirs, so no issue waits for another's stock).
    bool Return(const QVariant& order, const QVariant& line, QString& why)
    {
        using Res = purchasing::PoReturn::Result;
        op.clear();
        purchasing::PoReturn prepared(dm, LoadedRights(dm));
        if (prepared.Generate(order.toInt()) != Res::Done || prepared.Lines().rowCount() != 1) {
            why = QStringLiteral("return not prepared: ") + op.texts().join(QLatin1Char('|'));
            return false;
        }
        prepared.SetQuantity(0, Returned);
        const QVariant id = prepared.Header().value(0, QStringLiteral("ID")); // the document is let go at submission
        if (prepared.Submit() != Res::Done) {
            why = QStringLiteral("return not submitted: ") + op.texts().join(QLatin1Char('|'));
            return false;
        }
        if (purchasing::PoReturn(dm, LoadedRights(dm)).Agree({id}) != 1) {
            why = QStringLiteral("return %1 not agreed: %2").arg(id.toString(), op.texts().join(QLatin1Char('|')));
            return false;
        }
        purchasing::PoReturn issue(dm, LoadedRights(dm));
        issue.load(id);
        issue.Header().setValue(0, QStringLiteral("opState"), QStringLiteral("Y"));
        const int lot = dm.Data_01()
                            .scalar(QStringLiteral("SELECT MAX(id) FROM inv_material_transactions_Detail WHERE SOURCE_LINE_ID = ? "
                                                   "AND Has_Change_Other = 'Y' AND Trans_QUANTITY > 0"),
                                    {line})
                            .toInt();
        const db::DataSet choices = issue.IssueChoices(0);
        for (int row = 0; row < choices.rowCount(); ++row) {
            if (choices.value(row, QStringLiteral("LotID")).toInt() != lot)
                continue;
            issue.SetIssueLocation(0, choices.value(row, QStringLiteral("CODE")).toString(),
                                   choices.value(row, QStringLiteral("current_Number")).toDouble(), lot,
                                   choices.value(row, QStringLiteral("Qty_LotCanUse")).toDouble());
            if (issue.Issue() != Res::Done) {
                why = QStringLiteral("return %1 not issued: %2").arg(id.toString(), op.texts().join(QLatin1Char('|')));
                return false;
            }
            return true;
        }
        why = QStringLiteral("the receipt's lot %1 is not offered for return %2").arg(lot).arg(id.toString());
        return false;
    }
};

void ReceiptLoop(benchmark::State& state, const std::function<bool(int at, QString& why)>& receive)
{
    long done = 0;
    for (auto _ : state) {
        const int at = nextOrder++;
        if (at >= orders.orders.size()) {
            Fault("orders", QStringLiteral("no order left"));
            continue;
        }
        QString why;
        if (receive(at, why))
            ++done;
        else
            Fault("receipt", QStringLiteral("order %1: %2").arg(orders.orders[at].toString(), why));
    }
    state.counters["receipts_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void ItemLoop(benchmark::State& state, const std::function<void(int item, const QString& code)>& read)
{
    long items = 0;
    for (auto _ : state)
        for (const auto& [item, code] : choiceItems) {
            read(item, code);
            ++items;
        }
    state.counters["items_per_s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
}

bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

// The receipt of order `at` by plain statements; the location and the stock line it wrote.
struct BareReceived {
    QVariant location;
    int lotLine = 0;
};
bool BareReceive(db::Connection& c, int at, BareReceived& out)
{
    db::Connection* conn = &c;
    const QVariant order = orders.orders[at], line = orders.lines[at];
    return bench::Retried([&] {
        db::Transaction tx(*conn);
        db::Query l = conn->query(QStringLiteral("SELECT ITEM_ID, QUANTITY_COMMITTED FROM PO_LINE_ALL WHERE id = ?"), {line});
        if (!l.next())
            throw db::DbError(QStringLiteral("no line"));
        const QVariant item = l.value(0);
        const double q = l.value(1).toDouble();
        const QVariant location = conn->scalar(
            QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? AND current_Number > 0"), {item});
        if (conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + ? WHERE CODE = ?"),
                       {q, location})
            != 1)
            throw db::DbError(QStringLiteral("no location"));
        conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = QTY_RECEIVED + ?, QTY_ACCEPT = QTY_ACCEPT + ? WHERE id = ?"),
                   {q, q, line});
        conn->exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = QTY_RECEIVED + ? WHERE SUPPLY_KIND = 'PO' "
                                  "AND SUPPLY_HEADER_ID = ? AND SUPPLY_LINE_ID = ?"),
                   {q, order, line});
        const int lotLine = ++bareLineKey;
        conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, SOURCE_LINE_ID, "
                                  "Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, WAREHOUSE_AREA_LOCATION_CODE, Has_Change_Other) "
                                  "VALUES (?, 0, ?, ?, ?, ?, ?, ?, 'Y')"),
                   {lotLine, item, line, q, q, q, location});
        tx.commit();
        out = {location, lotLine};
    });
}

void BM_BareReceipt(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    ReceiptLoop(state, [&](int at, QString& why) {
        why = QStringLiteral("not received after retries");
        BareReceived done;
        return BareReceive(*conn, at, done);
    });
}

// The bare receipt, then `Returned` pieces back from its lot and location by plain statements.
void BM_BareCycle(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    ReceiptLoop(state, [&](int at, QString& why) {
        BareReceived done;
        if (!BareReceive(*conn, at, done)) {
            why = QStringLiteral("not received after retries");
            return false;
        }
        why = QStringLiteral("not returned after retries");
        const QVariant line = orders.lines[at];
        return bench::Retried([&] {
            db::Transaction tx(*conn);
            conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number - ? WHERE CODE = ?"),
                       {Returned, done.location});
            conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse - ? WHERE id = ?"),
                       {Returned, done.lotLine});
            conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = QTY_RECEIVED - ?, QTY_ACCEPT = QTY_ACCEPT - ? WHERE id = ?"),
                       {Returned, Returned, line});
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, SOURCE_LINE_ID, "
                                      "Trans_QUANTITY, WAREHOUSE_AREA_LOCATION_CODE, intransLineID) SELECT ?, 0, ITEM_ID, "
                                      "SOURCE_LINE_ID, ?, ?, id FROM inv_material_transactions_Detail WHERE id = ?"),
                       {++bareLineKey, -Returned, done.location, done.lotLine});
            tx.commit();
        });
    });
}

void BM_Receipt(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ReceiptClient client;
    ReceiptLoop(state, [&](int at, QString& why) {
        const bool ok = client.Receive(orders.orders[at], why);
        received += ok;
        return ok;
    });
}

void BM_Cycle(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ReceiptClient client;
    ReceiptLoop(state, [&](int at, QString& why) {
        const bool ok = client.Receive(orders.orders[at], why);
        received += ok;
        if (!ok)
            return false;
        const bool back = client.Return(orders.orders[at], orders.lines[at], why);
        returned += back;
        return back;
    });
}

void BM_PlainLocations(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    ItemLoop(state, [&](int item, const QString&) {
        bench::ReadAll(*conn,
                       QStringLiteral("SELECT CODE, current_Number FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? OR "
                                      "current_Number + Source_Input_num < 0.00001"),
                       {item});
    });
}

void BM_LocationChoice(benchmark::State& state)
{
    if (!Ready(state))
        return;
    bench::RefSession s;
    s.dm.GlobalParams().SetSys711001(true);
    ItemLoop(state, [&](int item, const QString& code) {
        QString location;
        double quantity = 0;
        s.dm.SuggestLocations(item, code, location, quantity);
        if (LocationChoicesFor(s.dm, item, code).rowCount() == 0)
            Fault("locations", QStringLiteral("item %1 offers no location").arg(item));
    });
}

// After the runs: every order line received exactly what its posted receipt lines hold less its
// issued returns (negative lines), no location below 0.
long CheckInvariants()
{
    if (!prepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    QStringList ids;
    for (const QVariant& line : orders.lines)
        ids << line.toString();
    const long disagree = conn->scalar(QStringLiteral(
                                           "SELECT COUNT(*) FROM PO_LINE_ALL l WHERE l.id IN (%1) AND ABS(COALESCE(l.QTY_RECEIVED, 0) - "
                                           "(SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM inv_material_transactions_Detail d "
                                           "WHERE d.SOURCE_LINE_ID = l.id AND (d.Has_Change_Other = 'Y' OR "
                                           "d.Trans_QUANTITY < 0))) > 0.000001")
                                           .arg(ids.join(QLatin1Char(','))))
                              .toLongLong();
    const long negative =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toLongLong();
    std::printf("receipts posted by the window: %ld, returns issued: %ld; order lines received other than their "
                "receipt lines less returns: %ld; locations below 0: %ld\n",
                received.load(), returned.load(), disagree, negative);
    return disagree + negative;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareReceipt", BM_BareReceipt},
                  {"BM_Receipt", BM_Receipt},
                  {"BM_BareCycle", BM_BareCycle},
                  {"BM_Cycle", BM_Cycle},
                  {"BM_PlainLocations", BM_PlainLocations},
                  {"BM_LocationChoice", BM_LocationChoice}},
         .threads = ClientCounts(),
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("receipts of the receiving window against plain statements of the same rows (same database, "
                         "same run):\n");
             for (int n : ClientCounts())
                 bench::PrintRatio(reporter, "receipt", "BM_Receipt", "BM_BareReceipt", n, "receipts_per_s");
             std::printf("receipts with a return of half of them against plain statements of the same rows:\n");
             for (int n : ClientCounts())
                 bench::PrintRatio(reporter, "receipt and return", "BM_Cycle", "BM_BareCycle", n, "receipts_per_s");
             std::printf("the location suggestion and list against a plain SELECT of the same rows:\n");
             bench::PrintRatio(reporter, "locations", "BM_LocationChoice", "BM_PlainLocations", 1, "items_per_s");
             const long faults = CheckInvariants();
             std::printf("invariant faults: %ld\n", faults);
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
