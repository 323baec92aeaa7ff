// The demo company's system settings: transport costs between its places and the report
// templates shipped with the program.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// BAS_ADDRESS_COST: the (place, place) row of every place of code category 42 and the costs
// between the demo's places that goods move between (both ways); one link that goods do not
// take. The templates of the program's report folder as the print control imports them on
// first use, with the template page's descriptions (TdmUpdata::FillReportDescriptions) and one
// typed by the administrator. Only once: no cost is added where a row between two places is
// there, no template where its name is. After the units and code lists.
void AddDemoSetup(db::Connection& conn);

} // namespace tarn
