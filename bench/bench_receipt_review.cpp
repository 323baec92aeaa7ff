// The purchasing review of stocked receipts on the reference company: the bulk confirmation of
// vendor RV01's 2,000 receipts with 6,000 lines (one conditional statement over the reviewer's
// list) against a plain UPDATE of the same rows, and the review list of vendor RV02's 500
// receipts against a plain SELECT of the same rows, in the same run on the same database. Each
// round checks what moved or was read (2,000 receipts in '4', 500 rows); a difference is a
// fault and ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyReceiptReview.h"
#include "platform/db/DataSet.h"
#include "purchasing/review/ReceiptReview.h"
#include "shared/TGlobalParams.h"
#include <mutex>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Both pairs of benchmarks call this first, and the flag lets the receipts be set up once
// whichever benchmark is run, alone or with others.
void Prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::StockedReceiptsForReview(*conn);
    });
}

// Counts in the table itself, apart from what ConfirmAll reports. The ID range is half open: it
// begins at ReviewFirstDoc and stops just before ReviewFirstDoc + ReviewBulkDocs.
long Passed(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID >= ? AND ID < ? "
                                      "AND CUR_STATE = '4'"),
                       {bench::ReviewFirstDoc, bench::ReviewFirstDoc + bench::ReviewBulkDocs})
        .toLongLong();
}

using bench::Check;

// The baseline writes the state by ID range alone, with no condition on the vendor, the present
// state or the reviewer's list, so the ratio shows what those conditions cost.
void BM_PlainUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long docs = 0;
    for (auto _ : state) {
        // The previous round left the receipts in '4', so they are set up again before each
        // update. The clock stands still meanwhile, and only the UPDATE is measured.
        state.PauseTiming();
        bench::StockedReceiptsForReview(*conn);
        state.ResumeTiming();
        conn->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE ID >= ? AND ID < ?"),
                   {bench::ReviewFirstDoc, bench::ReviewFirstDoc + bench::ReviewBulkDocs});
        docs += bench::ReviewBulkDocs;
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(docs), benchmark::Counter::kIsRate);
}

void BM_BulkConfirmation(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession session;
    // Both rights are granted before the review object is made and before the first confirmation.
    session.dm.GlobalParams().SetCanEdit(true);
    session.dm.GlobalParams().SetCanAdd(true);
    ReceiptReview review(session.dm, ReceiptReview::Kind::Purchase);
    long docs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this reset the second round would find its receipts already passed on, and the
        // check below would not see the full number moved again.
        bench::StockedReceiptsForReview(session.dm.Data_01());
        state.ResumeTiming();
        const int moved = review.ConfirmAll(QStringLiteral("RV01"));
        docs += moved;
        // Counting the receipts and composing the message belong to the check, not to the
        // confirmation, so they stay outside the measured time.
        state.PauseTiming();
        // Two counts must agree with the expected one: what ConfirmAll returned and what the table
        // holds. A return of 2,000 with 1,999 receipts in '4' is still a fault.
        Check(moved == bench::ReviewBulkDocs && Passed(session.dm.Data_01()) == bench::ReviewBulkDocs, "bulk confirmation",
              QStringLiteral("%1 receipts passed on, expected %2").arg(moved).arg(bench::ReviewBulkDocs));
        state.ResumeTiming();
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(docs), benchmark::Counter::kIsRate);
}

// Loads into a new DataSet each round, as BM_ReviewList does, so both sides pay alike for fetching
// and storing the rows.
void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet docs;
        docs.load(*conn, QStringLiteral("SELECT ID, INV_DOC_CODE, OPERATE_DOC_CODE, VENDOR_CODE, vendor_name, PlanPrtCode_cst, "
                                        "CREATION_DATE, COMMENT, EditDept FROM inv_material_transactions_main WHERE VENDOR_CODE = ?"),
                  {QStringLiteral("RV02")});
        rows += docs.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_ReviewList(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession session;
    // Unlike the bulk confirmation, the list is read without the right to add and with a
    // department set.
    session.dm.GlobalParams().SetCanAdd(false);
    session.dm.GlobalParams().SetDeptCode(QStringLiteral("PUR"));
    ReceiptReview review(session.dm, ReceiptReview::Kind::Purchase);
    long rows = 0;
    for (auto _ : state) {
        // Composing the statement is timed along with loading it, so the ratio covers the whole
        // cost of the list, not just the query.
        const ReceiptReview::Statement s = review.Documents(QStringLiteral("RV02"), false);
        db::DataSet docs;
        docs.load(session.dm.Data_01(), s.sql, s.values);
        rows += docs.rowCount();
        state.PauseTiming();
        // The message is formatted even when the count is right, because it is an argument of the
        // call; that is one more reason to stop the clock first.
        Check(docs.rowCount() == bench::ReviewListDocs, "review list",
              QStringLiteral("%1 receipts listed, expected %2").arg(docs.rowCount()).arg(bench::ReviewListDocs));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // Each ratio names the review's run, then the plain one, then a counter that both must set:
    // docs_per_s for the confirmation, rows_per_s for the list.
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainUpdate", BM_PlainUpdate},
                  {"BM_BulkConfirmation", BM_BulkConfirmation},
                  {"BM_PlainSelect", BM_PlainSelect},
                  {"BM_ReviewList", BM_ReviewList}},
         .summary = bench::RatioSummary(
             "receipt review against plain statements of the same rows (same database, same run)",
             {{"bulk confirmation of 2,000 receipts", "BM_BulkConfirmation", "BM_PlainUpdate", "docs_per_s"},
              {"review list of one vendor's 500 receipts", "BM_ReviewList", "BM_PlainSelect", "rows_per_s"}})});
}
