// Vouchers through submission and posting on the reference company with its ledger
// (LedgerBench.h): 16 clients, each with its own connection, move their own vouchers from
// "NEW" through "APPROVE" to "APPROVED" by the conditional transitions of VoucherFlow, pairs of
// clients racing for the same vouchers, in transitions per second against bare UPDATEs of the
// same states on vouchers of their own in the same run. Every 25th voucher does not balance and
// must stay unposted. Afterwards a voucher posted twice or an unbalanced voucher posted ends
// the program with a failure. Then print-all of 1,000 vouchers to PDF in pages per second
// against painting the same texts and boxes straight onto a QPdfWriter.
#include "LedgerBench.h"
#include "finance/vouchers/VoucherFlow.h"
#include "finance/vouchers/VoucherPrint.h"
#include "platform/report/Export.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <array>
#include <atomic>

using namespace tarn;

namespace {

constexpr int FlowBase = 70000000;   // vouchers moved through VoucherFlow
constexpr int BareBase = 72000000;   // vouchers of the bare UPDATEs
constexpr int FlowVouchers = 200000; // per kind; more than a run takes
constexpr int Unbalanced = 25;       // every 25th voucher
std::array<std::atomic<int>, FlowVouchers> postings{};
std::atomic<long> failedMoves{0};
std::once_flag flowOnce;

// Two-line vouchers in "NEW", set-based: the flow's and the bare UPDATEs' alike.
void PrepareFlow()
{
    std::call_once(flowOnce, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::ExtendLedger(*conn);
        for (int base : {FlowBase, BareBase}) {
            db::Transaction tx(*conn);
            conn->exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, affix_num, pz_state, DESCRIPTION) "
                           "SELECT ? + n * 4, 'FB' || CAST(? + n * 4 AS VARCHAR(20)), ?, '0', 'NEW', '基准流转' FROM s"),
                       {FlowVouchers, base, base, QDateTime(QDate(2024, 5, 15), QTime(0, 0))});
            conn->exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, km_code, km_name, pz_date, JF_MONEY, "
                           "DF_MONEY) SELECT ? + n * 4 + 1, ? + n * 4, ?, 'BK', '基准科目', ?, 100, 0 FROM s"),
                       {FlowVouchers, base, base, bench::LedgerAccountBase + 1, QDateTime(QDate(2024, 5, 15), QTime(0, 0))});
            conn->exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, km_code, km_name, pz_date, JF_MONEY, "
                           "DF_MONEY) SELECT ? + n * 4 + 2, ? + n * 4, ?, 'BK', '基准科目', ?, 0, CASE WHEN MOD(n, ?) = 0 "
                           "THEN 99 ELSE 100 END FROM s"),
                       {FlowVouchers, base, base, bench::LedgerAccountBase + 2, QDateTime(QDate(2024, 5, 15), QTime(0, 0)),
                        Unbalanced});
            tx.commit();
        }
    });
}

// The n-th voucher a client takes: clients 2k and 2k+1 share theirs, so each pair races.
int VoucherOf(int thread, long i)
{
    return 1 + int(((thread / 2) * 10000L + i) % (FlowVouchers - 1));
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareFlow();
    auto conn = bench::RefDatabase::Get().db().connect();
    long moved = 0, i = 0;
    for (auto _ : state) {
        const int id = BareBase + VoucherOf(state.thread_index(), ++i) * 4;
        for (const auto& step : {std::pair{"NEW", "APPROVE"}, std::pair{"APPROVE", "APPROVED"}})
            if (bench::Retried([&, from = step.first, to = step.second] {
                    moved += conn->exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_state = ? WHERE id = ? AND "
                                                       "pz_state = ?"),
                                        {QString::fromLatin1(to), id, QString::fromLatin1(from)});
                }) == false)
                ++failedMoves;
    }
    state.counters["transitions_per_s"] = benchmark::Counter(double(moved), benchmark::Counter::kIsRate);
}

