// Demo step: the costing set-up and a month-end. The template rates and a copy of them for the
// first vendors, labour and overhead rates on every equipment process, one overhead amount of
// the demo month for each target that has documents, allocated, and the month's costs rolled
// up. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoCosts(db::Connection& conn);

} // namespace tarn
