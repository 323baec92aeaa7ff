// The demo company's capacity planning: new processing demands of made products and of their
// made components, taken over into manufacturing requirements over the demo machines with the
// constraints between parents and components, re-timed, and one requirement sent out whole.
#pragma once
#include "platform/db/Connection.h"

namespace tarn {

void AddDemoCrp(db::Connection& conn);

} // namespace tarn
