// Vendor price lists and purchase quotas on the reference company with its 400 vendors:
//  - the price-list import of 10,000 rows for one vendor (VenItemImport::Write: the vendor's
//    pairs and the item master read once, the prices worked out, keys as one block, multi-row
//    statements, one transaction) against a bare INSERT of the same rows one by one;
//  - the quota clean-up over every bought and subcontracted item (PurchaseQuotas::Cleanup, four
//    set-based statements, rolled back after each round so that every round does the same work)
//    against a plain SELECT of the quota, price and vendor rows it looks at.
// Ratios in one run, on the database of TARN_TEST_DB. A wrong count is a fault.
#include "RefBench.h"
#include "RefCompanyVendors.h"
#include "platform/db/Transaction.h"
#include "purchasing/vendors/prices/VenItemImport.h"
#include "purchasing/vendors/quotas/PurchaseQuotas.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

constexpr int ImportRows = 10000;
constexpr int ImportVendor = 9999; // a vendor of its own, with no price list before

struct Setup {
    bench::RefVendors vendors;
    VenItemImport::Plan plan;
};

// The vendors added once, the import plan made once.
const Setup& Prepared(db::Connection& conn)
{
    static const Setup setup = [&conn] {
        Setup s;
        s.vendors = bench::AddVendors(conn);
        conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, END_DATE, UnitPrice_ReceiveBit) "
                                 "VALUES (?, 'VIMPORT', '导入供应商', ?, 2)"),
                  {ImportVendor, QDateTime(QDate(2099, 12, 31), QTime(0, 0))});
        std::printf("vendors: %d, price rows: %d, quotas: %d (%d stale)\n", s.vendors.vendors, s.vendors.priceRows,
                    s.vendors.quotas, s.vendors.staleQuotas);
        s.plan.vendor = VendorFacts{ImportVendor, QStringLiteral("VIMPORT"), QStringLiteral("导入供应商"), 13, 2};
        s.plan.priceFactor = 10000;
        s.plan.login = QStringLiteral("bench");
        s.plan.loginId = 1;
        s.plan.skipExists = QStringLiteral("exists");
        s.plan.skipUnknown = QStringLiteral("unknown");
        db::Query q = conn.query(QStringLiteral("SELECT CODE FROM inv_items WHERE ITEM_SOURCE_TYPE IN ('PO', 'SC') "
                                                "ORDER BY ID LIMIT ?"),
                                 {ImportRows});
        int row = 2;
        while (q.next()) {
            s.plan.rows.push_back({row, q.value(0).toString(), QStringLiteral("VC-%1").arg(row), QStringLiteral("12"),
                                   QString::number(1 + row % 70)});
            ++row;
        }
        if (int(s.plan.rows.size()) != ImportRows)
            bench::Fault("items", QStringLiteral("%1 bought items, not %2").arg(s.plan.rows.size()).arg(ImportRows));
        return s;
    }();
    return setup;
}

void ClearImport(db::Connection& conn)
{
    conn.exec(QStringLiteral("DELETE FROM VENDOR_items WHERE VENDOR_ID = ?"), {ImportVendor});
}

void CheckImport(db::Connection& conn)
{
    const int rows = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT INV_ITEM_ID) FROM VENDOR_items WHERE VENDOR_ID = ?"),
                                 {ImportVendor})
                         .toInt();
    if (rows != ImportRows)
        bench::Fault("import", QStringLiteral("%1 rows, not %2").arg(rows).arg(ImportRows));
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const Setup& s = Prepared(*conn);
    QHash<QString, int> ids;
    db::Query q = conn->query(QStringLiteral("SELECT CODE, ID FROM inv_items"));
    while (q.next())
        ids.insert(q.value(0).toString(), q.value(1).toInt());
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearImport(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        int key = 50000000;
        for (const VenItemImport::Plan::Row& r : s.plan.rows)
            conn->exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, CODE, Ven_LOT_NUM, "
                                      "Ven_Item_PRICE_Notax) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {++key, ImportVendor, ids.value(r.itemCode), r.itemCode, r.vendorItemCode, r.lot.toDouble(),
                        r.price.toDouble()});
        tx.commit();
        done += int(s.plan.rows.size());
        state.PauseTiming();
        CheckImport(*conn);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_VenItemImport(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const Setup& s = Prepared(*conn);
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearImport(*conn);
        state.ResumeTiming();
        const VenItemImport::Result result = VenItemImport::Write(*conn, s.plan);
        if (!result.error.isEmpty() || result.imported != ImportRows)
            bench::Fault("import", result.error.isEmpty() ? QStringLiteral("%1 imported").arg(result.imported) : result.error);
        done += result.imported;
        state.PauseTiming();
        CheckImport(*conn);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The rows the clean-up looks at: every quota of the items with its price row and vendor.
void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    Prepared(*conn);
    long done = 0;
    for (auto _ : state) {
        done += bench::ReadAll(*conn, QStringLiteral(
            "SELECT a.ITEM_ID, a.VENDOR_ID, a.ALLOT_proportion, v.ID, d.END_DATE, d.CODE, d.name FROM inv_items i "
            "JOIN inv_items_allot a ON a.ITEM_ID = i.ID LEFT JOIN VENDOR_items v ON v.INV_ITEM_ID = a.ITEM_ID "
            "AND v.VENDOR_ID = a.VENDOR_ID LEFT JOIN VENDOR_Detail d ON d.id = a.VENDOR_ID "
            "WHERE i.ITEM_SOURCE_TYPE IS NULL OR i.ITEM_SOURCE_TYPE IN ('PO', 'SC')"), {});
    }
    state.counters["items_per_s"] = benchmark::Counter(double(state.iterations()) * 12500, benchmark::Counter::kIsRate);
    state.counters["rows"] = double(done) / double(std::max<long>(1, state.iterations()));
}

void BM_QuotaCleanup(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const Setup& s = Prepared(*conn);
    for (auto _ : state) {
        db::Transaction round(*conn);
        const PurchaseQuotas::CleanupResult result =
            PurchaseQuotas::Cleanup(*conn, PurchaseQuotas::PurchasedItemsSql(), {}, QStringLiteral("bench"), 1);
        if (result.deleted != s.vendors.staleQuotas)
            bench::Fault("clean-up", QStringLiteral("%1 deleted, not %2").arg(result.deleted).arg(s.vendors.staleQuotas));
        state.PauseTiming();
        round.rollback();
        state.ResumeTiming();
    }
    state.counters["items_per_s"] = benchmark::Counter(double(state.iterations()) * 12500, benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareInsert", BM_BareInsert},
                  {"BM_VenItemImport", BM_VenItemImport},
                  {"BM_PlainSelect", BM_PlainSelect},
                  {"BM_QuotaCleanup", BM_QuotaCleanup}},
         .summary = bench::RatioSummary("vendor prices and quotas against plain statements (same database, same run)",
                                        {{"price-list import, 10,000 rows", "BM_VenItemImport", "BM_BareInsert", "rows_per_s"},
                                         {"quota clean-up, every bought item", "BM_QuotaCleanup", "BM_PlainSelect",
                                          "items_per_s"}})});
}
