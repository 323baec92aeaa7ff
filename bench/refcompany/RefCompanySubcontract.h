// The subcontract plan's input on the reference company (after RefCompany::Generate and
// AddVendors): a run with subcontract requirements of the subcontracted items, and the rows the
// outstanding subcontract need of the sales-order lines is summed over.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefSubcontractPlan {
    int run = 0;
    int lines = 0;          // subcontract requirement lines of the run
    int items = 0;          // subcontracted items (with their vendors' quotas)
    int demandLines = 0;    // sales-order lines in the run's demand
    int subItems = 0;       // planned subcontract sub-items of those lines
    int componentRows = 0;  // work-order component rows issued for those lines
    int lots = 0;           // stock-in lot lines kept for those lines
    int supplyRows = 0;     // expected supply kept for those lines
};

// Every tenth bought item (ID % 10 = 3) becomes subcontracted, keeping its quotas; a new run
// (max MRP_MAIN.ID + 1) gets `lines` requirement lines over them in turn. Every sales-order
// line becomes demand of the run with three subcontracted sub-items, `componentRows` component
// rows of the work orders are issued for them, every stock-in lot line is kept for one of them
// and `supplyRows` expected supply rows are kept for them. One transaction, set-based.
RefSubcontractPlan AddSubcontractPlan(db::Connection& conn, int lines = 1200, int componentRows = 15000,
                                      int supplyRows = 9000);

} // namespace tarn::bench
