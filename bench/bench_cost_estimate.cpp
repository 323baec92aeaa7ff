// Cost-estimate submissions under contention on the reference company: 1, 4 and 16 clients,
// each with its own connection, submit the estimates of its purchase lines (every line of
// 6,000 offered to two clients, so that shares overlap and one of them is refused), in
// submissions per second, against bare INSERTs of the same stock-line cost rows in the same
// run. Invariants, counted and printed: per submitted line the material spread onto its
// receipts equals its estimate's share of them; one cost row per stock line; no line submitted
// twice.
#include "RefBench.h"
#include "finance/costs/CostEstimate.h"
#include "finance/costs/CostRates.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <atomic>
#include <mutex>

using namespace tarn;
using Kind = finance::CostEstimate::Kind;

namespace {

std::mutex prepareMutex;
bool prepared = false;
QList<int> poLines;
std::atomic<long> cursor{0};
std::atomic<long> bareCursor{0};
std::atomic<long> failed{0};
QHash<int, int> submittedTimes;

const QString Receipts = QStringLiteral(
    "SELECT d.id, d.Trans_QUANTITY FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
    "ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'PO' AND d.SOURCE_LINE_ID = ?");

void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    bench::RefSession s;
    db::Connection& c = s.dm.Data_01();
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_line_cost (TransLid INTEGER, MtrlPrice_SE DOUBLE PRECISION, "
                          "ManPrice_SE DOUBLE PRECISION, MakePrice_SE DOUBLE PRECISION)"));
    c.exec(QStringLiteral("DELETE FROM bench_line_cost"));
    // The reference company's orders name vendors by code only ('V1'..), and it keeps no vendor
    // master: without the vendor rows every line would be refused for missing rates.
    c.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) SELECT 900000 + MIN(h.id), h.VENDOR_CODE, "
                          "h.VENDOR_CODE FROM PO_HEADERS_ALL h WHERE h.VENDOR_CODE IS NOT NULL AND NOT EXISTS "
                          "(SELECT 1 FROM VENDOR_Detail v WHERE v.CODE = h.VENDOR_CODE) GROUP BY h.VENDOR_CODE"));
    c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET VENDOR_ID = (SELECT MIN(v.ID) FROM VENDOR_Detail v WHERE "
                          "v.CODE = PO_HEADERS_ALL.VENDOR_CODE) WHERE VENDOR_ID IS NULL"));
    // The template every vendor's rates are copied from (the schema's row is all zeros).
    c.exec(QStringLiteral("UPDATE Vendor_Cost SET ManPrice_SE = 12, ManPrice_Type = 'M', Depreciation_SE = 3, "
                          "Depreciation_Type = 'Q', Repairs_SE = 40, Repairs_Type = 'F' WHERE Venid = 0"));
    finance::CostRates rates(s.dm);
    db::DataSet vendors;
    vendors.load(c, QStringLiteral("SELECT DISTINCT COALESCE(h.VENDOR_ID, (SELECT MIN(v.ID) FROM VENDOR_Detail v WHERE "
                                   "v.CODE = h.VENDOR_CODE)) AS vid FROM PO_HEADERS_ALL h"));
    for (int r = 0; r < vendors.rowCount(); ++r)
        if (!rates.HasVendorRates(vendors.value(r, QStringLiteral("vid")).toInt()))
            (void)rates.CopyTemplate(vendors.value(r, QStringLiteral("vid")).toInt());
    // Every accepted line with receipts, unsubmitted and estimated.
    c.exec(QStringLiteral("UPDATE PO_LINE_ALL SET CostOk_SE = NULL"));
    c.exec(QStringLiteral("DELETE FROM Po_LINE_Cost"));
    c.exec(QStringLiteral("DELETE FROM Trans_Lines_Cost"));
    db::DataSet lines;
    lines.load(c, QStringLiteral("SELECT DISTINCT s.id FROM PO_LINE_ALL s JOIN inv_material_transactions_Detail r "
                                 "ON r.SOURCE_LINE_ID = s.id JOIN inv_material_transactions_main m ON m.ID = r.doc_ID "
                                 "AND m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'PO' WHERE s.QTY_ACCEPT > 0 ORDER BY s.id"));
    finance::CostEstimate est(s.dm);
    for (int r = 0; r < lines.rowCount(); ++r) {
        const int id = lines.value(r, QStringLiteral("id")).toInt();
        const finance::CostEstimate::Result e = est.EstimatePoLine(id);
        if (e.ok)
            poLines << id;
        else if (poLines.size() + 3 > r)
            std::fprintf(stderr, "bench_cost_estimate: line %d not estimated (rates of '%s')\n", id, qPrintable(e.rateCode));
    }
    prepared = true;
}

