#include "sales/SoPlanningHooks.h"
#include "platform/db/Connection.h"

namespace tarn::sales {

void SoPlanningHooks::DeleteOrderLineWip(db::Connection& conn, int lineId)
{
    // Work orders not firmed yet (proposed, being prepared, in approval or firming); firmed
    // ones stay (they are the shop's; a line with issued material is refused before this).
    const QString unreleased = QStringLiteral(
        "SELECT id FROM WIP_Main WHERE SOURCE_TYPE = 'OM' AND SOURCE_LINE_id = ? "
        "AND (CUR_State IS NULL OR CUR_State IN ('00', '01', 'NEW', '2', '3', '4'))");
    conn.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE WIP_ID IN (") + unreleased + QStringLiteral(")"),
              {lineId});
    conn.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE MAIN_ID IN (") + unreleased + QStringLiteral(")"),
              {lineId});
    conn.exec(QStringLiteral("DELETE FROM WIP_Main WHERE SOURCE_TYPE = 'OM' AND SOURCE_LINE_id = ? "
                             "AND (CUR_State IS NULL OR CUR_State IN ('00', '01', 'NEW', '2', '3', '4'))"),
              {lineId});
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
