// The repair of lot availability (FixLotAvailability) over the reference company's 150,000
// open lots, against a plain SELECT of the same lots with what the stock-out lines took from
// them, in lots per second, in the same run. The generated lots are consistent, so the repair
// must change none of them: any lot whose availability differs afterwards from its quantity
// less what was taken is a fault and ends the program with a failure.
#include "RefBench.h"

using namespace tarn;

namespace {

const QString LotsWithUse = QStringLiteral(
    "SELECT d.id, d.Qty_LotCanUse, d.Trans_QUANTITY - COALESCE((SELECT SUM(o.Trans_QUANTITY) "
    "FROM inv_material_transactions_Detail o WHERE o.intransLineID = d.id), 0) AS rest "
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.id = d.doc_ID "
    "WHERE m.Transaction_type = 'I' AND d.Qty_LotCanUse > 0");

void BM_SelectLots(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        db::Query q = conn->query(LotsWithUse);
        while (q.next())
            ++rows;
    }
    state.counters["lots_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_FixLotAvailability(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const int lots = bench::RefDatabase::Get().facts().lots;
    bench::RefSession s;
    long done = 0;
    for (auto _ : state) {
        s.dm.FixLotAvailability();
        done += lots;
    }
    state.counters["lots_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_SelectLots", BM_SelectLots}, {"BM_FixLotAvailability", BM_FixLotAvailability}},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = 0;
             if (!bench::DatabaseConfigured())
                 return faults;
             std::printf("FixLotAvailability against a plain SELECT of the same lots (same database, same run):\n");
             bench::PrintRatio(reporter, "lots", "BM_FixLotAvailability", "BM_SelectLots", 1, "lots_per_s");
             auto conn = bench::RefDatabase::Get().db().connect();
             long lots = 0;
             db::Query q = conn->query(LotsWithUse);
             while (q.next()) {
                 ++lots;
                 faults += std::abs(q.value(1).toDouble() - q.value(2).toDouble()) > 1e-9;
             }
             faults += lots != bench::RefDatabase::Get().facts().lots;
             std::printf("%ld open lots after the repair, %ld faults\n", lots, faults);
             return faults;
         }});
}
