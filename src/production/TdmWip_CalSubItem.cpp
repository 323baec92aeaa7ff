/*
 * Books the material that received subcontract lines use up, walking down through the orders that
 * can supply it. ConsumeSubItems guards the walk against loops with path_, Consume works out the
 * shortage of the material rows, and Borrow covers it from other orders by calling ConsumeSubItems
 * on them in turn. Allocation changes gather in one mover, messages and log entries in lists.
 * LockAhead belongs before the walk and Settle after it; Flush comes last, because it ends in
 * Discard, which drops a mover not yet settled.
 */
#include "production/TdmWip_CalSubItem.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/AllocationMove.h"
#include "shared/StockDocs.h"
#include "shared/StockLotCandidates.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QLocale>
#include <algorithm>

namespace tarn {

namespace {

// Quantities are doubles, so a shortage of a millionth or less counts as covered: a need of 10 is
// met by 9.9999995.
constexpr double Epsilon = 0.000001;

// Gives the fewest digits that still read back as the same double, so 0.1 is written "0.1" without
// a rounding tail.
QString Number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// One material row of an order, copied out of the query so that the table can be updated while the
// rows are worked through.
struct Component {
    int itemId = 0;
    QString code;
    // 'WIP' (made) or 'SC' (subcontracted) lets other orders lend the item; with anything else,
    // blank included, a shortage goes straight to stock.
    QString source;
    double allotted = 0;
    double used = 0;
};

// The orders (kind 1) and subcontract lines (kind -9) the back-flush of the received lines (the
// typed VALUES %1: line, its sales-order line) borrows from before it turns elsewhere: the
// lines, then, level by level, each order or line of the same sales-order line of the item of
// a component row of one reached, when the item is made ('WIP') or subcontracted ('SC') and
// the order or line has some quantity open, as List() offers them. UNION ends a structure that
// contains itself.
QString Reach(const QString& lines)
{
    // The kind travels with the id because a work order and a subcontract line can have the same
    // number. The conditions on item, sales-order line and open quantity have to stay in step with
    // List() and Borrow(), or the walk would reach rows that LockAhead has not locked. The text
    // ends after the CTE; the caller adds the SELECT.
    return QStringLiteral(
               "WITH RECURSIVE reach(kind, id, so) AS (SELECT -9, l.id, v.so FROM (VALUES %1) v(id, so) "
               "JOIN SC_LINE_ALL l ON l.id = v.id "
               "UNION SELECT c.kind, c.id, r.so FROM reach r "
               "JOIN WIP_SubItems_ALL s ON s.WIP_ID = r.id AND ((r.kind = -9 AND %2) OR (r.kind = 1 AND %3)) "
               "JOIN inv_items i ON i.ID = s.INV_ITEM_ID "
               "JOIN (SELECT 1 AS kind, id, INV_ITEM_ID AS item, SOURCE_LINE_id AS so, 'WIP' AS source FROM WIP_Main "
               "WHERE COALESCE(PLAN_POR, 0) - COALESCE(QTY_RECEIVED, 0) > 0 "
               "UNION ALL SELECT -9, id, ITEM_ID, SOURCE_LINE_id, 'SC' FROM SC_LINE_ALL "
               "WHERE COALESCE(QUANTITY_COMMITTED, 0) - COALESCE(QTY_RECEIVED, 0) > 0) c "
               "ON c.item = s.INV_ITEM_ID AND c.so = r.so AND c.source = TRIM(i.ITEM_SOURCE_TYPE)) ")
        .arg(lines, ScMaterialRows("s"), WipComponentRows("s"));
}

} // namespace

TdmWip_CalSubItem::TdmWip_CalSubItem(TdmUpdata& dm) : dm_(dm) {}

// Defined here, where AllocationMove is a complete type, as the unique_ptr needs that to delete
// it.
TdmWip_CalSubItem::~TdmWip_CalSubItem() = default;

AllocationMove& TdmWip_CalSubItem::Move()
{
    // Made at first use and then shared by all bookings until Settle or Discard lets go of it.
    if (!move_)
        move_ = std::make_unique<AllocationMove>(dm_, QList<int>{}, QList<int>{});
    return *move_;
}

void TdmWip_CalSubItem::Settle()
{
    if (!move_)
        return;
    // Taken out of the member first: should settling throw, move_ is already empty and the next
    // receipt starts with a fresh mover.
    const std::unique_ptr<AllocationMove> move = std::move(move_);
    move->SettleOrThrow();
}

QString TdmWip_CalSubItem::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

double TdmWip_CalSubItem::GetUnitUsage(int itemId)
{
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT b.COMPONENT_QUANTITY, b.COMPONENT_YIELD_FACTOR, b.PRODUCT_QTY, b.QUANTITY_RELATED "
                       "FROM inv_items i JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.ID = i.bom_id WHERE i.ID = ?"),
        {itemId});
    // Without an item or its bill of materials row the usage is 0, so Consume reckons with a need
    // of 0 for it.
    if (!q.next())
        return 0;
    TdmUpdata::BomQty b;
    b.componentQty = q.number(QStringLiteral("COMPONENT_QUANTITY"));
    b.planningFactor = 1.0; // the planning factor plans, it is not consumed
    b.yield = q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"));
    b.productQty = q.number(QStringLiteral("PRODUCT_QTY"));
    b.related = q.number(QStringLiteral("QUANTITY_RELATED"));
    return TdmUpdata::ComponentQty(b);
}

