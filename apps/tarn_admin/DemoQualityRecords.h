// Demo step: the written records of the quality system — the quality department's aims, duties
// and documents, the machining shop's change rules and an abnormality, the work instruction and
// maintenance rules of its first lathe and of that lathe's first process, and the rules of the
// first item by code. Written through the record pages' data, so stamped and logged. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoQualityRecords(db::Connection& conn);

} // namespace tarn
