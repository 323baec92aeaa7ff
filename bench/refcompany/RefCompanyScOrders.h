// Subcontract orders awaiting the subcontractor's confirmation on the reference company (after
// AddSubcontractPlan): the run's requirement lines as lines of approved orders, ten lines an
// order, each subcontracted item given a product BOM so that confirming writes material rows.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefScOrders {
    int firstOrder = 0;
    int lastOrder = 0;
    int lines = 0;
};

// Orders in 4 (keys from 500001) with the requirement lines of `run` as their lines (keys from
// 600001); every subcontracted item takes the product-BOM node 1 + ID % 50. One transaction.
RefScOrders AddScOrders(db::Connection& conn, int run);

} // namespace tarn::bench
