/*
 * Keeps inv_items.MRP_ALLOCATED_NUM in step with the work order and subcontract rows a change
 * touches, by applying differences instead of recomputing totals. The constructor locks the orders
 * and lines and reads what their rows hold per item into before_; the caller then changes the
 * rows; Settle reads again and adds after less before to each item. Add widens the set midway, and
 * must be called before the caller changes the rows of the orders it names. Everything has to run
 * in one transaction on conn_, since the row locks last only as long as it does.
 */
#include "shared/AllocationMove.h"
#include "shared/DmSection.h"
#include "shared/SubItemKinds.h"
#include "shared/TdmUpdata.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

// What one row s of WIP_SubItems_ALL holds of its item's allocation (the header's definition):
// a work order's component row, a subcontract line's material row.
const QString HeldNeed = QStringLiteral("CASE WHEN COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0) AND %1 "
                                        "THEN COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0) ELSE 0 END");
// A row with NEED_QTY 10 and QTY_ALLOTED 4 holds 6; with 12 allotted, or with the order in another
// state, it holds 0. A missing CLOSEFLAG counts as not closed. HeldNeed must stay defined above,
// as these constants are initialised in order.
const QString WorkOrderRowHolds = HeldNeed.arg(WipComponentRows("s") + QStringLiteral(
    " AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y' AND EXISTS (SELECT 1 FROM WIP_Main w WHERE w.id = s.WIP_ID AND w.CUR_State IN ('4', '5'))"));
// For these rows WIP_ID is the id of a subcontract line, not of a work order.
const QString ScRowHolds = HeldNeed.arg(ScMaterialRows("s") + QStringLiteral(
    " AND EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.id = s.WIP_ID AND COALESCE(l.CUR_STATE, 'NEW') = 'NEW')"));

// Within every database's limit of bound values.
constexpr qsizetype Slice = 400;

// Sorting is needed for std::unique to find all duplicates, and it also gives Lock its ID order.
// The id 0 is dropped: {7, 0, 3, 7} becomes {3, 7}.
QList<int> Distinct(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.removeAll(0);
    return ids;
}

QVariantList Values(const QList<int>& ids)
{
    QVariantList v;
    for (int id : ids)
        v << id;
    return v;
}

// Adds each item's move to its figure in one statement, the items locked first in ID order
// where rows can be locked, as the postings take them; the number of items changed.
int MoveItems(db::Connection& conn, const QHash<int, double>& byItem)
{
    // The keys of a QHash come in no fixed order; two runs locking the same items in different
    // orders could deadlock.
    QList<int> ids = byItem.keys();
    std::sort(ids.begin(), ids.end());
    int changed = 0;
    // 900 items go as 400, 400 and 100. Each item binds an id and a quantity, so a full slice of
    // the update carries 800 values.
    for (qsizetype first = 0; first < ids.size(); first += Slice) {
        const QList<int> slice = ids.mid(first, Slice);
        QVariantList values;
        for (int id : slice)
            values << id << byItem.value(id);
        if (conn.dialect().isPostgres())
            conn.exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID IN (%1) ORDER BY ID").arg(db::Placeholders(slice.size()))
                          + conn.dialect().forUpdate(),
                      Values(slice));
        // Each id occurs once, so the rows changed equal the ids that exist in inv_items; Settle
        // relies on that to notice a missing one.
        changed += conn.exec(QStringLiteral("WITH v(id, q) AS (VALUES %1) UPDATE inv_items SET MRP_ALLOCATED_NUM = "
                                            "COALESCE(MRP_ALLOCATED_NUM, 0) + v.q FROM v WHERE inv_items.ID = v.id")
                                 .arg(db::TypedValues({QStringLiteral("INTEGER"), QStringLiteral("DOUBLE PRECISION")},
                                                      slice.size())),
                             values);
    }
    return changed;
}

} // namespace

AllocationMove::AllocationMove(TdmUpdata& dm, const QList<int>& workOrders, const QList<int>& scLines)
    : AllocationMove(dm, dm.Data_01(), workOrders, scLines)
{
}


AllocationMove::AllocationMove(TdmUpdata& dm, db::Connection& conn, const QList<int>& workOrders, const QList<int>& scLines)
    : dm_(dm), conn_(conn), workOrders_(Distinct(workOrders)), scLines_(Distinct(scLines))
{
    // The locks come before the read, or another transaction could change a state or a row between
    // the two and before_ would be wrong.
    Lock(workOrders_, scLines_);
    before_ = Read();
}

