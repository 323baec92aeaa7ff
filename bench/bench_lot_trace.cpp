// The lot traces on the reference company (150,000 lots, product BOMs 7 levels deep): one
// vendor's month of 200 purchased lots listed and followed through every level to the
// deliveries (UsageTrace) against a plain SELECT of the same lines, and the slow-moving summary
// over all lots (SlowStock) against a plain SELECT of the lots it weighs, in the same run on the
// same database. Outside the timing, once: the trace gives every line of the month's chains and a
// separator per delivery, the same rows as the row-by-row walk (a query per lot and per order)
// on a slice of the month, and ends on a repair order that consumes its own receipt; the summary
// lists exactly the locations holding more than their confirmed need and safety stock. A
// difference is a fault and ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyLotTraces.h"
#include "inventory/lottrace/UsageTrace.h"
#include "inventory/slowstock/SlowStock.h"
#include "platform/db/DataSet.h"
#include <mutex>

using namespace tarn;
using namespace tarn::inventory;

namespace {

using bench::Fault;

const bench::TraceFacts& Chains()
{
    static bench::TraceFacts facts;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        facts = bench::LotTraceChains(*conn, bench::RefDatabase::Get().facts().bomDepth);
        std::printf("lot traces: %lld chains of %d levels, %d lines\n", static_cast<long long>(facts.lots.size()), facts.levels,
                    facts.lines);
    });
    return facts;
}

const QDate MonthFrom(2024, 4, 1);
const QDate MonthTo(2024, 5, 1);

// The row-by-row walk: a query for the issues of each lot and for the receipts of each order,
// depth first. A row: the line's key with its bomQty ("" on a starting row), or "-" for the
// separator after a delivery.
void WalkLot(TdmUpdata& dm, int lot, int lotItem, const QString& bom, QStringList& rows)
{
    db::Connection& c = dm.Data_01();
    rows << QStringLiteral("%1:%2").arg(lot).arg(bom);
    db::DataSet issues;
    issues.load(c, QStringLiteral("SELECT d.id, m.OPERATE_TYPE, d.SOURCE_LINE_ID FROM inv_material_transactions_Detail d "
                                  "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'O' "
                                  "AND d.intransLineID = ? ORDER BY d.ITEM_CODE, d.id"),
                {lot});
    for (int r = 0; r < issues.rowCount(); ++r) {
        const QString type = issues.value(r, 1).toString().trimmed();
        const int source = issues.value(r, 2).toInt();
        int consumer = 0;
        if (type == QLatin1String("WIP"))
            consumer = c.scalar(QStringLiteral("SELECT INV_ITEM_ID FROM WIP_Main WHERE id = ?"), {source}).toInt();
        const double bomQty = consumer > 0 && lotItem > 0 ? dm.GetBomLine(consumer, lotItem) : 0;
        rows << QStringLiteral("%1:%2").arg(issues.value(r, 0).toInt()).arg(bomQty);
        if ((type != QLatin1String("WIP") && type != QLatin1String("SC")) || source < 1) {
            rows << QStringLiteral("-");
            continue;
        }
        db::DataSet receipts;
        receipts.load(c, QStringLiteral("SELECT d.id, d.ITEM_ID FROM inv_material_transactions_Detail d "
                                        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' "
                                        "AND d.Trans_QUANTITY > 0 AND m.OPERATE_TYPE = ? AND d.SOURCE_LINE_ID = ? "
                                        "ORDER BY d.ITEM_CODE, d.id"),
                      {type, source});
        for (int k = 0; k < receipts.rowCount(); ++k)
            WalkLot(dm, receipts.value(k, 0).toInt(), receipts.value(k, 1).toInt(), QStringLiteral("1"), rows);
    }
}

