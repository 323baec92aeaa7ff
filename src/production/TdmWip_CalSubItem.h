// Back-flush of the material a received order consumed. For every component of the order
// (the -9 material rows of a subcontract line, the department rows of a work order) the
// quantity the receipt used is computed from the product BOM; where the issued material does
// not cover it the rest is taken, in this order, from other orders of the same sales-order
// line (received automatically and back-flushed in turn), from stock lots first in, first
// out, and from orders of other sales-order lines. What is still missing is noted.
//
// Everything runs inside the caller's transaction (each lot under a savepoint, so that a
// refused lot is undone alone and the next one tried); nothing here commits. The allocation
// moves once for the whole receipt (Settle): every order and line the walk reaches is taken
// into one mover before its rows change. The receipt holds them all first (LockAhead): orders,
// then lines, then items, each in ID order.
// Messages and log entries are gathered and handed over by Flush() once the caller has committed.
#pragma once
#include "purchasing/subcontract/receipt/ScBackFlush.h"
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace tarn {

class AllocationMove;
class TdmUpdata;

class TdmWip_CalSubItem : public purchasing::ScBackFlush {
public:
    static constexpr const char* Section = "dmWip_CalSubItem";
    // A candidate order with its open quantity.
    struct SubItemInfo {
        int id = 0;
        double openQty = 0;
    };
    using TsubItemInfo = QList<SubItemInfo>;

    explicit TdmWip_CalSubItem(TdmUpdata& dm);
    ~TdmWip_CalSubItem() override;

    // kind -9: orderId is a subcontract line, any other kind a work order. qty is the quantity
    // of the order's product received. At top level the use of the issued material is left
    // to the receipt. False only when parameter 801015 stops at a shortage.
    bool ConsumeSubItems(int kind, int orderId, int soLineId, double qty, bool topLevel) override;
    // What the walks from these subcontract lines borrow from first, held in the order every
    // posting takes it (PostgreSQL; SQLite holds the whole file): every order or line of the
    // same sales-order line that makes a made or subcontracted component of one reached and has
    // some quantity open, a few more than a walk takes, as it stops once covered.
    void LockAhead(const QList<std::pair<int, int>>& scLines) override;
    // Quantity of the item per unit of its parent, from the BOM row the item names as its
    // node; 0 without one.
    double GetUnitUsage(int itemId);
    TsubItemInfo ListWipOfSoLine(int soLineId, int itemId);
    TsubItemInfo ListWipOfOtherSoLines(int soLineId, int itemId);
    TsubItemInfo ListScLinesOfSoLine(int soLineId, int itemId);
    TsubItemInfo ListScLinesOfOtherSoLines(int soLineId, int itemId);
    // Takes up to qty of the item from stock for the order: the quantity still missing.
    double ConsumeStockFifo(bool isWorkOrder, int orderId, double qty, int itemId);
    // One lot (0: a location without lot) under a savepoint; false when refused (undone).
    // `taken`, when given, receives what went (less than `take` when the lot gave less).
    bool ConsumeFromLot(bool isWorkOrder, int orderId, int lotLineId, const QString& locationCode, double take,
                        int itemId, double* taken = nullptr);
    // A receipt in state '3' of qty on the subcontract line that puts nothing on a location:
    // the goods are consumed at once by the order that borrowed them. The subcontract header,
    // or 0 when nothing was written.
    int CreateAutoScReceipt(int scLineId, double qty);

    // Moves the allocation by what the back-flush changed since the last Settle; throws
    // db::DbError with the refusal (an item gone), and the caller rolls back.
    void Settle() override;
    // Drops what was gathered (the caller rolled back).
    void Discard() override;
    // Writes the gathered log entries and shows the gathered messages (after the commit).
    void Flush() override;
    const QStringList& Notices() const { return notices_; }
    const QList<std::pair<int, QString>>& Logs() const { return logs_; }

private:
    bool Consume(int kind, int orderId, int soLineId, double qty, bool topLevel);
    // Covers up to `missing` of the item from the candidate orders: the quantity covered.
    double Borrow(const TsubItemInfo& candidates, bool scCandidates, bool isWorkOrder, int orderId, int soLineId,
                  int itemId, double missing);
    TsubItemInfo List(bool sc, bool sameLine, int soLineId, int itemId);
    QString Msg(const char* section, const char* key) const;
    // The receipt's one mover of the allocation, opened on first use.
    AllocationMove& Move();

    TdmUpdata& dm_;
    QSet<QString> path_; // orders on the recursion path ("kind:id")
    QStringList notices_;
    QList<std::pair<int, QString>> logs_;
    std::unique_ptr<AllocationMove> move_;
};

} // namespace tarn
