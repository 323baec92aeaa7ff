// Product dossiers on the demo company: units of a work order in manufacturing with their
// first-level components, in every state of entry, inspection and archiving (two returned, one
// from archiving), repair records of an archived unit and visits to two customers; the step runs
// once.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoDossiers(db::Connection& conn);

} // namespace tarn