// Lists orders or lines in ID order with what is still open on them: 100 committed and 70 received
// gives 30. Rows with nothing open are listed too, and Borrow passes over them. A row whose
// SOURCE_LINE_id is null appears neither with "=" nor with "<>", as SQL compares null with
// nothing.
TdmWip_CalSubItem::TsubItemInfo TdmWip_CalSubItem::List(bool sc, bool sameLine, int soLineId, int itemId)
{
    const QString sql =
        sc ? QStringLiteral("SELECT id, COALESCE(QUANTITY_COMMITTED, 0) - COALESCE(QTY_RECEIVED, 0) FROM SC_LINE_ALL "
                            "WHERE ITEM_ID = ? AND SOURCE_LINE_id %1 ? ORDER BY id")
           : QStringLiteral("SELECT id, COALESCE(PLAN_POR, 0) - COALESCE(QTY_RECEIVED, 0) FROM WIP_Main "
                            "WHERE INV_ITEM_ID = ? AND SOURCE_LINE_id %1 ? ORDER BY id");
    TsubItemInfo out;
    db::Query q = dm_.Data_01().query(sql.arg(sameLine ? QStringLiteral("=") : QStringLiteral("<>")), {itemId, soLineId});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toDouble()});
    return out;
}

// This call and the three after it only give names to the two flags of List; the back-flush itself
// calls List directly.
TdmWip_CalSubItem::TsubItemInfo TdmWip_CalSubItem::ListWipOfSoLine(int soLineId, int itemId)
{
    return List(false, true, soLineId, itemId);
}

TdmWip_CalSubItem::TsubItemInfo TdmWip_CalSubItem::ListWipOfOtherSoLines(int soLineId, int itemId)
{
    return List(false, false, soLineId, itemId);
}

TdmWip_CalSubItem::TsubItemInfo TdmWip_CalSubItem::ListScLinesOfSoLine(int soLineId, int itemId)
{
    return List(true, true, soLineId, itemId);
}

TdmWip_CalSubItem::TsubItemInfo TdmWip_CalSubItem::ListScLinesOfOtherSoLines(int soLineId, int itemId)
{
    return List(true, false, soLineId, itemId);
}