QStringList TraceRows(const db::DataSet& result)
{
    QStringList rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        const QVariant line = result.value(r, QStringLiteral("LINE_ID"));
        if (line.isNull()) {
            rows << QStringLiteral("-");
            continue;
        }
        const QVariant bom = result.value(r, QStringLiteral("bomQty"));
        rows << QStringLiteral("%1:%2").arg(line.toInt()).arg(bom.isNull() ? QString() : QString::number(bom.toDouble()));
    }
    return rows;
}

// Once: the trace against the chains, the row-by-row walk and the cycle.
void VerifyTrace(TdmUpdata& dm)
{
    static std::once_flag once;
    std::call_once(once, [&dm] {
        const bench::TraceFacts& facts = Chains();
        UsageTrace trace(dm);
        const QStringList all = TraceRows(trace.Trace(facts.lots));
        const long separators = all.count(QStringLiteral("-"));
        if (all.size() - separators != facts.lines || separators != facts.lots.size())
            Fault("trace", QStringLiteral("%1 lines and %2 separators, the chains have %3 lines and %4 deliveries")
                               .arg(all.size() - separators).arg(separators).arg(facts.lines).arg(facts.lots.size()));
        const QList<int> slice = facts.lots.mid(0, 5);
        QStringList walked;
        for (int lot : slice)
            WalkLot(dm, lot, dm.Data_01().scalar(QStringLiteral("SELECT ITEM_ID FROM inv_material_transactions_Detail WHERE id = ?"),
                                                 {lot}).toInt(),
                    QString(), walked);
        const QStringList traced = TraceRows(trace.Trace(slice));
        if (walked != traced)
            Fault("walk", QStringLiteral("row-by-row %1 rows, trace %2: %3 | %4")
                              .arg(walked.size()).arg(traced.size()).arg(walked.mid(0, 20).join(QLatin1Char(' ')),
                                                                        traced.mid(0, 20).join(QLatin1Char(' '))));
        // The repair order: its lot, the issue, the receipt, the receipt issued again to the same
        // order, whose receipts stand once on a branch (listed above already): the trace ends.
        const QStringList cycle = TraceRows(trace.Trace(QList<int>{facts.cycleLot}));
        if (cycle.size() != 4)
            Fault("cycle", QStringLiteral("%1 rows: %2").arg(cycle.size()).arg(cycle.join(QLatin1Char(' '))));
    });
}

void BM_PlainTraceLines(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const bench::TraceFacts& facts = Chains();
    auto conn = bench::RefDatabase::Get().db().connect();
    // The same lines with the same joins, in one statement.
    const QString sql = QStringLiteral(
        "SELECT d.id, m.Transaction_type, m.OPERATE_TYPE, m.DOC_CREATED_DATE, m.OPERATE_DOC_CODE, m.INV_DOC_CODE, d.ITEM_ID, "
        "d.ITEM_CODE, d.ITEM_NAME, d.UNIT_OF_ISSUE, i.SPECIFICATION, i.MAP_NO, d.WAREHOUSE_AREA_LOCATION_CODE, d.locLotCode, "
        "d.Trans_QUANTITY, m.VENDOR_CODE, m.vendor_name, w.INV_ITEM_ID FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID LEFT JOIN inv_items i ON i.ID = d.ITEM_ID "
        "LEFT JOIN WIP_Main w ON m.OPERATE_TYPE = 'WIP' AND w.id = d.SOURCE_LINE_ID WHERE d.id > ? AND d.id <= ? ORDER BY d.id");
    long months = 0;
    for (auto _ : state) {
        if (bench::ReadAll(*conn, sql, {bench::TraceLineBase, bench::TraceLineBase + facts.lines}) != facts.lines)
            Fault("plain", QStringLiteral("not every line of the chains read"));
        ++months;
    }
    state.counters["lots_per_s"] = benchmark::Counter(double(months * facts.lots.size()), benchmark::Counter::kIsRate);
}