void AllocationMove::Lock(const QList<int>& workOrders, const QList<int>& scLines)
{
    // Their states and rows cannot change under the read before this change settles.
    db::Connection& conn = conn_;
    if (conn.dialect().isPostgres())
        for (const auto& [table, ids] : {std::pair{QStringLiteral("WIP_Main"), workOrders},
                                         std::pair{QStringLiteral("SC_LINE_ALL"), scLines}})
            for (qsizetype first = 0; first < ids.size(); first += Slice) {
                const QList<int> slice = ids.mid(first, Slice);
                conn.exec(QStringLiteral("SELECT id FROM %1 WHERE id IN (%2) ORDER BY id")
                                  .arg(table, db::Placeholders(slice.size()))
                              + conn.dialect().forUpdate(),
                          Values(slice));
            }
}

void AllocationMove::Add(const QList<int>& workOrders, const QList<int>& scLines)
{
    // Only ids not yet taken are read. Reading one again would count its rows twice, and possibly
    // after the caller had changed them.
    QList<int> orders, lines;
    for (int id : Distinct(workOrders))
        if (!workOrders_.contains(id))
            orders << id;
    for (int id : Distinct(scLines))
        if (!scLines_.contains(id))
            lines << id;
    if (orders.isEmpty() && lines.isEmpty())
        return;
    Lock(orders, lines);
    const Held added = Read(orders, lines);
    // Added, not replaced, as several orders can hold the same item: 5 from an earlier order and 3
    // from a new one make 8.
    for (auto it = added.byItem.cbegin(); it != added.byItem.cend(); ++it)
        before_.byItem[it.key()] += it.value();
    before_.codes.insert(added.codes);
    workOrders_ = Distinct(workOrders_ + orders);
    scLines_ = Distinct(scLines_ + lines);
}

AllocationMove::Held AllocationMove::Read() const
{
    return Read(workOrders_, scLines_);
}

AllocationMove::Held AllocationMove::Read(const QList<int>& workOrders, const QList<int>& scLines) const
{
    Held held;
    db::Connection& conn = conn_;
    // `side` picks the rows and `holds` values them. A row of the right kind that holds nothing
    // still gives its item with 0, so its code is known if Settle has to name it.
    const auto read = [&](const QList<int>& ids, const QString& side, const QString& holds) {
        for (qsizetype first = 0; first < ids.size(); first += Slice) {
            const QList<int> slice = ids.mid(first, Slice);
            db::Query q = conn.query(QStringLiteral("SELECT s.INV_ITEM_ID, MAX(s.INV_ITEM_CODE) AS code, SUM(%1) AS q "
                                                    "FROM WIP_SubItems_ALL s WHERE %2 AND s.WIP_ID IN (%3) GROUP BY s.INV_ITEM_ID")
                                         .arg(holds, side, db::Placeholders(slice.size())),
                                     Values(slice));
            while (q.next()) {
                const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
                // The same item can turn up in several slices and on both sides, so the sums are
                // accumulated.
                held.byItem[item] += q.number(QStringLiteral("q"));
                held.codes.insert(item, q.text(QStringLiteral("code")).trimmed());
            }
        }
    };
    read(workOrders, WipComponentRows("s"), WorkOrderRowHolds);
    read(scLines, ScMaterialRows("s"), ScRowHolds);
    return held;
}

QString AllocationMove::Settle()
{
    const Held after = Read();
    QHash<int, double> moves;
    QHash<int, QString> codes = before_.codes;
    codes.insert(after.codes);
    // An item held at 6 before and 2 after moves by -4; one found only before moves by minus its
    // whole figure, one found only after by plus its whole figure.
    for (auto it = after.byItem.cbegin(); it != after.byItem.cend(); ++it)
        moves[it.key()] += it.value();
    for (auto it = before_.byItem.cbegin(); it != before_.byItem.cend(); ++it)
        moves[it.key()] -= it.value();
    // Drops unchanged items and floating-point residue, so they are neither locked nor updated,
    // and a vanished item is refused only if it would have moved.
    for (auto it = moves.begin(); it != moves.end();)
        it = std::fabs(it.value()) < 1e-9 ? moves.erase(it) : std::next(it);
    // Fewer rows changed than moves means an item is missing. The existing items have been updated
    // by then, so the caller must roll back on a refusal. The loop names the missing item with the
    // lowest ID.
    if (MoveItems(conn_, moves) != moves.size()) {
        db::Connection& conn = conn_;
        QList<int> ids = moves.keys();
        std::sort(ids.begin(), ids.end());
        const QString text = dm_.GetMsg(DmSection(), QStringLiteral("err028"));
        for (int id : ids)
            if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = ?"), {id}).toInt() == 0)
                return text.arg(codes.value(id), QString::number(id));
        // Reached when every item is found after all; the message then goes out with its places
        // blank.
        return text.arg(QString(), QString());
    }
    // A further Settle counts from here, so the same move is not applied twice. After a refusal
    // before_ is left as it was.
    before_ = after;
    return {};
}

void AllocationMove::SettleOrThrow()
{
    if (const QString refusal = Settle(); !refusal.isEmpty())
        throw db::DbError(refusal);
}

} // namespace tarn
