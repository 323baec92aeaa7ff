// Barcode capture against 1,000,000 stored codes (spread over the reference company's
// sales-order lines): 2,000 new codes scanned onto 100 stock-out lines, each one poll that
// remembers the text and one that checks it against every stored code and stores it with the
// next number of its order line (TSoBarcodeCapture), against a bare INSERT of the same rows
// one by one, in codes per second, in the same run on the same database. The size of the
// stored codes is the first argument (default 1,000,000; a smaller one while developing).
// Every code must be stored, with numbers that run on without gaps after the order line's
// stored ones, and a rescan of a stored code must be refused; anything else is a fault and
// ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyBarcodes.h"
#include "sales/barcodes/TSoBarcodeCapture.h"
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tarn;

namespace {

constexpr int CaptureLines = 100;
constexpr int CodesPerLine = 20;
int storedCodes = 1000000;
long faults = 0;
bench::RefBarcodesFacts stored;

struct CapturedCode {
    sales::TSoBarcodeLine line;
    int number = 0;   // the id it gets
    QString code;
};

db::Connection& Connection()
{
    static std::unique_ptr<db::Connection> conn = [] {
        auto c = bench::RefDatabase::Get().db().connect();
        stored = bench::StoreRefBarcodes(*c, storedCodes);
        std::printf("%d stored codes on %d sales-order lines\n", stored.codes, stored.orderLines);
        return c;
    }();
    return *conn;
}

// The codes of a round, in scanning order, with the number each must get.
const std::vector<CapturedCode>& Codes()
{
    static const std::vector<CapturedCode> codes = [] {
        db::Connection& conn = Connection();
        std::vector<CapturedCode> out;
        for (int k = 0; k < CaptureLines; ++k) {
            const int soLine = stored.firstOrderLine + k * (stored.orderLines / CaptureLines);
            const int before = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM OM_So_Lines_BarCode WHERE SoLId = ?"),
                                           {soLine})
                                   .toInt();
            const sales::TSoBarcodeLine line{.transLineId = bench::BarcodeStockOutKeyBase + k, .soLineId = soLine,
                                             .quantity = 1e9, .ticked = true};
            for (int i = 1; i <= CodesPerLine; ++i)
                out.push_back({line, before + i, bench::RefBarcode("CB", k * CodesPerLine + i)});
        }
        return out;
    }();
    return codes;
}

void ClearRound(db::Connection& conn)
{
    conn.exec(QStringLiteral("DELETE FROM OM_So_Lines_BarCode WHERE TransLId >= ?"), {bench::BarcodeStockOutKeyBase});
}

// Every code of the round stored once, numbered on from its order line's stored codes.
void CheckRound(db::Connection& conn)
{
    const int rows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode WHERE TransLId >= ?"),
                                 {bench::BarcodeStockOutKeyBase})
                         .toInt();
    const int gaps = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode b WHERE b.TransLId >= ? AND b.id > "
                                                "(SELECT COUNT(*) FROM OM_So_Lines_BarCode c WHERE c.SoLId = b.SoLId)"),
                                 {bench::BarcodeStockOutKeyBase})
                         .toInt();
    if (rows != int(Codes().size()) || gaps != 0) {
        std::printf("round: %d codes stored of %zu, %d numbers past the line's count\n", rows, Codes().size(), gaps);
        ++faults;
    }
}

// Rounds of a run: each starts without the codes of the last, stores the round's codes
// (`round` returns how many it stored, and may check more after the round's own check) and is
// checked untimed; the rate in codes per second.
void Rounds(benchmark::State& state, const std::function<long(db::Connection&, const std::vector<CapturedCode>&)>& round,
            const std::function<void()>& afterCheck = {})
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Connection();
    const auto& codes = Codes();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearRound(conn);
        state.ResumeTiming();
        done += round(conn, codes);
        state.PauseTiming();
        CheckRound(conn);
        if (afterCheck)
            afterCheck();
        state.ResumeTiming();
    }
    state.counters["codes_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_BareInsert(benchmark::State& state)
{
    Rounds(state, [](db::Connection& conn, const std::vector<CapturedCode>& codes) {
        for (const CapturedCode& c : codes)
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines_BarCode (SoLId, id, TransLId, BarCode) VALUES (?, ?, ?, ?)"),
                      {c.line.soLineId, c.number, c.line.transLineId, c.code});
        return long(codes.size());
    });
}

void BM_Capture(benchmark::State& state)
{
    std::unique_ptr<sales::TSoBarcodeCapture> capture;
    Rounds(
        state,
        [&capture](db::Connection& conn, const std::vector<CapturedCode>& codes) {
            capture = std::make_unique<sales::TSoBarcodeCapture>(conn);
            long stored = 0;
            for (const CapturedCode& c : codes) {
                if (capture->line().transLineId != c.line.transLineId) {
                    capture->setLine(c.line);
                    capture->start();
                }
                capture->poll(c.code);   // the scanner is typing
                if (capture->poll(c.code).outcome == sales::TSoBarcodePoll::Stored)
                    ++stored;
                else
                    ++faults;
            }
            return stored;
        },
        [&capture] {
            // A unit scanned again, stored long ago or in this round, is refused.
            for (const QString& again : {bench::RefBarcode("RB", 1), Codes().front().code}) {
                capture->poll(again);
                if (capture->poll(again).outcome != sales::TSoBarcodePoll::Duplicate)
                    ++faults;
            }
        });
}

} // namespace

int main(int argc, char** argv)
{
    // A leading number is the count of stored codes; the rest goes to the benchmark library.
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        storedCodes = std::atoi(argv[1]);
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_Capture", BM_Capture}},
                                 .summary =
                                     [](const bench::KeptReporter& reporter) {
                                         std::printf("barcode capture against a bare INSERT of the same %zu codes, "
                                                     "%d codes stored (same database, same run):\n",
                                                     Codes().size(), stored.codes);
                                         bench::PrintRatio(reporter, "codes", "BM_Capture", "BM_BareInsert", 1,
                                                           "codes_per_s");
                                         std::printf("faults: %ld\n", faults);
                                         return faults;
                                     }});
}