void TdmWip_CalSubItem::LockAhead(const QList<std::pair<int, int>>& scLines)
{
    db::Connection& conn = dm_.Data_01();
    // Also keeps an empty VALUES list from being built, which would not be valid SQL.
    if (!conn.dialect().isPostgres() || scLines.isEmpty())
        return;
    QVariantList values;
    // Flattened to line, sales-order line, line and so on, the order in which the two typed
    // columns take their parameters.
    for (const auto& [line, soLine] : scLines)
        values << line << soLine;
    // What the walks reach, read once; then the orders and lines are taken into the receipt's
    // mover (locked in ID order, orders before lines, and read before any row changes), then
    // the items of their rows, which Settle moves, in one statement in ID order.
    QList<int> orders, lines;
    {
        db::Query q = conn.query(Reach(db::TypedValues({QStringLiteral("INTEGER"), QStringLiteral("INTEGER")}, scLines.size()))
                                     + QStringLiteral("SELECT DISTINCT kind, id FROM reach"),
                                 values);
        while (q.next())
            (q.value(0).toInt() == -9 ? lines : orders) << q.value(1).toInt();
    }
    Move().Add(orders, lines);
    QStringList of;
    QVariantList ids;
    for (const auto& [side, list] : {std::pair{WipComponentRows("s"), orders}, std::pair{ScMaterialRows("s"), lines}})
        if (!list.isEmpty()) {
            of << QStringLiteral("(%1 AND s.WIP_ID IN (%2))").arg(side, db::Placeholders(list.size()));
            for (int id : list)
                ids << id;
        }
    // With a fixed order, two receipts that share items wait for one another instead of
    // deadlocking. The items are found through IN and not through a join made DISTINCT, which
    // PostgreSQL does not accept together with FOR UPDATE.
    conn.exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID IN (SELECT s.INV_ITEM_ID FROM WIP_SubItems_ALL s WHERE %1) "
                             "ORDER BY ID")
                      .arg(of.join(QStringLiteral(" OR ")))
                  + conn.dialect().forUpdate(),
              ids);
}

bool TdmWip_CalSubItem::ConsumeSubItems(int kind, int orderId, int soLineId, double qty, bool topLevel)
{
    const QString key = QStringLiteral("%1:%2").arg(kind == -9 ? -9 : 1).arg(orderId);
    // An order already being back-flushed further up means a bill of materials that contains
    // itself: reported, not entered again.
    if (path_.contains(key)) {
        notices_ << Msg(Section, "MSG02") + (kind == -9 ? QStringLiteral(" SC ") : QStringLiteral(" WIP "))
                        + QString::number(orderId);
        return true;
    }
    // path_ holds the chain being walked, not all that was visited: the key goes again on return
    // and on an exception. One order can therefore lend in two separate branches, and a failed
    // receipt leaves nothing behind that a later one would take for a loop.
    path_.insert(key);
    bool ok = false;
    try {
        ok = Consume(kind, orderId, soLineId, qty, topLevel);
    } catch (...) {
        path_.remove(key);
        throw;
    }
    path_.remove(key);
    return ok;
}

