// Demo step: the lines of the balance sheet and of the income statement with formulas over
// the demo chart (subtotals by line references and range sums), so that both statements can
// be produced for any month of the posted vouchers. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoStatements(db::Connection& conn);

} // namespace tarn
