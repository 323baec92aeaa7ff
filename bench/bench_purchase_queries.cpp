// The purchasing queries over the reference company's 6,000 purchase lines spread over twelve
// months, with their receipts and inspections: the vendor amount and trend, the item price
// summary, the item price inquiry and the receipt query, each read as its window reads it,
// against a plain SELECT of the same rows (the lines with their headers, the receipt lines with
// theirs, or the inquiry's item lines by equality), in rows or queries per second, in the same run on the same database. Each round checks the
// query against the plain rows (the same amount, the same count); a difference is a fault and
// ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyPurchaseHistory.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "purchasing/queries/PurchaseQueries.h"
#include <mutex>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// The expected figures carry no date condition, so this period has to span every purchase line of
// the fixture; a line outside it would show up as a difference in the checks.
const QDate From(2023, 1, 1);
const QDate To(2024, 12, 31);

// What the purchasing queries must return, worked out by hand-written SQL and not by the query
// builders under test, so that an error in a builder cannot hide in both sides.
struct Figures {
    long lines = 0;        // lines in scope
    double amount = 0;     // their amount
    long receiptLines = 0; // receipt lines of vendors containing "1"
    QString item;          // an item code of the lines
};

// Spreads the purchase history and computes the figures on the first call; later calls only return
// them. Each benchmark calls it before its first read, even where it ignores the result, so that
// all of them see the same data in whatever order they run.
const Figures& Expected()
{
    static Figures f;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        // Has to come before the two statements below, as the figures must describe the history
        // after it has been spread.
        bench::SpreadPurchaseHistory(*conn);
        // A line without quantity or price still counts as a line but adds 0 to the amount: 10 at
        // 2.5 adds 25, 10 at no price adds nothing. MIN picks one item code that stays the same
        // from run to run on the same data.
        db::Query q(*conn,
                    QStringLiteral("SELECT COUNT(*), SUM(COALESCE(l.QUANTITY_COMMITTED, 0) * COALESCE(l.UNIT_PRICE, 0)), "
                                   "MIN(l.ITEM_CODE) FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID "
                                   "WHERE h.STATUS_CODE IN ('5', '6', '7', '8', '9')"),
                    {});
        // An aggregate without GROUP BY yields one row even when no line matches; the count is
        // then 0 and the null sum reads as 0.
        if (q.next()) {
            f.lines = q.value(0).toLongLong();
            f.amount = q.value(1).toDouble();
            f.item = q.value(2).toString();
        }
        // The %1 in the vendor condition is no placeholder, as no arg() follows: the pattern is a
        // literal 1 between two wildcards. It matches V1 and V10 but not V2, and has to agree with
        // the "1" that BM_ReceiptQuery passes.
        f.receiptLines = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail b "
                                                     "JOIN inv_material_transactions_main a ON a.ID = b.doc_ID "
                                                     "JOIN PO_HEADERS_ALL h ON h.id = a.SOURCE_HEADER_ID "
                                                     "JOIN PO_LINE_ALL l ON l.id = b.SOURCE_LINE_ID AND l.HEADER_ID = h.id "
                                                     "WHERE a.Transaction_type = 'I' AND a.OPERATE_TYPE = 'PO' "
                                                     "AND h.VENDOR_CODE LIKE '%1%'"))
                             .toLongLong();
        // With nothing in the tables the later checks would compare 0 with 0 and pass, so an empty
        // fixture is a fault in itself.
        if (f.lines == 0 || f.receiptLines == 0)
            bench::Fault("fixture", QStringLiteral("the reference company has no purchase lines or receipts"));
    });
    return f;
}

using bench::Check;

