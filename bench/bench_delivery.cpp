// Deliveries on the reference company (20,000 locations, 150,000 lots), with released orders of
// the four items with the most stock (RefCompanyDelivery.h), against plain statements of the same
// rows in the same run on the same database:
//   BM_BareDelivery   one transaction per order: the first lot of the item that holds a piece
//                     and its location lowered by conditional UPDATEs, the order line's shipped
//                     quantity raised, one stock-out line inserted
//   BM_Delivery       the delivery of the warehouse form: the document generated for the order
//                     with its automatic picking, then submitted
// with 1 client, and 16 on PostgreSQL (each client its own connection, all on the same items,
// lots and locations), in deliveries per second; and
//   BM_PlainLots      a plain SELECT of an item's open lots
//   BM_PickingQuery   the picking's candidate query of the item (locations with stock and
//                     their open lots)
// over 200 items, in items per second. A delivery that did not post, a location or lot below 0,
// or a location whose stock did not fall by exactly what was shipped from it is a fault and ends
// the program with a failure.
#include "RefBench.h"
#include "RefCompanyDelivery.h"
#include "platform/db/Transaction.h"
#include "sales/orders/SoOrderQuestions.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "shared/StockLotCandidates.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <functional>
#include <cmath>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Iterations = 20;     // per client and run
constexpr int HotItems = 4;
constexpr int PickedItems = 200;
constexpr int MaxClients = 16;

std::mutex prepareMutex;
bool prepared = false;
bench::RefDeliveryOrders orders;
QVariantList pickItems;
std::atomic<int> nextOrder{0};
std::atomic<long> delivered{0};
// Keys of the plain runs' stock-out lines, above every key the reference company and the
// deliveries use.
std::atomic<int> bareLineKey{90000000};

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
    // Two runs take orders (the form's and the plain one); one piece each.
    orders = bench::AddDeliveryOrders(*conn, 2 * runs, HotItems, 1);
    if (orders.onHand < double(orders.orders.size()) * orders.perOrder)
        Fault("stock", QStringLiteral("%1 pieces on hand for %2 orders").arg(orders.onHand).arg(orders.orders.size()));
    db::Query q = conn->query(QStringLiteral("SELECT ID FROM inv_items WHERE ID IN (SELECT ITEM_ID FROM inv_warehouse_LOCATION "
                                             "WHERE current_Number > 0) ORDER BY ID"));
    QVariantList all;
    while (q.next())
        all << q.value(0);
    for (int i = 0; i < PickedItems && !all.isEmpty(); ++i)
        pickItems << all[(i * 61) % all.size()];
    prepared = true;
}

// "Yes" to every question of the delivery; what it said is kept for the fault report.
struct DeliveryAnswers : sales::SoOrderQuestions {
    bool Ask(const QString&) override { return true; }
    void Say(const QString& text) override { said << text; }
    QStringList said;
};

// A warehouse client: the delivery window's data work on its own connection.
struct DeliveryClient : bench::RefSession {
    DeliveryAnswers ask;
    sales::TSoDeliveryDocs docs{dm, dm.Data_01(), ask};
    DeliveryClient()
    {
        dm.GlobalParams().SetUserID(1);
        dm.GlobalParams().SetUserName(QStringLiteral("bench"));
        dm.GlobalParams().SetCanEdit(true);
    }
    // Generates the order's delivery and submits it; false with the reason when it did not post.
    bool Deliver(const QVariant& order, QString& why)
    {
        ask.said.clear();
        const auto generated = docs.Generate(order);
        if (generated != sales::TSoDeliveryDocs::Generated::Done) {
            why = QStringLiteral("not generated (%1) %2").arg(int(generated)).arg(ask.said.join(QLatin1Char('|')));
            return false;
        }
        const auto submitted = docs.Submit();
        if (submitted != sales::TSoDeliveryDocs::Submitted::Done) {
            why = QStringLiteral("not posted (%1) %2").arg(int(submitted)).arg(ask.said.join(QLatin1Char('|')));
            return false;
        }
        return true;
    }
};