void BM_UsageTrace(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const bench::TraceFacts& facts = Chains();
    bench::RefSession s;
    VerifyTrace(s.dm);
    UsageTrace trace(s.dm);
    long months = 0;
    for (auto _ : state) {
        // As the form does: the vendor's receipts of the month, all ticked, followed.
        db::DataSet receipts = trace.Receipts(MonthFrom, MonthTo, bench::TraceVendor);
        UsageTrace::TickAll(receipts, true);
        db::DataSet result;
        if (receipts.rowCount() != facts.lots.size() || !trace.Trace(receipts, result))
            Fault("receipts", QStringLiteral("%1 receipts listed of %2").arg(receipts.rowCount()).arg(facts.lots.size()));
        benchmark::DoNotOptimize(result.rowCount());
        ++months;
    }
    state.counters["lots_per_s"] = benchmark::Counter(double(months * facts.lots.size()), benchmark::Counter::kIsRate);
}

// The lots the summary weighs, with their locations and items.
const QString PlainLots = QStringLiteral(
    "SELECT d.id, l.CODE, l.current_Number, l.MrpAffirmQty, i.MRP_MIN_STOCK_NUM, i.INV_PRICE_UNIT FROM "
    "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
    "JOIN inv_warehouse_LOCATION l ON l.CODE = d.WAREHOUSE_AREA_LOCATION_CODE AND l.ITEM_ID = d.ITEM_ID "
    "JOIN inv_items i ON i.ID = d.ITEM_ID WHERE d.Qty_LotCanUse > 0");

void BM_PlainLots(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Chains();
    auto conn = bench::RefDatabase::Get().db().connect();
    long lots = 0;
    for (auto _ : state)
        lots += bench::ReadAll(*conn, PlainLots, {});
    state.counters["lots_per_s"] = benchmark::Counter(double(lots), benchmark::Counter::kIsRate);
}

void BM_SlowSummary(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Chains();
    bench::RefSession s;
    db::Connection& c = s.dm.Data_01();
    const long open = c.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + PlainLots + QStringLiteral(") x")).toLongLong();
    static std::once_flag once;
    std::call_once(once, [&] {
        const long slow =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                                    "WHERE l.current_Number > COALESCE(l.MrpAffirmQty, 0) + COALESCE(i.MRP_MIN_STOCK_NUM, 0) AND "
                                    "((l.SOURCE_TYPE = 'INV_CHECK' AND l.current_Number > 0) OR ((l.SOURCE_TYPE IS NULL OR "
                                    "l.SOURCE_TYPE <> 'INV_CHECK') AND EXISTS (SELECT 1 FROM inv_material_transactions_Detail d "
                                    "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
                                    "WHERE d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE AND d.ITEM_ID = l.ITEM_ID AND "
                                    "d.Qty_LotCanUse > 0)))"))
                .toLongLong();
        const long listed = SlowStock(s.dm).Summary(QString(), SlowStock::SearchIn::Code).rowCount();
        if (listed != slow || slow == 0)
            Fault("summary", QStringLiteral("%1 locations listed, %2 slow-moving").arg(listed).arg(slow));
    });
    long lots = 0;
    for (auto _ : state) {
        double slowMoney = 0, safeMoney = 0;
        benchmark::DoNotOptimize(SlowStock(s.dm).Summary(QString(), SlowStock::SearchIn::Code, &slowMoney, &safeMoney).rowCount());
        lots += open;
    }
    state.counters["lots_per_s"] = benchmark::Counter(double(lots), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainTraceLines", BM_PlainTraceLines},
                  {"BM_UsageTrace", BM_UsageTrace},
                  {"BM_PlainLots", BM_PlainLots},
                  {"BM_SlowSummary", BM_SlowSummary}},
         .minTime = 2.0,
         .summary = bench::RatioSummary(
             "lot traces against plain SELECTs of the same rows (same database, same run)",
             {{"usage trace of a vendor's month", "BM_UsageTrace", "BM_PlainTraceLines", "lots_per_s"},
              {"slow-moving summary over all lots", "BM_SlowSummary", "BM_PlainLots", "lots_per_s"}})});
}
