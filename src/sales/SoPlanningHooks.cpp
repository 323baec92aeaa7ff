#include "sales/SoPlanningHooks.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/SubItemKinds.h"
#include "shared/AllocationMove.h"

namespace tarn::sales {

void SoPlanningHooks::DeleteOrderLineWip(TdmUpdata& dm, db::Connection& conn, int lineId)
{
    // Work orders not firmed yet (proposed, being prepared, in approval or firming); firmed
    // ones stay (they are the shop's; a line with issued material is refused before this).
    const QString unreleased = QStringLiteral(
        "SELECT id FROM WIP_Main WHERE SOURCE_TYPE = 'OM' AND SOURCE_LINE_id = ? "
        "AND (CUR_State IS NULL OR CUR_State IN ('00', '01', 'NEW', '2', '3', '4'))");
    db::Transaction tx(conn);
    // What an approved order ('4') still holds of its items goes back with its rows: the
    // orders held, then their items in ID order, as the postings lock them.
    QList<int> orders;
    {
        db::Query q = conn.query(unreleased + QStringLiteral(" ORDER BY id") + conn.dialect().forUpdate(), {lineId});
        while (q.next())
            orders << q.integer(QStringLiteral("id"));
    }
    AllocationMove move(dm, conn, orders, {});
    // A work order's rows only: a subcontract line's list (-9) may carry the same key.
    conn.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE ") + WipComponentRows() + QStringLiteral(" AND WIP_ID IN (")
                  + unreleased
                  + QStringLiteral(")"),
              {lineId});
    conn.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE MAIN_ID IN (") + unreleased + QStringLiteral(")"),
              {lineId});
    conn.exec(QStringLiteral("DELETE FROM WIP_Main WHERE SOURCE_TYPE = 'OM' AND SOURCE_LINE_id = ? "
                             "AND (CUR_State IS NULL OR CUR_State IN ('00', '01', 'NEW', '2', '3', '4'))"),
              {lineId});
    move.SettleOrThrow();
    tx.commit();
}

void SoPlanningHooks::ClearOrderLineTechLoad(db::Connection&, int) {}

void SoPlanningHooks::ReopenCapacity() {}

bool SoPlanningHooks::LoadStdDayHours() { return false; }

void SoPlanningHooks::LoadTechCapacity() {}

QDate SoPlanningHooks::CalcOrderLineTechLoad(db::Connection&, int, int, bool, const QDateTime&, double)
{
    return {};
}

namespace {
SoPlanningHooks* g_registered = nullptr;
}

SoPlanningHooks& DefaultSoPlanning()
{
    static SoPlanningHooks hooks;
    return g_registered ? *g_registered : hooks;
}

void SetSoPlanning(SoPlanningHooks* hooks)
{
    g_registered = hooks;
}

} // namespace tarn::sales