void BM_Flow(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareFlow();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    dm.LoadSysParams();
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetUserName(QStringLiteral("bench"));
    finance::VoucherFlow flow(dm);
    long moved = 0, i = 0;
    for (auto _ : state) {
        const int n = VoucherOf(state.thread_index(), ++i);
        const int id = FlowBase + n * 4;
        for (const auto& [from, to] : {std::pair{"NEW", "APPROVE"}, std::pair{"APPROVE", "APPROVED"}}) {
            auto r = finance::VoucherFlow::Result::Lost;
            if (!bench::Retried([&] { r = flow.Move(id, QString::fromLatin1(from), QString::fromLatin1(to)); }))
                ++failedMoves;
            if (r == finance::VoucherFlow::Result::Moved) {
                ++moved;
                if (QLatin1String(to) == QLatin1String("APPROVED"))
                    ++postings[size_t(n)];
            }
        }
    }
    state.counters["transitions_per_s"] = benchmark::Counter(double(moved), benchmark::Counter::kIsRate);
}

// The first 1,000 vouchers of the flow's set, with their lines.
QList<int> PrintedVouchers()
{
    QList<int> ids;
    for (int n = 1; n <= 1000; ++n)
        ids << FlowBase + n * 4;
    return ids;
}

void BM_PrintAllPdf(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareFlow();
    auto conn = bench::RefDatabase::Get().db().connect();
    QTemporaryDir dir;
    long pages = 0;
    for (auto _ : state) {
        const report::PreparedReport r = finance::VoucherPrint(*conn).PrintAll(PrintedVouchers());
        if (!report::ExportPdf(r, dir.filePath(QStringLiteral("all.pdf"))))
            ++failedMoves;
        pages += r.pageCount();
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

void BM_BarePdf(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareFlow();
    auto conn = bench::RefDatabase::Get().db().connect();
    const report::PreparedReport r = finance::VoucherPrint(*conn).PrintAll(PrintedVouchers());
    QTemporaryDir dir;
    long pages = 0;
    for (auto _ : state) {
        // The same texts and boxes, read again, painted with no layer between.
        const report::PreparedReport again = finance::VoucherPrint(*conn).PrintAll(PrintedVouchers());
        QPdfWriter pdf(dir.filePath(QStringLiteral("bare.pdf")));
        pdf.setResolution(300);
        QPainter p(&pdf);
        const double px = 300 / 25.4;
        for (size_t k = 0; k < again.pages.size(); ++k) {
            if (k > 0)
                pdf.newPage();
            for (const auto& item : again.pages[k].items) {
                const QRectF box(item.object.x * px, item.object.y * px, item.object.w * px, item.object.h * px);
                if (item.object.frame)
                    p.drawRect(box);
                p.drawText(box, Qt::AlignCenter, item.text);
            }
        }
        p.end();
        pages += long(again.pages.size());
    }
    benchmark::DoNotOptimize(r.pageCount());
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // fonts and painting need the GUI application
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_Flow", BM_Flow}, {"BM_PrintAllPdf", BM_PrintAllPdf},
                  {"BM_BarePdf", BM_BarePdf}},
         .threads = {16},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("voucher transitions through VoucherFlow against bare UPDATEs (same database, same run):\n");
             bench::PrintRatio(reporter, "transition", "BM_Flow", "BM_BareUpdate", 16, "transitions_per_s");
             bench::PrintRatio(reporter, "print-all page", "BM_PrintAllPdf", "BM_BarePdf", 16, "pages_per_s");
             long twice = 0;
             for (const auto& n : postings)
                 if (n.load() > 1)
                     ++twice;
             auto conn = bench::RefDatabase::Get().db().connect();
             const long unbalancedPosted =
                 conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main m WHERE m.id >= ? AND m.id < ? AND "
                                             "m.pz_state = 'APPROVED' AND ABS((SELECT SUM(CAST(ROUND(COALESCE(JF_MONEY, 0) "
                                             "* 1000000) AS BIGINT) - CAST(ROUND(COALESCE(DF_MONEY, 0) * 1000000) AS BIGINT)) "
                                             "FROM FS_finance_pz_Detail d WHERE d.Main_id = m.id)) > 100"),
                              {FlowBase, BareBase})
                     .toLongLong();
             std::printf("vouchers posted twice: %ld; unbalanced vouchers posted: %ld; failed moves: %ld\n", twice,
                         unbalancedPosted, failedMoves.load());
             const long faults = twice + unbalancedPosted + failedMoves.load();
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
