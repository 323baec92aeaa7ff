// What sales asks of planning: removing an order line's work orders and booked process load,
// and booking a line's load for its promise date. Planning implements these calls and the
// client registers its implementation at start (SetSoPlanning); without it, the default below
// removes the line's unreleased work orders, has no load to remove and cannot estimate.
#pragma once
#include <QDate>
#include <QDateTime>

namespace tarn::db { class Connection; }
namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class SoPlanningHooks {
public:
    virtual ~SoPlanningHooks() = default;
    // Deletes the unreleased work orders made from the order line, inside the caller's
    // transaction on `conn`. The default: WIP_Main rows of SOURCE_TYPE 'OM' and this
    // SOURCE_LINE_id not released yet (proposals '00', '01'; 'NEW', '2', '3', '4' or no
    // state), with their WIP_LINES and WIP_SubItems_ALL rows; what they held of their items goes
    // back through the module's allocation mover. Database errors reach the caller.
    virtual void DeleteOrderLineWip(TdmUpdata& dm, db::Connection& conn, int lineId);
    // Takes the line's booked process hours off the capacity table and deletes its bookings,
    // inside the caller's transaction. The default books no load, so removes none.
    virtual void ClearOrderLineTechLoad(db::Connection& conn, int lineId);
    // Reopens planning's capacity work table when the entry form opens. The default: nothing.
    virtual void ReopenCapacity();
    // The promise estimate. Loads the hours per weekday of the standard calendar valid now:
    // false (after its message) when there is none. The default: false, nothing shown.
    virtual bool LoadStdDayHours();
    // Loads the capacity of every process. The default: nothing.
    virtual void LoadTechCapacity();
    // Books the process hours of the line's bill node from `start` for `quantity` pieces inside
    // the caller's transaction on `conn`; the date on which they are finished, or an invalid
    // date when nothing is made in house there. A booking that cannot be made throws
    // std::runtime_error with the text to show. The default: an invalid date.
    virtual QDate CalcOrderLineTechLoad(db::Connection& conn, int lineId, int node, bool made,
                                        const QDateTime& start, double quantity);
};

// The planning sales works with: the registered one, else the default.
SoPlanningHooks& DefaultSoPlanning();
// Registers planning's implementation (not owned; it outlives every form), or null for the
// default again.
void SetSoPlanning(SoPlanningHooks* hooks);

} // namespace tarn::sales