// The baseline of two ratios, the vendor amount and the item price summary. It keeps the status
// condition of Expected, so each round loads the lines that the expected amount is summed from.
void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        // Created anew in each round, so loading and releasing the rows are both part of the
        // measured time.
        db::DataSet lines;
        lines.load(*conn, QStringLiteral("SELECT h.VENDOR_CODE, h.VENDOR_NAME, h.CREATION_DATE, l.ITEM_ID, l.ITEM_CODE, "
                                         "l.QUANTITY_COMMITTED, l.UNIT_PRICE FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h "
                                         "ON h.id = l.HEADER_ID WHERE h.STATUS_CODE IN ('5', '6', '7', '8', '9')"));
        rows += lines.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The baseline of the receipt query. It has no vendor condition, so its row count can differ from
// that of BM_ReceiptQuery; each side divides its own rows by its own time, and the ratio compares
// the cost per row.
void BM_PlainReceipts(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet lines;
        lines.load(*conn, QStringLiteral("SELECT b.id, b.ITEM_CODE, b.Trans_QUANTITY, a.CREATION_DATE, h.VENDOR_CODE "
                                         "FROM inv_material_transactions_Detail b JOIN inv_material_transactions_main a "
                                         "ON a.ID = b.doc_ID JOIN PO_HEADERS_ALL h ON h.id = a.SOURCE_HEADER_ID "
                                         "WHERE a.Transaction_type = 'I' AND a.OPERATE_TYPE = 'PO'"));
        rows += lines.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The lines of the inquiry's item with their headers, by plain equality.
void BM_PlainItemLines(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    long queries = 0;
    for (auto _ : state) {
        db::DataSet lines;
        lines.load(*conn, QStringLiteral("SELECT l.id, l.ITEM_CODE, l.UNIT_PRICE, l.QUANTITY_COMMITTED, h.VENDOR_CODE, h.FIRM_DATE "
                                         "FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID WHERE l.ITEM_CODE = ?"),
                   {expected.item});
        // One round counts as one query however many lines the item has, which is the unit
        // BM_ItemPriceInquiry uses too.
        ++queries;
    }
    state.counters["queries_per_s"] = benchmark::Counter(double(queries), benchmark::Counter::kIsRate);
}

// The vendor amount window without a vendor (the total) and its trend per vendor and day.
void BM_VendorAmountAndTrend(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const PurchasePeriod all{From, To, {}, {}};
    // Both statements are built once, ahead of the timing; the trend statements below depend on
    // the vendor and are built inside it.
    const QueryStatement total = GrandTotal(all);
    const QueryStatement lines = LinesOfVendorsLike(all);
    long rows = 0;
    for (auto _ : state) {
        db::DataSet t;
        t.load(*conn, total.select, total.values);
        db::DataSet l;
        l.load(*conn, lines.select, lines.values);
        // The three trends add to the measured time but not to the rows, so the rate charges the
        // whole window to its purchase lines. With 6,000 lines a round counts 6,000, whatever the
        // trends return.
        for (const char* vendor : {"V1", "V2", "V3"}) {
            const QueryStatement trend = VendorTrend({From, To, QString::fromLatin1(vendor), {}});
            db::DataSet d;
            d.load(*conn, trend.select, trend.values);
        }
        rows += l.rowCount();
        state.PauseTiming();
        Check(l.rowCount() == expected.lines, "vendor lines", QStringLiteral("%1 lines, expected %2").arg(l.rowCount()).arg(expected.lines));
        // Sums of doubles taken in another order differ in the last digits, so the tolerance is
        // relative: an amount of 2,000,000 may be off by 2. Below 1 the max keeps it at 0.000001,
        // so that an amount near 0 does not demand an exact match.
        Check(std::abs(t.value(0, QStringLiteral("MoneyAll")).toDouble() - expected.amount) <= 1e-6 * std::max(1.0, expected.amount),
              "vendor total", QStringLiteral("total %1, expected %2").arg(t.value(0, QStringLiteral("MoneyAll")).toDouble()).arg(expected.amount));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Loads the totals per item and adds them up again. The sum must equal the amount of all lines,
// which shows that the grouping neither drops a line nor counts one twice.
void BM_ItemPriceSummary(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const QueryStatement items = ItemTotals({From, To, {}, {}}, true, 3);
    long rows = 0;
    for (auto _ : state) {
        db::DataSet d;
        d.load(*conn, items.select, items.values);
        state.PauseTiming();
        double amount = 0;
        for (int r = 0; r < d.rowCount(); ++r)
            amount += d.value(r, QStringLiteral("MoneyAll")).toDouble();
        Check(std::abs(amount - expected.amount) <= 1e-6 * std::max(1.0, expected.amount), "item summary",
              QStringLiteral("amount %1, expected %2").arg(amount).arg(expected.amount));
        state.ResumeTiming();
        // Counting the returned rows would give the number of groups; the lines behind them are
        // what BM_PlainSelect counts, so the two rates share a unit.
        rows += expected.lines; // the lines summed
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// One round loads both pages, the negotiated and the actual prices, and counts as a single query.
// Only the actual prices are checked against a count of their own.
void BM_ItemPriceInquiry(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const QueryStatement negotiated = NegotiatedPrices(expected.item);
    const QueryStatement actual = ActualPrices(OrderKind::Purchase, expected.item, 24, To);
    // Counts by containment without regard to case, unlike the equality in BM_PlainItemLines: for
    // an item A10 it also counts lines of a100 and BA10. It has no status or date condition, so
    // the inquiry must return all such lines. Taken once before the loop, as no round changes the
    // data.
    const long actualLines = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = "
                                                         "l.HEADER_ID WHERE LOWER(l.ITEM_CODE) LIKE ?"),
                                          {QString(QStringLiteral("%") + expected.item.toLower() + QStringLiteral("%"))})
                                 .toLongLong();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet n;
        n.load(*conn, negotiated.select, negotiated.values);
        db::DataSet a;
        a.load(*conn, actual.select, actual.values);
        ++rows;
        state.PauseTiming();
        Check(a.rowCount() == actualLines, "actual prices", QStringLiteral("%1 lines, expected %2").arg(a.rowCount()).arg(actualLines));
        state.ResumeTiming();
    }
    state.counters["queries_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_ReceiptQuery(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    // The vendor filter "1" and the period have to select the same receipt lines as the count in
    // Expected; changing one side alone turns each round into a fault.
    const QueryStatement receipts = ReceiptLines(OrderKind::Purchase, {QStringLiteral("1"), {}, From, To, {}});
    long rows = 0;
    for (auto _ : state) {
        db::DataSet d;
        d.load(*conn, receipts.select, receipts.values);
        rows += d.rowCount();
        state.PauseTiming();
        // Compared outside the timing, so the check costs the query nothing in the ratio.
        Check(d.rowCount() == expected.receiptLines, "receipts",
              QStringLiteral("%1 receipt lines, expected %2").arg(d.rowCount()).arg(expected.receiptLines));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // Each ratio names a counter that both of its benchmarks set: queries_per_s for the inquiry
    // and its baseline, rows_per_s for the others. No cleanup is passed, since each benchmark
    // holds its connection in a local variable that ends with it.
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect},
                  {"BM_PlainReceipts", BM_PlainReceipts},
                  {"BM_PlainItemLines", BM_PlainItemLines},
                  {"BM_VendorAmountAndTrend", BM_VendorAmountAndTrend},
                  {"BM_ItemPriceSummary", BM_ItemPriceSummary},
                  {"BM_ItemPriceInquiry", BM_ItemPriceInquiry},
                  {"BM_ReceiptQuery", BM_ReceiptQuery}},
         .summary = bench::RatioSummary(
             "purchasing queries against a plain SELECT of the same rows (same database, same run)",
             {{"vendor amount and trend", "BM_VendorAmountAndTrend", "BM_PlainSelect", "rows_per_s"},
              {"item price summary", "BM_ItemPriceSummary", "BM_PlainSelect", "rows_per_s"},
              {"item price inquiry (both pages)", "BM_ItemPriceInquiry", "BM_PlainItemLines", "queries_per_s"},
              {"receipt query", "BM_ReceiptQuery", "BM_PlainReceipts", "rows_per_s"}})});
}
