// What sales asks of planning when order lines go away: their work orders and their booked
// process load. Planning implements these calls; until it does, the default below removes the
// line's unreleased work orders and has no load to remove.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::sales {

class SoPlanningHooks {
public:
    virtual ~SoPlanningHooks() = default;
    // Deletes the unreleased work orders made from the order line, inside the caller's
    // transaction on `conn`. The default: WIP_Main rows of SOURCE_TYPE 'OM' and this
    // SOURCE_LINE_id not firmed yet ('00', '01', 'NEW', '3', '4' or no state), with their
    // WIP_LINES and WIP_SubItems_ALL rows. Database errors reach the caller.
    virtual void DeleteOrderLineWip(db::Connection& conn, int lineId);
    // Takes the line's booked process hours off the capacity table and deletes its bookings,
    // inside the caller's transaction. The default books no load, so removes none.
    virtual void ClearOrderLineTechLoad(db::Connection& conn, int lineId);
    // Reopens planning's capacity work table when the entry form opens. The default: nothing.
    virtual void ReopenCapacity();
};

// The default implementation, shared by every user that is given no planning of its own.
SoPlanningHooks& DefaultSoPlanning();

} // namespace tarn::sales
