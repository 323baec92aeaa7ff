// Operation inspection on the demo company: characteristics of 1, 5 and 12 samples on a
// routing step, sixty days of inspected readings of one characteristic for its control chart,
// and two reports of the last days inspected and saved as the inspection form saves them (with
// readings required), each with a piece out of limits: one waits at the quality staff's desk,
// the other, submitted, at the manager's.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoOperationReadings(db::Connection& conn);

} // namespace tarn
