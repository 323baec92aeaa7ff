// The demo company's order templates: a reducer set and a gearbox set of saleable items.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Two order templates with lines numbered 10, 20, ... over the saleable demo items (the first
// two by code in the first, the next three in the second); only once, and none without
// saleable items.
void AddDemoTemplates(db::Connection& conn);

} // namespace tarn
