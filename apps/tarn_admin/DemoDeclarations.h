#pragma once

namespace tarn::db {
class Connection;
}

namespace tarn {

// Customs declarations of the demo company, import (of the customs vendor's copper wire and
// silicon steel) and export (of the registered motor order), each in preparation, waiting
// for filing, filed and finished; the finished ones added to the register through the
// finishing itself, so that it shows registered, imported, exported and consumed
// quantities. Only once.
void AddDemoDeclarations(db::Connection& conn);

} // namespace tarn
