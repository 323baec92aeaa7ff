// Operation inspection on the demo company: characteristics of 1, 5 and 12 samples on a
// routing step, the submitted reports awaiting inspection, sixty days of inspected readings of
// one characteristic for its control chart, and two nonconforming reports (one at the quality
// staff's desk, one submitted to the manager).
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoOperationReadings(db::Connection& conn);

} // namespace tarn
