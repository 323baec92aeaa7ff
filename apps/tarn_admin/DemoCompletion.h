// Completion reporting on the demo company: on the open tickets of the dispatch step, records
// submitted for part of what may be processed (one of them inspected and passed, with its
// results), worker hours on each, and a draft left open on a further line; the step runs once.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoCompletion(db::Connection& conn);

} // namespace tarn
