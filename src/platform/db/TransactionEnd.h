// The transactions of this thread, whichever connection holds them: how many are open, and what
// runs once none is (what was held back for their end, such as a message to the operator, goes
// out then). A connection belongs to the thread that opened it; so do these listeners.
#pragma once
#include <functional>

namespace tarn::db {

// The connections of this thread holding a transaction now.
int OpenTransactions();

// Runs `listener` each time the last transaction open on this thread has ended, committed or
// rolled back. One listener an owner; an empty one takes it away again (before the owner goes).
// A rollback while an exception unwinds the stack (a Transaction left by a throw) runs them
// after the unwinding: at the thread's next event, or at whatever the owner is told before.
void OnTransactionsEnded(const void* owner, std::function<void()> listener);

} // namespace tarn::db
