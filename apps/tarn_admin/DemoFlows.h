// The demo company's flow departments, control tree, processes and indirect-material holdings.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Flow departments of every step on the demo customers and vendors, the warehouse operator
// controlling 仓储部 and the production manager 机加车间 (dept_Ctrl), the processes of the
// workshop (BAS_Technics), and gloves, goggles and coolant issued to two shop-floor employees
// of the personnel demo, one pair of gloves given back. Only once: nothing is added where the
// demo's processes are there.
void AddDemoFlows(db::Connection& conn);

} // namespace tarn
