/*
 * Forwards the calls sales makes to the scheduler's data module, held by reference, so that module
 * must outlive this object.
 */
#include "planning/scheduling/PlanningSoHooks.h"
#include "planning/scheduling/Tdm_APS.h"
#include <stdexcept>

namespace tarn::planning {

void PlanningSoHooks::DeleteOrderLineWip(TdmUpdata&, db::Connection& conn, int lineId)
{
    aps_.DeleteOrderLineWip(conn, lineId);
}

void PlanningSoHooks::ClearOrderLineTechLoad(db::Connection& conn, int lineId)
{
    aps_.ClearOrderLineTechLoad(conn, lineId);
}

bool PlanningSoHooks::LoadStdDayHours()
{
    return aps_.LoadStdDayHours();
}

void PlanningSoHooks::LoadTechCapacity()
{
    aps_.LoadTechCapacity();
}

QDate PlanningSoHooks::CalcOrderLineTechLoad(db::Connection& conn, int lineId, int node, bool made,
                                             const QDateTime& start, double quantity)
{
    // ApsLoadError is a planning type, so it is turned into a runtime_error here, where the module
    // can still build the message text with the process code in it.
    try {
        return aps_.CalcOrderLineTechLoad(conn, lineId, node, made, start, quantity);
    } catch (const ApsLoadError& e) {
        throw std::runtime_error(aps_.LoadErrorText(e).toStdString());
    }
}

} // namespace tarn::planning
