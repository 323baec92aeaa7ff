// The dossier window on the reference company with 150,000 dossiers of 8 components: the
// work-order list with its count of dossiers (SNcnt) read whole, against a plain SELECT of the
// same work-order rows, and the components of 100 dossiers spread over the table read as the
// window reads them, against a plain indexed SELECT of the same rows, in rows per second, in
// the same run on the same database. The number of dossiers is the first argument (default
// 150,000). Every count must match the rows generated; anything else is a fault.
#include "RefBench.h"
#include "RefCompanyDossiers.h"
#include "quality/dossiers/DossierService.h"
#include <cstdlib>

using namespace tarn;

namespace {

constexpr int ComponentsPerDossier = 8;
constexpr int DossiersRead = 100;
int dossierCount = 150000;
bench::RefDossierFacts facts;

db::Connection& Connection()
{
    static std::unique_ptr<db::Connection> conn = [] {
        auto c = bench::RefDatabase::Get().db().connect();
        facts = bench::StoreRefDossiers(*c, dossierCount, ComponentsPerDossier);
        std::printf("%d dossiers of %d work orders with %d components\n", facts.dossiers, facts.workOrders, facts.components);
        return c;
    }();
    return *conn;
}

void ListRows(benchmark::State& state, const QString& sql, bool counted)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Connection();
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(conn, sql, {});
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    if (counted) {
        const int total = conn.scalar(QStringLiteral("SELECT SUM(SNcnt) FROM (%1) x").arg(sql)).toInt();
        bench::Check(total == facts.dossiers, "SNcnt", QStringLiteral("%1 counted of %2").arg(total).arg(facts.dossiers));
    }
}

void BM_WorkOrderList(benchmark::State& state)
{
    ListRows(state, quality::DossierService::WorkOrdersSelect(), true);
}

void BM_PlainWorkOrders(benchmark::State& state)
{
    ListRows(state,
             QStringLiteral("SELECT a.ID, a.WIP_CODE, a.INV_ITEM_ID, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.SPECIFICATION, a.PLAN_POR, "
                            "a.FINISH_NUM, a.QTY_RECEIVED, a.QTY_ACCEPT, a.Periods_Date, a.POR_RECEIVE_Time, a.CUR_State "
                            "FROM WIP_Main a WHERE a.CUR_State IN ('5', '6', '7', '8', '9')"),
             false);
}

void ComponentRows(benchmark::State& state, const QString& sql)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Connection();
    long rows = 0;
    const int step = qMax(1, facts.dossiers / DossiersRead);
    for (auto _ : state) {
        long round = 0;
        for (int k = 0; k < DossiersRead; ++k)
            round += bench::ReadAll(conn, sql, {1 + k * step});
        bench::Check(round == long(DossiersRead) * ComponentsPerDossier, "components", QString::number(round));
        rows += round;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The window's second detail: every column of the dossier's components.
void BM_DossierComponents(benchmark::State& state)
{
    ComponentRows(state, QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ? ORDER BY ID"));
}

void BM_PlainComponents(benchmark::State& state)
{
    ComponentRows(state, QStringLiteral("SELECT ID, ItemCode, ItemSN FROM PdtDocumentDetail WHERE MainID = ?"));
}

} // namespace

int main(int argc, char** argv)
{
    // A leading number is the count of dossiers; the rest goes to the benchmark library.
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        dossierCount = std::atoi(argv[1]);
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_PlainWorkOrders", BM_PlainWorkOrders},
                                          {"BM_WorkOrderList", BM_WorkOrderList},
                                          {"BM_PlainComponents", BM_PlainComponents},
                                          {"BM_DossierComponents", BM_DossierComponents}},
                                 .summary = bench::RatioSummary("the dossier window against plain SELECTs of the same rows "
                                                                "(same database, same run)",
                                                                {{"work orders with SNcnt", "BM_WorkOrderList", "BM_PlainWorkOrders",
                                                                  "rows_per_s"},
                                                                 {"components of 100 dossiers", "BM_DossierComponents",
                                                                  "BM_PlainComponents", "rows_per_s"}})});
}
