// Demo step: indirect materials along their whole road — requests of persons in entry, audit,
// approval and approved for issue; change requests to return, transfer and scrap held
// goods in every state, among them a pending transfer and a pending scrap; one transfer
// accepted and one scrap agreed, so that several persons hold goods. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoIndirect(db::Connection& conn);

} // namespace tarn