// Goes through the material rows of one order for qty pieces of its product. A shortage is sought
// first from orders of the same sales-order line, then in stock, then from orders of other
// sales-order lines. False comes back only where a setting forbids covering shortages; one that
// could not be covered is logged and the result is still true.
bool TdmWip_CalSubItem::Consume(int kind, int orderId, int soLineId, double qty, bool topLevel)
{
    db::Connection& conn = dm_.Data_01();
    const bool isWorkOrder = kind != -9;
    QList<Component> components;
    {
        // Read to the end before the loop, which updates this very table. The LEFT JOIN keeps rows
        // whose item no longer exists; their code and source are blank.
        db::Query q = conn.query(
            QStringLiteral("SELECT s.INV_ITEM_ID, i.CODE, i.ITEM_SOURCE_TYPE, COALESCE(s.QTY_ALLOTED, 0), "
                           "COALESCE(s.QTY_used, 0) FROM WIP_SubItems_ALL s LEFT JOIN inv_items i ON i.ID = s.INV_ITEM_ID "
                           "WHERE s.WIP_ID = ? AND %1 ORDER BY s.id")
                .arg(isWorkOrder ? WipComponentRows("s") : ScMaterialRows("s")),
            {orderId});
        while (q.next())
            components.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                               q.value(3).toDouble(), q.value(4).toDouble()});
    }
    for (const Component& c : components) {
        // For 10 pieces at a usage of 2 the need is 20. With 15 allotted and 3 used, 12 are free:
        // a call below the top books those 12 as used, and 8 are missing.
        const double need = qty * GetUnitUsage(c.itemId);
        const double free = c.allotted - c.used;
        // At the top level the free quantity counts towards the need but is not booked as used
        // here.
        if (!topLevel && free > 0) {
            // The issued material covers what it can; relative, so that a concurrent booking
            // on the same row is not overwritten.
            conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = COALESCE(QTY_used, 0) + ? "
                                     "WHERE WIP_ID = ? AND INV_ITEM_ID = ? AND %1")
                          .arg(isWorkOrder ? WipComponentRows() : ScMaterialRows()),
                      {std::min(need, free), orderId, c.itemId});
        }
        if (free >= need - Epsilon)
            continue;
        // With this setting on, the first shortage ends the walk before anything is borrowed or
        // taken from stock for it.
        if (dm_.GlobalParams().GetSys801015()) {
            notices_ << Msg(Section, "MSG01") + QLatin1Char(' ') + c.code;
            return false;
        }
        // A row used beyond its allotment has a negative free quantity; counted as zero, the old
        // excess is not fetched a second time.
        const double missing = need - std::max(free, 0.0);
        const bool made = c.source == QLatin1String("WIP"), sub = c.source == QLatin1String("SC");
        double covered = 0;
        if (made || sub)
            covered = Borrow(List(sub, true, soLineId, c.itemId), sub, isWorkOrder, orderId, soLineId, c.itemId, missing);
        if (missing - covered <= Epsilon)
            continue;
        // Gives back what stock could not cover, not what it took; the borrowing calls return the
        // opposite.
        double rest = ConsumeStockFifo(isWorkOrder, orderId, missing - covered, c.itemId);
        // The lenders come from other sales-order lines, but soLineId stays that of the receipt,
        // so their own shortages are again sought first under the receipt's line.
        if (rest > Epsilon && (made || sub))
            rest -= Borrow(List(sub, false, soLineId, c.itemId), sub, isWorkOrder, orderId, soLineId, c.itemId, rest);
        // Kept in logs_ until Flush, so the entries of a receipt that is discarded are never
        // written.
        if (rest > Epsilon) {
            const QString order = (isWorkOrder ? QStringLiteral("WIP ") : QStringLiteral("SC ")) + QString::number(orderId);
            logs_ << std::pair{20100, Msg("LogMes", "MSG18") + order};
            logs_ << std::pair{20100, Msg("LogMes", "MSG19") + c.code};
            logs_ << std::pair{20100, Msg("LogMes", "MSG20") + Number(rest)};
        }
    }
    return true;
}

// Treats a lender as if it had just delivered: its own materials are consumed, the quantity is
// booked as received on it, and the same quantity is put on the borrowing order's row. Returns how
// much was covered, which may be less than missing.
double TdmWip_CalSubItem::Borrow(const TsubItemInfo& candidates, bool scCandidates, bool isWorkOrder, int orderId,
                                 int soLineId, int itemId, double missing)
{
    double covered = 0;
    for (const SubItemInfo& cand : candidates) {
        if (missing - covered <= Epsilon)
            break;
        if (cand.openQty <= 0)
            continue;
        // An order already being back-flushed further up (a structure that contains itself)
        // cannot lend: reported, not entered again.
        if (path_.contains(QStringLiteral("%1:%2").arg(scCandidates ? -9 : 1).arg(cand.id))) {
            notices_ << Msg(Section, "MSG02") + (scCandidates ? QStringLiteral(" SC ") : QStringLiteral(" WIP "))
                            + QString::number(cand.id);
            continue;
        }
        // With 8 missing and lenders open for 5 and 10, the first gives 5 and the second 3.
        const double t = std::min(cand.openQty, missing - covered);
        if (scCandidates) {
            // The result can be left aside: it is false only under the setting that makes Consume
            // return before it borrows, so such a walk does not get here.
            ConsumeSubItems(-9, cand.id, soLineId, t, false);
            // Written before AddScReceived, because the receipt records what was open on the line
            // before this quantity arrived.
            const int header = CreateAutoScReceipt(cand.id, t);
            dm_.AddScReceived(cand.id, t);
            dm_.AddSupplyReceived(itemId, header, cand.id, QStringLiteral("SC"), t);
        } else {
            ConsumeSubItems(1, cand.id, soLineId, t, false);
            dm_.AddWipReceived(cand.id, t);
            // A work order has no separate header, so its own id is passed for both.
            dm_.AddSupplyReceived(itemId, cand.id, cand.id, QStringLiteral("WIP"), t);
        }
        // The lender is already booked as having delivered, so passing over this would leave a
        // quantity that nobody received. The exception leaves through ConsumeSubItems, which
        // tidies path_ on the way.
        if (!dm_.AddWipAllottedUsed(Move(), isWorkOrder, orderId, itemId, t))
            throw db::DbError(QStringLiteral("the material row of order %1 could not take %2").arg(orderId).arg(Number(t)));
        covered += t;
    }
    return covered;
}

