// The order-management plan on the reference company (3,000 sales-order lines, 1,000 forecasts,
// 200 independent demands, class netting over its 150,000 lots), against a bare INSERT of the
// same plan lines in the same run on the same database:
//   BM_BarePlanLines   the lines of the plan just generated, inserted again by one bound INSERT
//                      each in one transaction (and removed untimed)
//   BM_OmPlan          a plan generated (one transaction, with the pending test and the class
//                      netting) and submitted with the sub-item rows of every ticked order line
// A generation refused or without lines, a submission that does not pass, or a submitted plan
// without sub-item rows is a fault and ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyDemand.h"
#include "planning/demand/TOmPlanData.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <QApplication>

using namespace tarn;

namespace {

using bench::Fault;

// The session of a planner on the reference company with its plan demand in place.
struct PlanSession : bench::RefSession {
    PlanSession()
    {
        dm.GlobalParams().SetUserID(1);
        dm.GlobalParams().SetUserName(QStringLiteral("planner"));
        dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
        dm.GlobalParams().SetSys201075(true);
        const auto facts = bench::AddPlanDemand(dm.Data_01(), dm.GlobalParams().GetToday());
        static bool said = false;
        if (!said) {
            std::printf("plan demand: %d order lines, %d forecasts, %d independent demands, %d lots of class 2 or 3\n",
                        facts.orderLines, facts.forecasts, facts.independent, facts.classedLots);
            said = true;
        }
    }
    // Back to no plan, no sub-items and independent demands without state.
    void reset()
    {
        db::Connection& c = dm.Data_01();
        c.exec(QStringLiteral("DELETE FROM OM_SCHEDULE_MAIN"));
        c.exec(QStringLiteral("DELETE FROM OM_SCHEDULE_ITEMS"));
        c.exec(QStringLiteral("DELETE FROM OM_So_Lines_SubItemAll"));
        c.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = NULL WHERE ORDER_TYPE = 2"));
        dm.GlobalParams().SetOmPlanFlag(true);
    }
};

void BM_BarePlanLines(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PlanSession s;
    s.reset();
    planning::TOmPlanData plan(s.dm);
    const int planId = plan.Generate(QStringLiteral("0"), true).planId;
    if (planId <= 0)
        Fault("generate", QStringLiteral("no plan"));
    db::Connection& c = s.dm.Data_01();
    struct Row { QVariantList values; };
    std::vector<Row> rows;
    {
        db::Query q = c.query(QStringLiteral("SELECT MAIN_ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, PRODUCT_NAME, "
                                             "INV_ITEM_ID, MAP_NO, UNIT_CODE, SOURCE_QUANTITY, SCHEDULE_QUANTITY, ASKED_DATE, "
                                             "SCHEDULE_DATE, CREATION_DATE, CREATED_BY, DESCRIPTION, refValue11, refValue12, "
                                             "refValue21, refValue22, refValue31, refValue32, DATE_ORDERED, opState, urgentNeed "
                                             "FROM OM_SCHEDULE_ITEMS ORDER BY ID"));
        while (q.next()) {
            Row r;
            for (int i = 0; i < 24; ++i)
                r.values << q.value(i);
            rows.push_back(r);
        }
    }
    long lines = 0;
    for (auto _ : state) {
        {
            db::Transaction tx(c);
            int key = 90000000;
            for (const Row& r : rows) {
                QVariantList v{key++};
                v << r.values;
                c.exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, "
                                      "PRODUCT_NAME, INV_ITEM_ID, MAP_NO, UNIT_CODE, SOURCE_QUANTITY, SCHEDULE_QUANTITY, "
                                      "ASKED_DATE, SCHEDULE_DATE, CREATION_DATE, CREATED_BY, DESCRIPTION, refValue11, "
                                      "refValue12, refValue21, refValue22, refValue31, refValue32, DATE_ORDERED, opState, "
                                      "urgentNeed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       v);
            }
            tx.commit();
        }
        lines += long(rows.size());
        state.PauseTiming();
        c.exec(QStringLiteral("DELETE FROM OM_SCHEDULE_ITEMS WHERE ID >= 90000000"));
        state.ResumeTiming();
    }
    s.reset();
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_OmPlan(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PlanSession s;
    planning::TOmPlanData plan(s.dm);
    db::Connection& c = s.dm.Data_01();
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        const auto made = plan.Generate(QStringLiteral("0"), true);
        if (made.planId <= 0 || made.lines == 0)
            Fault("generate", QStringLiteral("plan %1 with %2 lines").arg(made.planId).arg(made.lines));
        if (plan.Submit(made.planId) != planning::TOmPlanData::Submitted::Done)
            Fault("submit", QStringLiteral("plan %1 not submitted").arg(made.planId));
        lines += made.lines;
        state.PauseTiming();
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll")).toInt() == 0)
            Fault("sub-items", QStringLiteral("no sub-item rows"));
        state.ResumeTiming();
    }
    s.reset();
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BarePlanLines", BM_BarePlanLines}, {"BM_OmPlan", BM_OmPlan}},
         .summary = bench::RatioSummary("order-management plan against a bare INSERT of the same lines (same database, same run)",
                                        {{"plan generated and submitted", "BM_OmPlan", "BM_BarePlanLines", "lines_per_s"}})});
}
