// What the payable and receivable statements share: their party's open statements locked
// oldest first for a write-off, the mark of a transfer, and a run over several statements.
#pragma once
#include <QList>
#include <QString>

namespace tarn {
class TdmUpdata;
namespace db {
class Connection;
}
}

namespace tarn::finance {

// The statements of `table` whose `partyColumn` is `partyId` and whose state is one of
// `states` (a list of numbers), locked in key order so that write-offs of one party queue
// instead of deadlocking; oldest first by creation time.
QList<int> LockOldestFirst(db::Connection& conn, const QString& table, const QString& partyColumn, int partyId,
                           const QString& states);
// The statement of `table` from '2' to '3' with the operator and time of the transfer; false
// when it is no longer in '2'.
bool MarkTransferred(TdmUpdata& dm, const QString& table, int statementId);

// `transfer` on each statement in turn; a failure goes on with the next. The number done.
template <class Transfer>
int TransferEach(const QList<int>& statementIds, Transfer transfer)
{
    int done = 0;
    for (int id : statementIds)
        if (transfer(id))
            ++done;
    return done;
}

} // namespace tarn::finance
