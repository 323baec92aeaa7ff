// The reference company's demand for the order-management plan (bench_om_plan): independent
// demands, forecasts up to a total, the approved orders' lines marked for planning, and quality
// classes on a share of the lots and of the lines, so that the plan nets class stock.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefDemandFacts {
    int orderLines = 0;   // open lines of approved or released orders marked for planning
    int forecasts = 0;    // forecast lines (ORDER_TYPE 10) marked for planning
    int independent = 0;  // independent-demand lines (ORDER_TYPE 2)
    int classedLots = 0;  // lots of class '2' or '3'
};

// Independent demands of `independent` lines (5 per header) due 10 to 70 days after `today`
// (a day number), forecast lines added until there are `forecasts`, every open line of an
// approved or released standard order marked NeedPlan 'Y', and class '2' / '3' on every third
// lot and every fourth line. Keys above the generator's. Only once.
RefDemandFacts AddPlanDemand(db::Connection& conn, double today, int independent = 200, int forecasts = 1000);

} // namespace tarn::bench
