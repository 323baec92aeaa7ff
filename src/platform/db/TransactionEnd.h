// What runs once a connection's outermost transaction has ended, committed or rolled back (what
// was held back for its end, such as a message to the operator, goes out then). One listener a
// connection, on the thread the connection belongs to; an empty one takes it away again (before
// the connection goes).
#pragma once
#include <functional>

namespace tarn::db {

class Connection;

void OnTransactionEnded(const Connection& conn, std::function<void()> listener);

} // namespace tarn::db
