// Extra material, rework and pauses on the demo company: requests for the firmed shaft
// orders in every state of their audit, two approved with their replies (one answered), a
// rework order of returned goods being prepared with its operations and material, and a
// firmed order paused with where its parts wait.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoExtraMaterial(db::Connection& conn);

} // namespace tarn