// Takes from the stock candidates in the order they are listed and returns what is still lacking.
double TdmWip_CalSubItem::ConsumeStockFifo(bool isWorkOrder, int orderId, double qty, int itemId)
{
    double rest = qty;
    QHash<QString, double> onHand; // what each location still holds after the takes of this call
    for (const StockLotCandidate& c : StockLotCandidates(dm_, itemId, -1)) {
        if (rest <= Epsilon)
            break;
        // A location can come up once for each of its lots. If it holds 10 with lots of 6 and 7
        // and 12 are wanted, the first lot gives 6, the second only the 4 still there, and 2
        // remain.
        const double held = onHand.value(c.locCode, c.onHand);
        double take = std::min(rest, held);
        if (c.lotId > 0)
            take = std::min(take, c.lotQty);
        if (take <= 0)
            continue;
        double taken = 0;
        // A lot that cannot be taken changes neither figure, and the next candidate is tried. The
        // quantity really taken is counted, as it may be less than asked.
        if (ConsumeFromLot(isWorkOrder, orderId, c.lotId, c.locCode, take, itemId, &taken)) {
            rest -= taken;
            onHand[c.locCode] = held - taken;
        }
    }
    return std::max(rest, 0.0);
}

// Takes from one lot or location and books it on the order's material row, both or neither. A
// refusal or a database error undoes this take alone and returns false, so the caller can go on to
// other stock; *taken is set only on success.
bool TdmWip_CalSubItem::ConsumeFromLot(bool isWorkOrder, int orderId, int lotLineId, const QString& locationCode,
                                       double take, int itemId, double* taken)
{
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = ?"), {itemId}).toInt() == 0)
        return false;
    // The lot and the location move through the shared posting (its own savepoint); a lot
    // that gives less takes less.
    db::DataSet line;
    line.setColumns({QStringLiteral("ITEM_ID"), QStringLiteral("ITEM_CODE"), QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"),
                     QStringLiteral("intransLineID"), QStringLiteral("locLotCode"), QStringLiteral("ItemClass"),
                     QStringLiteral("Trans_QUANTITY")});
    // Cells are set by position in the column list above; ITEM_CODE and locLotCode are left unset.
    line.appendRow();
    line.setValue(0, 0, itemId);
    line.setValue(0, 2, locationCode);
    line.setValue(0, 3, lotLineId);
    line.setValue(0, 5, QStringLiteral("1"));
    line.setValue(0, 6, take);
    // The order is taken into the receipt's mover before the savepoint, whose rollback would
    // let go of its lock.
    AllocationMove& move = Move();
    move.Add(isWorkOrder ? QList<int>{orderId} : QList<int>{}, isWorkOrder ? QList<int>{} : QList<int>{orderId});
    // After a failed statement PostgreSQL accepts nothing more in a transaction until it is rolled
    // back; going back to this point keeps the rest of the receipt alive.
    db::Savepoint sp(conn);
    try {
        QString refused;
        if (!PostStockOut(dm_, line, refused)) {
            sp.rollback();
            return false;
        }
        // Read back from the line, as the posting may have lowered it; the row has to be booked
        // with this figure and not with the one asked for.
        take = line.value(0, 6).toDouble();
        // The row's allocation falls by what it still held of this take, never below.
        if (!dm_.AddWipAllottedUsed(move, isWorkOrder, orderId, itemId, take)) {
            sp.rollback();
            return false;
        }
        sp.release();
        if (taken)
            *taken = take;
        return true;
    } catch (const db::DbError&) {
        sp.rollback();
        return false;
    }
}

