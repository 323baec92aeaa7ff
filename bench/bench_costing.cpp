// Month-end receipt costing on the reference company: CostWipReceipt over its 1,500 work orders
// and CostPoReceipt over the orders of its 6,000 purchase lines, in orders per second, each
// against a plain SELECT of the same issue lines in the same run (the material issued to the
// work order; the issues that consumed the purchase order's receipts). Every costing that
// answers false is a failure, and so is any receipt or issue line whose unit costs differ
// afterwards from the order's figures; either ends the program with a failure.
#include "RefBench.h"
#include "ScriptedOperator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <atomic>

using namespace tarn;

namespace {

std::atomic<long> failures{0};

const QString WipIssueLines = QStringLiteral(
    "SELECT d.id, d.Trans_QUANTITY, d.Price_Of_Unit_INV_Notax, d.VenUnitChgeRate, d.ManPrice_Unit, d.Depreciation_Unit "
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'WIP' AND m.SOURCE_HEADER_ID = ?");

const QString PoIssueLines = QStringLiteral(
    "SELECT o.id, o.Trans_QUANTITY, o.Price_of_Unit, o.Depreciation_Unit FROM PO_LINE_ALL s "
    "JOIN inv_material_transactions_Detail r ON r.SOURCE_LINE_ID = s.id AND r.ITEM_ID = s.ITEM_ID "
    "JOIN inv_material_transactions_main mr ON mr.ID = r.doc_ID AND mr.Transaction_type = 'I' AND mr.OPERATE_TYPE = 'PO' "
    "JOIN inv_material_transactions_Detail o ON o.intransLineID = r.id "
    "JOIN inv_material_transactions_main mo ON mo.ID = o.doc_ID AND mo.Transaction_type = 'O' "
    "WHERE s.HEADER_ID = ? AND s.QTY_ACCEPT > 0");

// One order per iteration, going round the orders of the company.
template <class Step>
void PerOrder(benchmark::State& state, int orders, Step step)
{
    long done = 0;
    int next = 0;
    for (auto _ : state) {
        step(next % orders + 1);
        ++next;
        ++done;
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void SelectIssues(benchmark::State& state, const QString& sql, int orders)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    PerOrder(state, orders, [&](int order) {
        db::Query q = conn->query(sql, {order});
        while (q.next())
            ++rows;
    });
    benchmark::DoNotOptimize(rows);
}

void BM_SelectWipIssues(benchmark::State& state)
{
    SelectIssues(state, WipIssueLines, bench::RefDatabase::Get().facts().workOrders);
}

void BM_SelectPoIssues(benchmark::State& state)
{
    SelectIssues(state, PoIssueLines, bench::RefDatabase::Get().facts().purchaseOrders);
}

template <class Cost>
void CostOrders(benchmark::State& state, int orders, Cost cost)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::ScriptedOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    dm.AttachConnection(bench::RefDatabase::Get().db().connect());
    PerOrder(state, orders, [&](int order) {
        if (!cost(dm, order))
            ++failures;
    });
}

void BM_CostWipReceipt(benchmark::State& state)
{
    CostOrders(state, bench::RefDatabase::Get().facts().workOrders,
               [](TdmUpdata& dm, int order) { return dm.CostWipReceipt(order); });
}

void BM_CostPoReceipt(benchmark::State& state)
{
    CostOrders(state, bench::RefDatabase::Get().facts().purchaseOrders,
               [](TdmUpdata& dm, int order) { return dm.CostPoReceipt(order); });
}

// Receipt and issue lines whose unit costs are not the order's: a work order's material per
// accepted unit and its labour per unit; a purchase line's taxed price and depreciation per
// unit; every issue of a receipt with the receipt's figures, flagged.
long WrongUnitCosts(db::Connection& conn)
{
    const QString near = QStringLiteral("ABS(COALESCE(%1, -1) - (%2)) > 1e-6");
    long wrong = conn.scalar(QStringLiteral(
                                 "SELECT COUNT(*) FROM WIP_Main w JOIN inv_material_transactions_Detail r "
                                 "ON r.SOURCE_LINE_ID = w.id AND r.ITEM_ID = w.INV_ITEM_ID JOIN inv_material_transactions_main m "
                                 "ON m.ID = r.doc_ID AND m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'WIP' "
                                 "WHERE w.QTY_ACCEPT > 0 AND (%1 OR %2 OR %3)")
                                 .arg(near.arg(QStringLiteral("r.Price_Of_Unit_INV_Notax"),
                                               QStringLiteral("(SELECT COALESCE(SUM(d.Trans_QUANTITY * "
                                                              "d.Price_Of_Unit_INV_Notax * d.VenUnitChgeRate), 0) FROM "
                                                              "inv_material_transactions_Detail d JOIN "
                                                              "inv_material_transactions_main dm ON dm.ID = d.doc_ID "
                                                              "WHERE dm.Transaction_type = 'O' AND dm.OPERATE_TYPE = 'WIP' "
                                                              "AND dm.SOURCE_HEADER_ID = w.id) / w.QTY_ACCEPT")),
                                      near.arg(QStringLiteral("r.MakePrice_Unit"),
                                               QStringLiteral("w.MakePriceTatle / w.QTY_ACCEPT")),
                                      near.arg(QStringLiteral("r.ManPrice_Unit"),
                                               QStringLiteral("w.ManPriceTatle / w.QTY_ACCEPT"))))
                     .toLongLong();
    wrong += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL s JOIN inv_material_transactions_Detail r "
                                        "ON r.SOURCE_LINE_ID = s.id AND r.ITEM_ID = s.ITEM_ID JOIN "
                                        "inv_material_transactions_main m ON m.ID = r.doc_ID AND m.Transaction_type = 'I' "
                                        "AND m.OPERATE_TYPE = 'PO' WHERE s.QTY_ACCEPT > 0 AND (%1 OR %2)")
                             .arg(near.arg(QStringLiteral("r.Price_of_Unit"), QStringLiteral("s.UNIT_PRICE_TAX")),
                                  near.arg(QStringLiteral("r.Depreciation_Unit"),
                                           QStringLiteral("s.Depreciation / s.QTY_ACCEPT"))))
                 .toLongLong();
    // Issues of costed receipts (those with a unit price) carry the receipt's figures.
    wrong += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail o "
                                        "JOIN inv_material_transactions_Detail r ON r.id = o.intransLineID "
                                        "JOIN inv_material_transactions_main m ON m.ID = r.doc_ID "
                                        "AND m.Transaction_type = 'I' AND m.OPERATE_TYPE IN ('PO', 'WIP') "
                                        "WHERE r.Depreciation_Unit IS NOT NULL AND (COALESCE(o.NewCostIn, '') <> 'Y' "
                                        "OR %1 OR %2)")
                             .arg(near.arg(QStringLiteral("o.Depreciation_Unit"), QStringLiteral("r.Depreciation_Unit")),
                                  near.arg(QStringLiteral("o.ManPrice_Unit"), QStringLiteral("r.ManPrice_Unit"))))
                 .toLongLong();
    return wrong;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_SelectWipIssues", BM_SelectWipIssues},
                  {"BM_CostWipReceipt", BM_CostWipReceipt},
                  {"BM_SelectPoIssues", BM_SelectPoIssues},
                  {"BM_CostPoReceipt", BM_CostPoReceipt}},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = 0;
             if (bench::DatabaseConfigured()) {
                 const bench::RefCompanyFacts& facts = bench::RefDatabase::Get().facts();
                 std::printf("Receipt costing against a plain SELECT of the same issue lines (same database, same run):\n");
                 bench::PrintRatio(reporter, "work orders", "BM_CostWipReceipt", "BM_SelectWipIssues", 1, "orders_per_s");
                 bench::PrintRatio(reporter, "purchase orders", "BM_CostPoReceipt", "BM_SelectPoIssues", 1, "orders_per_s");
                 // The month-end pass over every order, as the timed runs may not have reached all.
                 bench::RefSession s;
                 for (int order = 1; order <= facts.workOrders; ++order)
                     failures += !s.dm.CostWipReceipt(order);
                 for (int order = 1; order <= facts.purchaseOrders; ++order)
                     failures += !s.dm.CostPoReceipt(order);
                 const long wrong = WrongUnitCosts(s.dm.Data_01());
                 faults += wrong + (facts.workOrders == 0) + (facts.purchaseOrders == 0);
                 std::printf("%d work orders, %d purchase orders; %ld costings failed, %ld lines with wrong unit costs\n",
                             facts.workOrders, facts.purchaseOrders, long(failures), wrong);
             }
             return faults + failures;
         }});
}