// The line of the next iteration: each line is offered twice in a row, mostly to two clients.
int NextLine(std::atomic<long>& next)
{
    const long i = next.fetch_add(1);
    return poLines.isEmpty() ? 0 : poLines.at(int((i / 2) % poLines.size()));
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0;
    for (auto _ : state) {
        const int line = NextLine(bareCursor);
        const bool ok = bench::Retried([&] {
            db::Transaction tx(*conn);
            const double material = conn->scalar(QStringLiteral("SELECT MtrlPrice_SE FROM Po_LINE_Cost WHERE PoLid = ?"),
                                                 {line}).toDouble();
            db::DataSet receipts;
            receipts.load(*conn, Receipts, {line});
            for (int r = 0; r < receipts.rowCount(); ++r)
                conn->exec(QStringLiteral("INSERT INTO bench_line_cost (TransLid, MtrlPrice_SE, ManPrice_SE, MakePrice_SE) "
                                          "VALUES (?, ?, 0, 0)"),
                           {receipts.value(r, QStringLiteral("id")), material});
            tx.commit();
        });
        done += ok ? 1 : 0;
    }
    state.counters["submissions_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Submit(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    finance::CostEstimate est(s.dm);
    long done = 0;
    for (auto _ : state) {
        const int line = NextLine(cursor);
        const finance::CostEstimate::Result r = est.SubmitPoLine(line);
        if (r.ok) {
            ++done;
            std::lock_guard lock(prepareMutex);
            ++submittedTimes[line];
        } else if (s.dm.Data_01().scalar(QStringLiteral("SELECT CostOk_SE FROM PO_LINE_ALL WHERE ID = ?"), {line})
                       .toString() != QLatin1String("Y")) {
            ++failed; // refused for another reason than being submitted already
        }
    }
    state.counters["submissions_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_Submit", BM_Submit}},
         .threads = {1, 4, 16},
         // Each client a fixed share, so that the three runs together offer fewer lines than
         // there are (each line twice): no run measures refusals of lines submitted before.
         .iterations = 150,
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = failed;
             if (!prepared)
                 return faults;
             auto conn = bench::RefDatabase::Get().db().connect();
             // The material spread onto a submitted line's receipts is its estimate's share of them.
             const long unequal = conn->scalar(QStringLiteral(
                 "SELECT COUNT(*) FROM (SELECT s.id, MAX(e.MtrlPrice_SE) * SUM(d.Trans_QUANTITY) / MAX(s.QTY_ACCEPT) AS due, "
                 "SUM(t.MtrlPrice_SE) AS spread FROM PO_LINE_ALL s JOIN Po_LINE_Cost e ON e.PoLid = s.id "
                 "JOIN inv_material_transactions_Detail d ON d.SOURCE_LINE_ID = s.id JOIN inv_material_transactions_main m "
                 "ON m.ID = d.doc_ID AND m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'PO' "
                 "LEFT JOIN Trans_Lines_Cost t ON t.TransLid = d.id WHERE s.CostOk_SE = 'Y' GROUP BY s.id) x "
                 "WHERE ABS(COALESCE(x.spread, 0) - x.due) > 0.000001 * (1 + ABS(x.due))")).toLongLong();
             const long doubled = conn->scalar(QStringLiteral(
                 "SELECT COUNT(*) FROM (SELECT TransLid FROM Trans_Lines_Cost GROUP BY TransLid HAVING COUNT(*) > 1) x"))
                                      .toLongLong();
             long twice = 0;
             for (auto it = submittedTimes.cbegin(); it != submittedTimes.cend(); ++it)
                 twice += it.value() > 1 ? 1 : 0;
             std::printf("estimate submissions of %lld purchase lines, each offered to two clients, against bare INSERTs "
                         "of their cost rows:\n",
                         static_cast<long long>(poLines.size()));
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "submit", "BM_Submit", "BM_BareInsert", n, "submissions_per_s");
             std::printf("lines whose spread material differs from the estimate: %ld; stock lines with two cost rows: %ld; "
                         "lines submitted twice: %ld; failed submissions: %ld\n",
                         unequal, doubled, twice, failed.load());
             faults += unequal + doubled + twice;
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
