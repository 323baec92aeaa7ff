#pragma once

namespace tarn::db {
class Connection;
}

namespace tarn {

// Customs: a customs vendor (V901) and customer (C901), a few codes of every code-list type
// the declaration forms pick from, an export motor whose three levels buy two components from
// the customs vendor and another one, an import purchase order of V901 waiting for its
// declaration ('1'), an export order of C901 waiting for registration ('0') and one already
// registered ('1', through the registration itself). Only once.
void AddDemoCustoms(db::Connection& conn);

} // namespace tarn
