// The reference company as a scheduling run finds it: on top of the capacity requirements
// (RefCompanyCapacity.h), each requirement's item gets a product routing with the processes of
// its operations, so that every requirement can be scheduled.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

// Call after AddCapacity. The number of routing rows written. One transaction.
int AddApsRoutings(db::Connection& conn);

} // namespace tarn::bench
