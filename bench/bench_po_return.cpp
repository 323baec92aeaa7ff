// The collective receipt and the purchase-return lot list on the reference company (20,000
// locations, 150,000 lots), against plain statements of the same rows in the same run:
//   BM_BareCollect     one transaction: a location raised, the 500 open lines of one item and
//                      their expected supply raised by one UPDATE each
//   BM_Collect         the collective receipt: the 500 open lines listed, ticked and totalled,
//                      one delivery of all of them generated and submitted (allocation included)
// in receipts per second; and
//   BM_PlainLots       a plain SELECT of an item's locations with stock and the vendor's open
//                      lots on them
//   BM_IssueChoices    the return issue's location-and-lot list of the same item
// over 1,000 items, in items per second. Faults end the program with a failure: a collective
// receipt that did not post, an order line received other than its allocations, a location
// below 0.
#include "RefBench.h"
#include "RefCompanyPoReceipts.h"
#include "platform/db/Transaction.h"
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "purchasing/returns/PoReturn.h"
#include "shared/TGlobalParams.h"
#include <functional>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Iterations = 5;
constexpr int OpenLines = 500;
constexpr int ChoiceItems = 1000;

std::mutex prepareMutex;
bool prepared = false;
bench::RefReceiptOrders orders;
QString itemCode;
int vendorId = 0;
int lotVendor = 0;
QList<int> choiceItems;
long collected = 0;
double collectedQuantity = 0;

void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    // 500 open lines of one item, one vendor, large enough for every run's delivery.
    orders = bench::AddReceiptOrders(*conn, OpenLines, 1, 1000000);
    conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET POR_RECEIVE_DATE = ? WHERE HEADER_ID IN (SELECT ID FROM PO_HEADERS_ALL "
                              "WHERE VENDOR_CODE = 'VRCV')"),
               {QDateTime(QDate(2024, 1, 1), QTime())});
    itemCode = conn->scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {orders.items.value(0)}).toString();
    vendorId = conn->scalar(QStringLiteral("SELECT ID FROM VENDOR_Detail WHERE CODE = 'VRCV'")).toInt();
    // The vendor of the most stock-in lots: its lots are offered beside the locations.
    lotVendor = conn->scalar(QStringLiteral("SELECT m.Vendor_id FROM inv_material_transactions_main m JOIN "
                                            "inv_material_transactions_Detail d ON d.doc_ID = m.ID WHERE m.Transaction_type = 'I' "
                                            "AND d.Qty_LotCanUse > 0 AND m.Vendor_id IS NOT NULL GROUP BY m.Vendor_id "
                                            "ORDER BY COUNT(*) DESC"))
                    .toInt();
    db::Query q = conn->query(QStringLiteral("SELECT DISTINCT ITEM_ID FROM inv_warehouse_LOCATION WHERE current_Number > 0 "
                                             "ORDER BY ITEM_ID"));
    QList<int> all;
    while (q.next())
        all << q.value(0).toInt();
    for (int i = 0; i < ChoiceItems && !all.isEmpty(); ++i)
        choiceItems << all[(i * 13) % all.size()];
    prepared = true;
}

bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