// One delivery per iteration, each of an order no run has taken: `deliver` posts it or says
// why not (a fault). Reports deliveries per second.
void DeliveryLoop(benchmark::State& state, const std::function<bool(const QVariant& order, QString& why)>& deliver)
{
    long done = 0;
    for (auto _ : state) {
        const int at = nextOrder++;
        if (at >= orders.orders.size()) {
            Fault("orders", QStringLiteral("no order left"));
            continue;
        }
        const QVariant order = orders.orders[at];
        QString why;
        if (deliver(order, why))
            ++done;
        else
            Fault("delivery", QStringLiteral("order %1: %2").arg(order.toString(), why));
    }
    state.counters["deliveries_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Each item of the picking list once per iteration: `read` reads its rows. Reports items per
// second.
void ItemLoop(benchmark::State& state, const std::function<void(const QVariant& item)>& read)
{
    long items = 0;
    for (auto _ : state)
        for (const QVariant& item : pickItems) {
            read(item);
            ++items;
        }
    state.counters["items_per_s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
}

// The run may go: the database is there and the orders are written.
bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

void BM_BareDelivery(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    DeliveryLoop(state, [&](const QVariant& order, QString& why) {
        why = QStringLiteral("not delivered after retries");
        return bench::Retried([&] {
            db::Transaction tx(*conn);
            db::Query line = conn->query(QStringLiteral("SELECT id, INV_ITEM_ID, ORDER_QUANTITY FROM OM_So_Lines WHERE HEADER_ID = ?"),
                                         {order});
            if (!line.next())
                throw db::DbError(QStringLiteral("no line"));
            const QVariant lineId = line.value(0), item = line.value(1);
            const double q = line.value(2).toDouble();
            db::Query lot = conn->query(QStringLiteral("SELECT id, WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail "
                                                       "WHERE ITEM_ID = ? AND Qty_LotCanUse >= ? ORDER BY ItemClass, id LIMIT 1"),
                                        {item, q});
            if (!lot.next())
                throw db::DbError(QStringLiteral("no lot"));
            const QVariant lotId = lot.value(0), location = lot.value(1);
            if (conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse - ? "
                                          "WHERE id = ? AND Qty_LotCanUse >= ?"),
                           {q, lotId, q})
                    != 1
                || conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number - ? "
                                             "WHERE CODE = ? AND current_Number >= ?"),
                              {q, location, q})
                       != 1)
                throw db::DbError(QStringLiteral("taken meanwhile"));
            conn->exec(QStringLiteral("UPDATE OM_So_Lines SET SHIPPED_QUANTITY = SHIPPED_QUANTITY + ? WHERE id = ?"), {q, lineId});
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, SOURCE_LINE_ID, "
                                      "Trans_QUANTITY, intransLineID, WAREHOUSE_AREA_LOCATION_CODE, Has_Change_Other) "
                                      "VALUES (?, 0, ?, ?, ?, ?, ?, 'Y')"),
                       {++bareLineKey, item, lineId, q, lotId, location});
            tx.commit();
        });
    });
}

void BM_Delivery(benchmark::State& state)
{
    if (!Ready(state))
        return;
    DeliveryClient client;
    DeliveryLoop(state, [&](const QVariant& order, QString& why) {
        const bool ok = client.Deliver(order, why);
        delivered += ok;
        return ok;
    });
}

void BM_PlainLots(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    ItemLoop(state, [&](const QVariant& item) {
        bench::ReadAll(*conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE ITEM_ID = ? AND Qty_LotCanUse > 0"),
                       {item});
    });
}

void BM_PickingQuery(benchmark::State& state)
{
    if (!Ready(state))
        return;
    bench::RefSession s;
    ItemLoop(state, [&](const QVariant& item) {
        if (StockLotCandidates(s.dm, item.toInt(), -1).empty())
            Fault("picking", QStringLiteral("item %1 offers nothing").arg(item.toString()));
    });
}

// After the runs: nothing below 0, and the hot items' locations lower by exactly what their
// orders shipped.
long CheckStock()
{
    if (!prepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    long faults = 0;
    const long negative =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toLongLong()
        + conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Qty_LotCanUse < 0")).toLongLong();
    if (negative) {
        std::printf("locations or lots below 0: %ld\n", negative);
        ++faults;
    }
    double onHand = 0;
    for (int item : orders.items)
        onHand += conn->scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ?"),
                               {item})
                      .toDouble();
    QStringList ids;
    for (const QVariant& order : orders.orders)
        ids << order.toString();
    const double shipped = conn->scalar(QStringLiteral("SELECT COALESCE(SUM(SHIPPED_QUANTITY), 0) FROM OM_So_Lines WHERE HEADER_ID IN (%1)")
                                            .arg(ids.join(QLatin1Char(','))))
                               .toDouble();
    std::printf("hot items: %.0f pieces on hand before, %.0f after, %.0f shipped; %ld deliveries posted\n", orders.onHand, onHand,
                shipped, delivered.load());
    if (std::abs(orders.onHand - onHand - shipped) > 1e-6) {
        std::printf("stock and shipments disagree by %.3f\n", orders.onHand - onHand - shipped);
        ++faults;
    }
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareDelivery", BM_BareDelivery},
                  {"BM_Delivery", BM_Delivery},
                  {"BM_PlainLots", BM_PlainLots},
                  {"BM_PickingQuery", BM_PickingQuery}},
         .threads = ClientCounts(),
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("deliveries of the warehouse form against plain statements of the same rows (same database, "
                         "same run):\n");
             for (int n : ClientCounts())
                 bench::PrintRatio(reporter, "delivery", "BM_Delivery", "BM_BareDelivery", n, "deliveries_per_s");
             std::printf("the picking's candidate query against a plain SELECT of the item's lots:\n");
             bench::PrintRatio(reporter, "picking", "BM_PickingQuery", "BM_PlainLots", 1, "items_per_s");
             const long faults = CheckStock();
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
