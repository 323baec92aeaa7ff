// Export declarations under contention on the reference company: 1, 4 and 16 clients, each
// with its own connection, generate and submit declarations of the same 4 registered orders
// (their lines shared by every client), in declarations per second, against bare UPDATEs of
// the same line rows from as many clients in the same run. Each line's CostomQty must end as
// its start plus every committed submission; a submission that failed even after retries is
// a fault.
#include "CustomsBench.h"
#include "customs/DeclarationFromOrder.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

using namespace tarn;
using namespace tarn::bench;

namespace {

// One client's run: `submit` declares q of every hot line of an order in one transaction.
template <class Submit>
void RunSubmits(benchmark::State& state, Submit submit)
{
    QHash<int, double> added;
    long done = 0;
    long i = state.thread_index();
    for (auto _ : state) {
        const QVariant order = hotOrders[size_t(i++ % HotOrders)];
        const double q = 1 + double(i % 3);
        if (submit(order, q, added))
            ++done;
        else
            ++failedSubmits;
    }
    state.counters["declarations_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    std::lock_guard lock(prepareMutex);
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        addedCostom[it.key()] += it.value();
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareCustoms();
    auto conn = bench::RefDatabase::Get().db().connect();
    RunSubmits(state, [&](const QVariant& order, double q, QHash<int, double>& added) {
        db::DataSet lines;
        lines.load(*conn, QStringLiteral("SELECT ID FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"), {order});
        return bench::Retried([&] {
            db::Transaction tx(*conn);
            for (int r = 0; r < lines.rowCount(); ++r)
                conn->exec(QStringLiteral("UPDATE OM_So_Lines SET CostomQty = CostomQty + ? WHERE ID = ?"),
                           {q, lines.value(r, QStringLiteral("ID"))});
            tx.commit();
            for (int r = 0; r < lines.rowCount(); ++r)
                added[lines.value(r, QStringLiteral("ID")).toInt()] += q;
        });
    });
}

void BM_Submit(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareCustoms();
    bench::RefSession s;
    customs::DeclarationFromOrder declaration(s.dm, customs::ExportSource());
    RunSubmits(state, [&](const QVariant& order, double q, QHash<int, double>& added) {
        if (!bench::Retried([&] {
                if (!declaration.Generate(order))
                    throw db::DbError(QStringLiteral("no order"));
            }))
            return false;
        QHash<int, double> lines;
        for (int r = 0; r < declaration.lines().rowCount(); ++r) {
            declaration.lines().setValue(r, QStringLiteral("Quantity"), q);
            lines[declaration.lines().value(r, QStringLiteral("SO_LINE_id")).toInt()] += q;
        }
        const bool ok = bench::Retried([&] { declaration.Submit(); });
        if (!ok) {
            declaration.Drop();
            return false;
        }
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            added[it.key()] += it.value();
        return true;
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_Submit", BM_Submit}},
         .threads = {1, 4, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = failedSubmits;
             if (!prepared)
                 return faults;
             auto conn = bench::RefDatabase::Get().db().connect();
             long unequal = 0;
             for (const QVariant& line : std::as_const(hotLines)) {
                 const double now =
                     conn->scalar(QStringLiteral("SELECT CostomQty FROM OM_So_Lines WHERE ID = ?"), {line}).toDouble();
                 if (std::abs(startCostom.value(line.toInt()) + addedCostom.value(line.toInt()) - now) > 0.001)
                     ++unequal;
             }
             std::printf("declarations generated and submitted on %d shared orders against bare UPDATEs of their lines:\n",
                         HotOrders);
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "submit", "BM_Submit", "BM_BareUpdate", n, "declarations_per_s");
             std::printf("CostomQty unequal to the submitted quantities: %ld; failed submits: %ld\n", unequal,
                         failedSubmits.load());
             faults += unequal;
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
