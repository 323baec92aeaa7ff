// The demo company's standard routings and routing constraints, topped up to three of each
// through the windows' data objects: a routing of housing work from the demo processes picked
// by name (numbered and costed as the window does it), and constraint codes.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Adds only what is missing to make three standard routings and three constraints; a routing
// is built only from processes that exist (nothing when none of them does).
void AddDemoStdRoutings(db::Connection& conn);

} // namespace tarn
