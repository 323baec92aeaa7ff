// An item's allocation (inv_items.MRP_ALLOCATED_NUM) is what its open rows hold: the unissued
// need (NEED_QTY - QTY_ALLOTED, when positive) of
// - a work order's component rows (WipComponentRows: any dept_id but -9, none included; not
//   closed) while the order is approved or firmed and not yet done issuing (CUR_State '4' or '5');
// - a subcontract line's material rows (ScMaterialRows) while the line is open (CUR_STATE 'NEW', or none as an older version left it).
// AllocationMove is the only writer of the figure: taken over the orders and lines a change
// touches before it, settled after it, each item moves by what those rows held before less
// what they hold after, so no path lowers what no row held or keeps what a row gave up.
#pragma once
#include <QHash>
#include <QList>
#include <QString>

namespace tarn {

namespace db {
class Connection;
}
class TdmUpdata;

class AllocationMove {
public:
    // The component rows of these work orders and the material rows of these subcontract
    // lines, read (their orders and lines locked in ID order where rows can be locked) inside
    // the caller's transaction.
    AllocationMove(TdmUpdata& dm, const QList<int>& workOrders, const QList<int>& scLines);
    // The same on a connection of the caller's own (a run off the window's thread); the refusal
    // comes from the module's message file either way.
    AllocationMove(TdmUpdata& dm, db::Connection& conn, const QList<int>& workOrders, const QList<int>& scLines);
    static AllocationMove WorkOrders(TdmUpdata& dm, const QList<int>& ids) { return AllocationMove(dm, ids, {}); }
    static AllocationMove ScLines(TdmUpdata& dm, const QList<int>& ids) { return AllocationMove(dm, {}, ids); }

    // Takes these orders and lines into the change as well, for a walk that finds them as it
    // goes (a back-flush borrowing from other orders): each new one locked and read now, before
    // the caller changes its rows; one taken already stays as it was read. One Settle at the
    // end then locks the items once, after every order and line.
    void Add(const QList<int>& workOrders, const QList<int>& scLines);

    // Moves each item by what the rows held when taken (or last settled) less what they hold
    // now, in one statement, the items locked in ID order. Empty, or the refusal naming an item
    // the rows hold that no longer exists (nothing moved then; the caller rolls back).
    [[nodiscard]] QString Settle();
    // Settle, throwing db::DbError with the refusal.
    void SettleOrThrow();

private:
    struct Held {
        QHash<int, double> byItem;
        QHash<int, QString> codes;
    };
    void Lock(const QList<int>& workOrders, const QList<int>& scLines);
    Held Read() const;
    Held Read(const QList<int>& workOrders, const QList<int>& scLines) const;

    TdmUpdata& dm_;
    db::Connection& conn_;
    QList<int> workOrders_;
    QList<int> scLines_;
    Held before_;
};

} // namespace tarn
