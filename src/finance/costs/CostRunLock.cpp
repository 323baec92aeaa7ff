/*
 * Claims one row of Tarnsys_state for the lifetime of the object.
 */
#include "finance/costs/CostRunLock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

CostRunLock::CostRunLock(TdmUpdata& dm, db::Connection& conn, int state) : conn_(conn), state_(state)
{
    const QString me = dm.GlobalParams().GetComputerName().trimmed();
    // Test and claim are one UPDATE, so two clients cannot both win the row. A claim made at 9:00
    // can be taken over from 9:00 the next day. If no row has this id, nothing changes and the
    // lock is refused.
    held_ = conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = ?, dateInfo = ?, strInfo = ? "
                                     "WHERE id = ? AND (curState = ? OR curState IS NULL OR dateInfo <= ?)"),
                      {Taken, dm.SessionNow(), me, state_, Free, dm.SessionNow().addDays(-1)})
        == 1;
    if (!held_)
        holder_ = db::TrimmedText(conn.scalar(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = ?"), {state_}));
}

CostRunLock::~CostRunLock()
{
    if (!held_)
        return;
    // An exception leaving a destructor would end the program.
    try {
        conn_.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = ? WHERE id = ?"), {Free, state_});
    } catch (const db::DbError&) {
        // An unfreed lock expires after a day; nothing more to do while unwinding.
    }
}

} // namespace tarn::finance
