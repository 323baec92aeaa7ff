// The demo company's breakdown standards: its product BOMs enabled, and one older version kept stopped.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// An older version of 齿轮箱总成 20210002 (a copy of its components, started earlier and active
// until now), then every filed product enabled with its subtree: the older version is stopped,
// replaced by the current one, and the items' low-level codes follow the structures. Only once:
// nothing is done where a node has been replaced already.
void AddDemoPdtVersions(db::Connection& conn);

} // namespace tarn