void BM_BareCollect(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const QVariant location = conn->scalar(
        QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? AND current_Number > 0"), {orders.items[0]});
    long done = 0;
    for (auto _ : state) {
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number + 0 WHERE CODE = ?"), {location});
        for (int i = 0; i < orders.lines.size(); ++i) {
            conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = QTY_RECEIVED + 0, QTY_ACCEPT = QTY_ACCEPT + 0 WHERE id = ?"),
                       {orders.lines[i]});
            conn->exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = QTY_RECEIVED + 0 WHERE SUPPLY_KIND = 'PO' "
                                      "AND SUPPLY_HEADER_ID = ? AND SUPPLY_LINE_ID = ?"),
                       {orders.orders[i], orders.lines[i]});
        }
        tx.commit();
        ++done;
    }
    state.counters["receipts_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Collect(benchmark::State& state)
{
    if (!Ready(state))
        return;
    bench::RefSession s;
    s.dm.GlobalParams().SetUserID(1);
    s.dm.GlobalParams().SetUserName(QStringLiteral("bench"));
    s.dm.GlobalParams().SetCanEdit(true);
    s.dm.GlobalParams().SetSys711001(true);
    long done = 0;
    for (auto _ : state) {
        purchasing::PoCollectReceipt r(s.dm);
        s.op.clear();
        if (!r.ListLines(itemCode, vendorId, QDate(2024, 1, 31)) || r.OrderLines().rowCount() != OpenLines) {
            Fault("collect", QStringLiteral("%1 open lines listed").arg(r.OrderLines().rowCount()));
            continue;
        }
        r.SelectAll(true);
        purchasing::PoCollectReceipt::Totals t;
        bool can = false;
        r.Compute(t, can);
        // One piece more than a line's share each time: spread over the earliest lines.
        const double q = OpenLines + 7;
        if (r.Generate(QString::number(q)) != purchasing::PoCollectReceipt::Generated::Done) {
            Fault("collect", QStringLiteral("not generated: %1").arg(s.op.texts().join(QLatin1Char('|'))));
            continue;
        }
        // The suggested location, else one of the list, else one holding the item already.
        QString place = r.Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().trimmed();
        if (place.isEmpty()) {
            const db::DataSet places = r.LocationChoices();
            place = places.rowCount() > 0 ? places.value(0, QStringLiteral("CODE")).toString()
                                          : s.dm.Data_01()
                                                .scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? "
                                                                       "AND current_Number > 0"),
                                                        {orders.items[0]})
                                                .toString();
        }
        if (!r.SetLocation(place)) {
            Fault("collect", QStringLiteral("no location"));
            continue;
        }
        r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
        s.op.answerConfirm(true);
        if (r.Submit() != purchasing::PoCollectReceipt::Submitted::Done) {
            Fault("collect", QStringLiteral("not posted: %1").arg(s.op.texts().join(QLatin1Char('|'))));
            continue;
        }
        ++done;
        ++collected;
        collectedQuantity += q;
    }
    state.counters["receipts_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void ItemLoop(benchmark::State& state, const std::function<void(int item)>& read)
{
    long items = 0;
    for (auto _ : state)
        for (int item : choiceItems) {
            read(item);
            ++items;
        }
    state.counters["items_per_s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
}

void BM_PlainLots(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    ItemLoop(state, [&](int item) {
        bench::ReadAll(*conn,
                       QStringLiteral("SELECT s.CODE, s.current_Number, d.id, d.Qty_LotCanUse FROM inv_warehouse_LOCATION s "
                                      "LEFT JOIN inv_material_transactions_Detail d ON d.WAREHOUSE_AREA_LOCATION_CODE = s.CODE "
                                      "AND d.ITEM_ID = s.ITEM_ID AND d.Qty_LotCanUse > 0 WHERE s.ITEM_ID = ? AND s.current_Number > 0"),
                       {item});
    });
}

void BM_IssueChoices(benchmark::State& state)
{
    if (!Ready(state))
        return;
    bench::RefSession s;
    ItemLoop(state, [&](int item) {
        if (purchasing::PoReturn::IssueChoices(s.dm, item, lotVendor).rowCount() == 0)
            Fault("lots", QStringLiteral("item %1 offers no location").arg(item));
    });
}

// After the runs: the 500 lines received what the collective receipts delivered, no location
// below 0.
long CheckInvariants()
{
    if (!prepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    const double received =
        conn->scalar(QStringLiteral("SELECT COALESCE(SUM(l.QTY_RECEIVED), 0) FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON "
                                    "h.ID = l.HEADER_ID WHERE h.VENDOR_CODE = 'VRCV'"))
            .toDouble();
    const long negative =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toLongLong();
    const long wrong = std::abs(received - collectedQuantity) > 0.000001 ? 1 : 0;
    std::printf("collective receipts posted: %ld; delivered %.0f, received on the lines %.0f; locations below 0: %ld\n",
                collected, collectedQuantity, received, negative);
    return wrong + negative;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareCollect", BM_BareCollect},
                  {"BM_Collect", BM_Collect},
                  {"BM_PlainLots", BM_PlainLots},
                  {"BM_IssueChoices", BM_IssueChoices}},
         .threads = {1},
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("the collective receipt over 500 open lines against plain UPDATEs of the same rows:\n");
             bench::PrintRatio(reporter, "collect", "BM_Collect", "BM_BareCollect", 1, "receipts_per_s");
             std::printf("the return issue's location-and-lot list against a plain SELECT of the same rows:\n");
             bench::PrintRatio(reporter, "lots", "BM_IssueChoices", "BM_PlainLots", 1, "items_per_s");
             const long faults = CheckInvariants();
             std::printf("invariant faults: %ld\n", faults);
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
