// What the planners' work-order queries show on the demo company: six work orders of three
// shafts in states 4 to 6 (two made for open sales-order lines, one fully received), planned to
// start in the two weeks before the demo day, each with three operations of its
// product's routing, inspection results, and tickets with finished quantities and prices; and
// their component lines of round bar, among them additions, a return and an over-allotment.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoPlanQueries(db::Connection& conn);

} // namespace tarn