// Writes a one-line receipt document for the quantity borrowed from a subcontract line. Returns
// the id of the subcontract order's header, not that of the new document, or 0 with nothing
// written when the line, its item or a new id is not to be had.
int TdmWip_CalSubItem::CreateAutoScReceipt(int scLineId, double qty)
{
    db::Connection& conn = dm_.Data_01();
    db::Query l = conn.query(
        QStringLiteral("SELECT l.HEADER_ID, l.SOURCE_LINE_id, l.ITEM_ID, l.ITEM_CODE, l.ITEM_NAME, l.ITEM_REVISION, "
                       "l.QUANTITY_COMMITTED, l.QTY_RECEIVED, l.UNIT_PRICE, h.TAXVALUE, h.PO_CODE, h.VENDOR_ID, "
                       "h.VENDOR_CODE, h.VENDOR_NAME, h.PAY_TIME_LONG, i.SPECIFICATION, i.MAP_NO, i.UNIT_OF_ISSUE, i.ID "
                       "FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID "
                       "LEFT JOIN inv_items i ON i.ID = l.ITEM_ID WHERE l.id = ?"),
        {scLineId});
    // Column 18 is the item's own ID, null when the LEFT JOIN found no item.
    if (!l.next() || l.value(18).isNull())
        return 0;
    const int headerId = l.value(0).toInt();
    const TGlobalParams& gp = dm_.GlobalParams();
    // Both ids are drawn before the inserts, because the detail row is written first and already
    // names its document.
    const int docId = dm_.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    const int lineId = dm_.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
    if (docId <= 0 || lineId <= 0)
        return 0;
    // Inside the back-flush's transaction: a missing rule fails it, a rollback gives the code back.
    const QString docCode = DocCodeInPosting(dm_, 57);
    // Qt turns a missing time on a valid date into midnight.
    const QDateTime today(dm_.TodayDateOnly(), QTime());
    // The price with tax: 100 at a TAXVALUE of 13 gives 113.
    const double price = l.value(8).toDouble() * (1 + l.value(9).toDouble() / 100);
    const auto blankToNull = [](const QVariant& v) { return v.toString().trimmed().isEmpty() ? QVariant() : v; };
    // The values follow the column list by position. The quantity needed is committed less
    // received, 30 for 100 and 70, while the received and affirmed quantities are all the borrowed
    // one.
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, SoLineID, ITEM_ID, "
                             "ITEM_NAME, ITEM_CODE, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, SOURCE_LINE_QTY, QTY_NEEDED, "
                             "Trans_QUANTITY, QTY_ACCEPT, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM, Qty_LotCanUse, Price_of_Unit, "
                             "Price_Of_Unit_DEPT, Price_Of_Unit_FIN, ITEM_VERTION, CREATION_DATE, CREATED_BY, opState, "
                             "Has_Change_Other) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, "
                             "'Y', 'Y')"),
              {lineId, docId, scLineId, l.value(1), l.value(2), l.value(4), l.value(3), blankToNull(l.value(15)),
               blankToNull(l.value(16)), l.value(17), l.value(6), l.value(6).toDouble() - l.value(7).toDouble(), qty, qty,
               qty, qty, price, price, price, l.value(5), today, gp.GetUserID()});
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, DOC_CREATED_DATE, CREATION_DATE, "
                             "Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, OPERATE_DOC_NAME, OPERATE_DOC_CODE, "
                             "Request_Dept, Vendor_id, VENDOR_CODE, vendor_name, PAY_TIME_LONG, CREATED_BY, CUR_STATE) "
                             "VALUES (?, ?, ?, ?, 'I', 'SC', ?, ?, ?, 'MRP_PLAN', ?, ?, ?, ?, ?, '3')"),
              {docId, docCode, today, today, headerId,
               QString(Msg("frmInv_In_SC", "MSG06") + QStringLiteral("(自动生成)")), l.value(10), l.value(11),
               l.value(12), l.value(13), l.value(14), gp.GetUserID()});
    dm_.IncMenuWorkNum(QStringLiteral("POINVINSC"));
    return headerId;
}

void TdmWip_CalSubItem::Discard()
{
    // The mover goes without being settled. path_ needs no clearing, since ConsumeSubItems removes
    // its own keys.
    move_.reset();
    notices_.clear();
    logs_.clear();
}

void TdmWip_CalSubItem::Flush()
{
    // The log is written before the first message is shown, so the entries do not wait for someone
    // to answer a box.
    for (const auto& [code, text] : logs_)
        dm_.LogOperation(code, text);
    for (const QString& n : notices_)
        dm_.Op().showMessage(n, TdmUpdata::ProgramTitle());
    Discard();
}

} // namespace tarn
