#include "sales/SoPlanningHooks.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "shared/SubItemKinds.h"

namespace tarn::sales {

void SoPlanningHooks::DeleteOrderLineWip(db::Connection& conn, int lineId)
{
    // Work orders not firmed yet (proposed, being prepared, in approval or firming); firmed
    // ones stay (they are the shop's; a line with issued material is refused before this).
    const QString unreleased = QStringLiteral(
        "SELECT id FROM WIP_Main WHERE SOURCE_TYPE = 'OM' AND SOURCE_LINE_id = ? "
        "AND (CUR_State IS NULL OR CUR_State IN ('00', '01', 'NEW', '2', '3', '4'))");
    db::Transaction tx(conn);
    // What an approved order ('4') still holds of its items goes back before its rows go: the
    // orders held, then their items in ID order, as the postings lock them.
    conn.exec(unreleased + QStringLiteral(" ORDER BY id") + conn.dialect().forUpdate(), {lineId});
    const QString held = QStringLiteral("FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID WHERE s.WIP_ID IN (")
                         + unreleased
                         + QStringLiteral(") AND w.CUR_State IN ('4', '5') AND ") + WipComponentRows("s")
                         + QStringLiteral(" AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y' "
                                          "AND COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0)");
    if (conn.dialect().isPostgres())
        conn.exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID IN (SELECT s.INV_ITEM_ID ") + held
                      + QStringLiteral(") ORDER BY ID") + conn.dialect().forUpdate(),
                  {lineId});
    conn.exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) - (SELECT "
                             "SUM(COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0)) ")
                  + held + QStringLiteral(" AND s.INV_ITEM_ID = inv_items.ID) WHERE ID IN (SELECT s.INV_ITEM_ID ") + held
                  + QStringLiteral(")"),
              {lineId, lineId});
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
