// The audit pass of ticked sales orders with the price control on (TOrderAuditData::AuditPass)
// over 200 orders holding the reference company's 3,000 sales-order lines, each line's item at
// the top of a seven-level product BOM and every tenth line with a component change, in orders
// per second, against a bare UPDATE of the same order rows in the same run. Each round starts
// from the orders ticked and waiting for audit again (untimed). Afterwards every order must
// have left the audit, the held ones exactly those with a line below cost, and every change row
// must hold its recomputed quantity; anything else ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyAudit.h"
#include "sales/audit/TOrderAuditData.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

constexpr int AuditOrders = 200;

void Ready(bench::RefSession& s)
{
    TGlobalParams& gp = s.dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetUserCode(QStringLiteral("SH01"));
    gp.SetUserName(QStringLiteral("bench"));
    gp.SetSys201125(true);
    gp.SetSys201050On(true);
    s.dm.Data_01().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = 'ABEF' WHERE id = 201020"));
}

template <class Work>
void Rounds(benchmark::State& state, bench::RefSession& s, Work work)
{
    long orders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bench::AuditOrdersFacts f = bench::PrepareAuditOrders(s.dm.Data_01(), AuditOrders);
        if (f.orders != AuditOrders)
            bench::Fault("orders ticked for audit", QString::number(f.orders));
        state.ResumeTiming();
        work();
        orders += f.orders;
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    Ready(s);
    Rounds(state, s, [&] {
        s.dm.Data_01().exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '3', Audit1_code = 'SH01' "
                                           "WHERE CURRENT_STATE = '2' AND opState = 'Y'"));
    });
}

void BM_AuditPass(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    Ready(s);
    sales::TOrderAuditData data(s.dm, sales::AuditStep::Audit);
    Rounds(state, s, [&] { data.AuditPass(QStringLiteral("SO000001")); });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        // A fixed number of rounds: each starts with an untimed reset of the 3,000 lines, which
        // a time budget filled by the bare UPDATE alone would repeat a thousand times.
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_AuditPass", BM_AuditPass}},
         .iterations = 10,
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = 0;
             if (!bench::DatabaseConfigured())
                 return faults;
             // One more pass checked.
             bench::RefSession s;
             Ready(s);
             db::Connection& conn = s.dm.Data_01();
             const bench::AuditOrdersFacts f = bench::PrepareAuditOrders(conn, AuditOrders);
             sales::TOrderAuditData data(s.dm, sales::AuditStep::Audit);
             const sales::AuditOutcome out = data.AuditPass(QStringLiteral("SO000001"));
             const long left = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE CURRENT_STATE = '2'")).toLongLong();
             const long heldBelow = conn.scalar(QStringLiteral(
                 "SELECT COUNT(*) FROM OM_So_Headers h WHERE h.CURRENT_STATE = '31' AND EXISTS "
                 "(SELECT 1 FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID AND l.ItemUnitCost > l.UNIT_PRICE_NoTax)")).toLongLong();
             const long unset = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_Item_Changes c JOIN OM_So_Lines l "
                                                           "ON l.ID = c.SOLINEID JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                                           "WHERE h.CURRENT_STATE <> '31' AND c.NdChgeToQty <= 0")).toLongLong();
             std::printf("audit pass with price control: %d orders, %d lines, %d change rows, %d orders below cost\n",
                         f.orders, f.lines, f.changes, f.belowCost);
             std::printf("audit pass against a bare UPDATE of the same order rows (same database, same run):\n");
             bench::PrintRatio(reporter, "orders", "BM_AuditPass", "BM_BareUpdate", 1, "orders_per_s");
             std::printf("held %d (%ld of them below cost), passed %d, left in audit %ld, change rows not recomputed %ld\n",
                         out.held, heldBelow, out.moved, left, unset);
             faults += (left != 0) + (out.held != f.belowCost) + (heldBelow != out.held) + (unset != 0)
                       + (out.held + out.moved != f.orders);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
