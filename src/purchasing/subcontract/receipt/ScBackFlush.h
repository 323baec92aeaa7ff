// What the subcontract receipt asks of production when it posts with parameter 7121 on: the
// back-flush of the components the received goods consumed. Production implements it
// (TdmWip_CalSubItem) and its module registers it at start; without one nothing is
// back-flushed. The calls run inside the receipt's transaction and end with Settle, which
// moves the allocation once for them all; what they gather for the operator is told (Flush)
// after the commit or dropped (Discard) after a rollback.
#pragma once
#include <QList>
#include <utility>

namespace tarn::purchasing {

class ScBackFlush {
public:
    virtual ~ScBackFlush() = default;
    // kind -9: orderId is a subcontract line, else a work order; qty received of its product.
    // False only when a shortage stops the back-flush (parameter 801015).
    virtual bool ConsumeSubItems(int kind, int orderId, int soLineId, double qty, bool topLevel) = 0;
    // Before the receipt touches the subcontract lines it receives (each with the sales-order
    // line it serves): holds every work order, then every subcontract line (these among them),
    // then every item the back-flush of these lines borrows from first (the orders of the same
    // sales-order line), each set in ID order, so that it never holds a line while it waits for
    // such an order, nor an item while it waits for either. Orders of other sales-order lines,
    // borrowed only when those and stock fall short, are taken as the walk reaches them.
    virtual void LockAhead(const QList<std::pair<int, int>>& scLines) = 0;
    // After the last ConsumeSubItems of a receipt, before its commit: throws db::DbError with
    // the refusal when the allocation cannot move (the receipt rolls back).
    virtual void Settle() = 0;
    virtual void Discard() = 0;
    virtual void Flush() = 0;
};

// The registered back-flush, or null.
ScBackFlush* RegisteredScBackFlush();
// Registers production's implementation (not owned; it outlives the receipts), null to remove.
void SetScBackFlush(ScBackFlush* backFlush);

} // namespace tarn::purchasing
