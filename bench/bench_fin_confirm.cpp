// Finance's automatic confirmation on the reference company: vendor AC01's 2,000 receipts with
// 6,000 lines that agree with their orders, confirmed by FinConfirm::AutoConfirm (two
// conditional statements), against a plain UPDATE of the same rows in the same run on the same
// database. Each round checks that 2,000 receipts reached '5'; a difference is a fault and ends
// the program with a failure.
#include "RefBench.h"
#include "finance/payables/FinConfirm.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <mutex>

using namespace tarn;

namespace {

// The receipts' header keys run from 96000000 to 96001999. The reset, the plain UPDATE and the
// count all use this half-open range, so both constants move them together.
constexpr int ConfirmDocs = 2000;
constexpr int FirstConfirmDoc = 96000000;

// The receipts back in '4' with their lines unmarked (made on first use).
void AwaitingFinance(db::Connection& conn)
{
    db::Transaction tx(conn);
    // The first key stands for the whole set: the receipts are inserted under one commit below, so
    // finding one means the others are there too.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = ?"), {FirstConfirmDoc}).toInt() > 0) {
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4', AUDITED_DATE = NULL WHERE ID >= ? AND ID < ?"),
                  {FirstConfirmDoc, FirstConfirmDoc + ConfirmDocs});
        // The plain UPDATE touches headers only, but the lines are reset in either case, so both
        // benchmarks start from the same rows.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = NULL WHERE doc_ID >= ? AND doc_ID < ?"),
                  {FirstConfirmDoc, FirstConfirmDoc + ConfirmDocs});
        tx.commit();
        return;
    }
    const QDateTime day(QDate(2024, 6, 3), QTime(10, 0));
    for (int k = 0; k < ConfirmDocs; ++k) {
        const int doc = FirstConfirmDoc + k;
        // Creation times are a minute apart, so the last receipt (k = 1999) falls on 4 June at
        // 19:19. VENDOR_CODE ties this key range to the vendor passed to AutoConfirm.
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                 "INV_DOC_CODE, VENDOR_CODE, vendor_name, DOC_CREATED_DATE) VALUES (?, 'I', 'PO', '4', ?, 'AC01', "
                                 "'Vendor AC01', ?)"),
                  {doc, QStringLiteral("AC%1").arg(doc), day.addSecs(60 * k)});
        for (int l = 0; l < 3; ++l) {
            // Quantities run from 10 to 16: receipt k = 5 gets 15, 16 and 10. The same value goes
            // into QTY_DEPT_AFFIRM and QTY_FIN_AFFIRM, and the INV and DEPT prices are equal, so
            // the two sides of a line agree.
            const double qty = 10 + (k + l) % 7;
            // The line key works out as FirstConfirmDoc + 4k + l, so k = 1, l = 2 gives 96000006.
            // A receipt has room for four keys and uses three, which keeps neighbouring receipts
            // apart.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, QTY_DEPT_AFFIRM, "
                                     "QTY_FIN_AFFIRM, Price_Of_Unit_INV, Price_Of_Unit_INV_Notax, Price_Of_Unit_DEPT, "
                                     "Price_Of_Unit_DEPT_Notax) VALUES (?, ?, 'ACI', ?, ?, 11.3, 10, 11.3, 10)"),
                      {doc * 4 + l - FirstConfirmDoc * 3, doc, qty, qty});
        }
    }
    tx.commit();
}

long Confirmed(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID >= ? AND ID < ? AND "
                                      "CUR_STATE = '5'"),
                       {FirstConfirmDoc, FirstConfirmDoc + ConfirmDocs})
        .toLongLong();
}

void BM_PlainUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long docs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The reset stays outside the timing; without it, later rounds would update receipts that
        // are already in '5'.
        AwaitingFinance(*conn);
        state.ResumeTiming();
        docs += conn->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5', AUDITED_DATE = ? WHERE ID >= ? "
                                          "AND ID < ?"),
                           {QDateTime(QDate(2024, 6, 4), QTime(9, 0)), FirstConfirmDoc, FirstConfirmDoc + ConfirmDocs});
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(docs), benchmark::Counter::kIsRate);
}

void BM_AutoConfirm(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    session.dm.GlobalParams().SetCanEdit(true);
    long docs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AwaitingFinance(session.dm.Data_01());
        state.ResumeTiming();
        const int moved = finance::FinConfirm::AutoConfirm(session.dm, QStringLiteral("AC01"), false);
        docs += moved;
        state.PauseTiming();
        // Both the returned count and the states read back must be 2,000. The message shows only
        // the returned count, so "2000 confirmed, expected 2000" means that the states were wrong.
        bench::Check(moved == ConfirmDocs && Confirmed(session.dm.Data_01()) == ConfirmDocs, "automatic confirmation",
                     QStringLiteral("%1 receipts confirmed, expected %2").arg(moved).arg(ConfirmDocs));
        // The timer has to be running again here, because the next round starts by pausing it.
        state.ResumeTiming();
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(docs), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainUpdate", BM_PlainUpdate}, {"BM_AutoConfirm", BM_AutoConfirm}},
         .summary = bench::RatioSummary("finance's automatic confirmation against a plain UPDATE of the same rows (same database, same run)",
                                        {{"automatic confirmation of 2,000 receipts", "BM_AutoConfirm", "BM_PlainUpdate",
                                          "docs_per_s"}})});
}
