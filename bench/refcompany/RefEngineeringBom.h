// An engineering BOM structure on the reference company's items, for the benchmarks of the BOM
// check and the product BOM generation: node k (1-based) hangs under node (k - 2) / branching
// + 1; the nodes with children carry made items, each once, with `operationsPerNode`
// operations of the company's processes, the leaves purchased items. The top item is an item
// of its own without a product BOM, so that the structure passes the check and can be
// generated.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefEngineeringBom {
    int top = 0;        // the top node; the nodes are top .. top + nodes - 1
    int topItem = 0;
    int nodes = 0;
    int madeNodes = 0;  // top .. top + madeNodes - 1 have children and operations
    int firstOperation = 0;
    int operations = 0; // firstOperation .. firstOperation + operations - 1
};

// Written in one transaction; nothing (top 0) when the company has too few made items.
RefEngineeringBom MakeRefEngineeringBom(db::Connection& conn, int nodes, int branching, int operationsPerNode);

} // namespace tarn::bench
