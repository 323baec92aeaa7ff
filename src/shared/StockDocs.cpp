/*
 * Stores, lists, drops and posts stock documents, and answers which locations a line may use. A
 * posting first tries set-based statements: lines are added up per location and, for a stock-out,
 * run through in memory against locked locations and lots. When that attempt returns false nothing
 * has been written, and the same lines go through a line-by-line posting that finds the refused
 * line and its message. Both ways must decide alike, so a change to a rule in one belongs in the
 * other too. A posting joins the caller's transaction when there is one and opens its own
 * otherwise.
 */
#include "shared/StockDocs.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/DmSection.h"
#include "shared/StockLotCandidates.h"
#include "shared/StockStatements.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tarn {

// Header and lines are stored in one transaction, the header first. On a database error the try
// block is left before the handler runs, so the transaction is already over when the source
// document is unlocked. On success the lock is left in place; DropUnsubmitted releases it when the
// document is given up.
void StoreGenerated(TdmUpdata& dm, db::DataSet& header, db::DataSet& lines, const QString& lockKind, int lockedId)
{
    db::Connection& conn = dm.Data_01();
    try {
        db::Transaction tx(conn);
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        lines.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
        tx.commit();
    } catch (const db::DbError&) {
        dm.UnlockSourceDoc(lockKind, lockedId);
        throw;
    }
}

void ApplyDocLines(TdmUpdata& dm, db::DataSet& lines)
{
    try {
        lines.applyUpdates(dm.Data_01(), StockDocDetail, {QStringLiteral("id")});
    } catch (const db::DbError& e) {
        // The first row that still carries a change lends its item code to the message, while the
        // SQL and native code of the original error are passed on. With no changed row left, the
        // error goes up as it came.
        for (int r = 0; r < lines.rowCount(); ++r)
            if (lines.rowState(r) != db::DataSet::RowState::Unchanged)
                throw db::DbError(e.message() + QLatin1Char('\n') + dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"))
                                      + CellText(lines, r, "ITEM_CODE")
                                      + dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29")),
                                  e.sql(), e.nativeCode());
        throw;
    }
}

namespace {
// The common tail of the two queries below, so that the first open document and the key list
// follow one condition. It starts with a space and holds one placeholder, the operate type.
const QString OpenStockIn =
    QStringLiteral(" FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND OPERATE_TYPE = ? AND CUR_STATE = 'NEW'");
}

int FirstOpenStockIn(TdmUpdata& dm, const QString& operateType)
{
    // MIN over no rows is null, which toInt turns into 0: the answer when no document is open.
    return dm.Data_01().scalar(QStringLiteral("SELECT MIN(ID)") + OpenStockIn, {operateType}).toInt();
}

QVariantList OpenStockInKeys(TdmUpdata& dm, const QString& operateType)
{
    QVariantList keys;
    db::Query q = dm.Data_01().query(QStringLiteral("SELECT ID") + OpenStockIn + QStringLiteral(" ORDER BY ID"), {operateType});
    while (q.next())
        keys << q.value(0);
    return keys;
}

// The header's DELETE is also the test: it matches only while the document is 'NEW', so a count of
// 1 proves that it was still unsubmitted. Barcodes and detail lines go only in that case, in the
// same transaction, which keeps a document submitted meanwhile whole. An unknown docId deletes
// nothing and gives false.
bool DropUnsubmitted(TdmUpdata& dm, int docId, const QString& lockKind, int lockedId, const QList<int>& barcodeLines)
{
    db::Connection& conn = dm.Data_01();
    db::Transaction tx(conn);
    const bool dropped =
        conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = ? AND CUR_STATE = 'NEW'"), {docId}) == 1;
    if (dropped) {
        for (int id : barcodeLines)
            dm.DeleteLineBarcodes(id);
        conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {docId});
    }
    tx.commit();
    // The source is unlocked after the commit, and also when nothing was dropped; an empty
    // lockKind means that there is no lock to release.
    if (!lockKind.isEmpty())
        dm.UnlockSourceDoc(lockKind, lockedId);
    return dropped;
}

} // namespace tarn

namespace tarn {

// A location qualifies when it is practically empty, counting stock on hand plus stock announced,
// or when it already belongs to the item. The first query also wants the warehouse code followed
// by the area code somewhere in the item code's prefix: warehouse "A" with area "01" fits a prefix
// "XA01". The list starts with the fullest location, column 5 being the computed sum.
db::DataSet LocationChoicesFor(TdmUpdata& dm, int itemId, const QString& itemCode, LocationFallBack fallBack)
{
    db::Connection& conn = dm.Data_01();
    const QString prefix = itemCode.left(dm.GlobalParams().GetItemCodeLength());
    const QString base = QStringLiteral(
        "SELECT w.NAME AS WhName, a.NAME AS AreaName, l.CODE, l.NAME, "
        "COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0) AS current_Number "
        "FROM inv_warehouse_LOCATION l JOIN inv_warehouse w ON w.ID = l.WH_ID JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID "
        "WHERE (COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0) < 0.00001 OR l.ITEM_ID = ?) %1 "
        "ORDER BY 5 DESC, l.CODE");
    db::DataSet list;
    // The placeholders are bound by position: the item id stands in the fixed part of the
    // condition, the prefix in the part put in for %1.
    list.load(conn, base.arg(QStringLiteral("AND ? LIKE '%' || w.CODE || a.CODE || '%'")), {itemId, prefix});
    // The second try leaves the prefix condition out and so binds the item id alone. Without
    // AllLocations an empty list stays empty.
    if (list.rowCount() == 0 && fallBack == LocationFallBack::AllLocations)
        list.load(conn, base.arg(QString()), {itemId});
    return list;
}

db::DataSet WarehouseChoicesFor(TdmUpdata& dm)
{
    db::DataSet list;
    // With this setting on, the operator sees only warehouses that have an inv_warehouse_Oper row
    // for the user; otherwise all are listed. EXISTS keeps a warehouse from appearing twice when
    // several such rows match.
    if (dm.GlobalParams().GetSys711085())
        list.load(dm.Data_01(),
                  QStringLiteral("SELECT w.ID, w.CODE, w.NAME FROM inv_warehouse w WHERE EXISTS (SELECT 1 FROM inv_warehouse_Oper o "
                                 "WHERE o.WH_ID = w.ID AND o.Opid = ?) ORDER BY w.CODE"),
                  {dm.GlobalParams().GetUserID()});
    else
        list.load(dm.Data_01(), QStringLiteral("SELECT ID, CODE, NAME FROM inv_warehouse ORDER BY CODE"));
    return list;
}

db::DataSet AreaChoicesFor(TdmUpdata& dm, const QString& warehouseCode)
{
    db::DataSet list;
    list.load(dm.Data_01(),
              QStringLiteral("SELECT a.ID, a.WH_ID, a.CODE, a.NAME FROM inv_warehouse_AREA a JOIN inv_warehouse w ON w.ID = a.WH_ID "
                             "WHERE w.CODE = ? ORDER BY a.CODE"),
              {warehouseCode.trimmed()});
    return list;
}

// The same rule of an empty location or one of the item's own as in LocationChoicesFor, but within
// one named warehouse and area. The codes are trimmed before they are compared, and the fullest
// location comes first.
db::DataSet AfterInspectionChoicesFor(TdmUpdata& dm, const QString& warehouseCode, const QString& areaCode, int itemId)
{
    db::DataSet list;
    list.load(dm.Data_01(),
              QStringLiteral("SELECT l.CODE, l.NAME, COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0) AS current_Number "
                             "FROM inv_warehouse_LOCATION l JOIN inv_warehouse w ON w.ID = l.WH_ID "
                             "JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID WHERE w.CODE = ? AND a.CODE = ? AND "
                             "(l.ITEM_ID = ? OR COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0) < 0.00001) "
                             "ORDER BY 3 DESC, l.CODE"),
              {warehouseCode.trimmed(), areaCode.trimmed(), itemId});
    return list;
}

// One statement does what LocationChoicesFor does in two tries: the NOT EXISTS part is true only
// when no fitting location lies in an area named by the item code, and then every fitting location
// is listed. The inner query repeats both conditions under the aliases l2, w2 and a2, so the two
// copies are built from the same two templates and cannot drift apart.
QString LocationChoicesSelect()
{
    // The areas the item's code names, else every area.
    const QString fits = QStringLiteral("(COALESCE(%1.current_Number, 0) + COALESCE(%1.Source_Input_num, 0) < 0.00001 OR "
                                        "%1.ITEM_ID = ?)");
    const QString named = QStringLiteral("? LIKE '%' || %1.CODE || %2.CODE || '%'");
    return QStringLiteral("SELECT l.CODE AS ID, l.CODE, w.NAME || ' ' || a.NAME AS NAME, "
                          "COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0) AS current_Number "
                          "FROM inv_warehouse_LOCATION l JOIN inv_warehouse w ON w.ID = l.WH_ID JOIN inv_warehouse_AREA a "
                          "ON a.ID = l.AREA_ID WHERE %1 AND (%2 OR NOT EXISTS (SELECT 1 FROM inv_warehouse_LOCATION l2 JOIN "
                          "inv_warehouse w2 ON w2.ID = l2.WH_ID JOIN inv_warehouse_AREA a2 ON a2.ID = l2.AREA_ID WHERE %3 AND "
                          "%4))")
        .arg(fits.arg(QStringLiteral("l")), named.arg(QStringLiteral("w"), QStringLiteral("a")), fits.arg(QStringLiteral("l2")),
             named.arg(QStringLiteral("w2"), QStringLiteral("a2")));
}

// The values for LocationChoicesSelect in the order of its placeholders: item and prefix for the
// outer query, then both again for the inner one. A change to the order of conditions there has to
// be made here too.
QVariantList LocationChoicesValues(TdmUpdata& dm, int itemId, const QString& itemCode)
{
    const QString prefix = itemCode.left(dm.GlobalParams().GetItemCodeLength());
    return {itemId, prefix, itemId, prefix};
}

namespace {

// Locks the rows a posting will change in one order (codes, then ids), so that postings over
// the same locations queue instead of deadlocking: one statement each, the rows locked in the
// sorted order. Also for one location: the guard of the set-based put is read once per
// statement, so the statement must start after another posting onto the location has
// committed, not wait for it midway and then decide on what it read before. Nothing to do
// where the file is locked whole.
void LockStockRows(db::Connection& conn, const db::DataSet& lines, bool withLots, const StockRowFilter& take)
{
    if (!conn.dialect().isPostgres())
        return;
    QVariantList codes, lots;
    // Each code and lot is collected once, and lines the filter leaves out lock nothing. A line
    // without a location or with a lot of 0 or less adds no key, and an empty key list skips its
    // statement, since IN () would not parse.
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (take && !take(r))
            continue;
        const QString code = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
        const int lot = lines.value(r, QStringLiteral("intransLineID")).toInt();
        if (withLots && lot > 0 && !lots.contains(lot))
            lots << lot;
    }
    const auto marks = [](qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); };
    // Locations are locked before lots. TakeDocumentFromLocations keeps the same order, which
    // matters because two postings taking the tables in opposite orders could block each other.
    if (!codes.isEmpty())
        conn.exec(QStringLiteral("SELECT ID FROM inv_warehouse_LOCATION WHERE CODE IN (%1) ORDER BY CODE").arg(marks(codes.size()))
                      + conn.dialect().forUpdate(),
                  codes);
    if (!lots.isEmpty())
        conn.exec(QStringLiteral("SELECT id FROM inv_material_transactions_Detail WHERE id IN (%1) ORDER BY id")
                          .arg(marks(lots.size()))
                      + conn.dialect().forUpdate(),
                  lots);
}

// Rows count from 0 in the data set but from 1 for the operator: row 0 of item X reads "X (1)".
QString StockLineName(const db::DataSet& lines, int r)
{
    return CellText(lines, r, "ITEM_CODE") + QStringLiteral(" (") + QString::number(r + 1) + QStringLiteral(")");
}

} // namespace

// Asks first whether something else holds the location, since that tells the operator more; with
// no holder named, the message gives the location and the quantity it could not take. The three
// texts go into one arg call, so a percent sign with a digit inside an item code is not taken for
// a place marker.
QString StockInRefusal(TdmUpdata& dm, const QString& what, const QString& location, int itemId, double quantity)
{
    const QString holder = dm.LocationHolder(location, itemId);
    if (!holder.isEmpty())
        return dm.GetMsg(DmSection(), QStringLiteral("err027")).arg(what, location, holder);
    return what + QStringLiteral(": 库位 ") + location + QStringLiteral(" 不能接收数量 ") + ShortestNumber(quantity);
}

QString StockInRefusal(TdmUpdata& dm, const db::DataSet& lines, int row, double quantity)
{
    return StockInRefusal(dm, StockLineName(lines, row), CellText(lines, row, "WAREHOUSE_AREA_LOCATION_CODE"),
                          lines.value(row, QStringLiteral("ITEM_ID")).toInt(), quantity);
}

namespace {

// Line by line, in a savepoint: the reference a refused document is replayed on, so that it is
// refused with the same line and message.
bool PostStockInLineByLine(TdmUpdata& dm, db::DataSet& lines, QString& failure, const StockInOptions& options)
{
    db::Connection& conn = dm.Data_01();
    // Inside PostStockIn a transaction is already open, so this one is a savepoint. Every return
    // without commit undoes the lines written before the refused one.
    db::Transaction tx(conn);
    LockStockRows(conn, lines, false, options.take);
    const QString put = stock::PutOnLocationSql();
    const QString reserve = stock::ReserveOnLocationSql();
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double q = CellNum(lines, r, "Trans_QUANTITY");
        if (q <= 0 || (options.take && !options.take(r)))
            continue;
        const QString location = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
        const int itemId = lines.value(r, QStringLiteral("ITEM_ID")).toInt();
        const QString unit = CellText(lines, r, "UNIT_OF_ISSUE");
        // An incoming line only reserves room on the location; a plain line puts its goods there.
        // That is why only plain lines get a usable lot quantity and an accepted quantity further
        // down.
        const bool incoming = options.incoming && options.incoming(r);
        QString itemClass = CellText(lines, r, "ItemClass");
        if (itemClass.isEmpty())
            itemClass = QStringLiteral("1");
        const int changed = incoming ? conn.exec(reserve, stock::ReserveOnLocationValues(location, itemId,
                                                                                          lines.value(r, QStringLiteral("id")).toInt(),
                                                                                          q, unit, options.incomingKind))
                                     : conn.exec(put, stock::PutOnLocationValues(location, itemId, itemClass, unit, q));
        // Both statements carry their own guard, so a count other than 1 means the location did
        // not accept the line. The row number goes to the caller beside the text, when asked for.
        if (changed != 1) {
            failure = StockInRefusal(dm, lines, r, q);
            if (options.refusedRow)
                *options.refusedRow = r;
            return false;
        }
        if (!incoming) {
            SetCell(lines, r, "Qty_LotCanUse", q);
            SetCell(lines, r, "QTY_ACCEPT", q);
        }
    }
    tx.commit();
    return true;
}

// Runs the lines in order, each seeing what the lines before it took. For a line the order is: cut
// to what the location holds, check and use the lot, then take from the location. A refusal
// returns before the commit, so the savepoint undoes the earlier lines.
bool PostStockOutLineByLine(TdmUpdata& dm, db::DataSet& lines, QString& failure, const StockOutOptions& options)
{
    db::Connection& conn = dm.Data_01();
    const StockRowFilter& take = options.take;
    db::Transaction tx(conn);
    LockStockRows(conn, lines, true, take);
    // The lots taken from, read once (after their locks): open rests, item, class and cost
    // columns. Only a posted stock-in line is a lot: an unsubmitted receipt holds nothing yet.
    QVariantList lotIds;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const int lot = lines.value(r, QStringLiteral("intransLineID")).toInt();
        if (lot > 0 && CellNum(lines, r, "Trans_QUANTITY") > 0 && (!take || take(r)) && !lotIds.contains(lot))
            lotIds << lot;
    }
    db::DataSet lots;
    if (!lotIds.isEmpty())
        lots.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE id IN (%1) AND ")
                                .arg(QStringList(lotIds.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                            + InPostedStockIn(QStringLiteral("doc_ID")),
                  lotIds);
    // Finds a lot's row in `lots` by its id. A lot that the query did not return, because it is
    // missing or its document is not posted, has no entry and is refused below.
    QHash<int, int> lotRow;
    for (int k = 0; k < lots.rowCount(); ++k)
        lotRow.insert(lots.value(k, QStringLiteral("id")).toInt(), k);
    const bool namesItem = lines.columnIndex(QStringLiteral("ITEM_ID")) >= 0;
    const QString consume = stock::ConsumeLotSql();
    for (int r = 0; r < lines.rowCount(); ++r) {
        double qty = CellNum(lines, r, "Trans_QUANTITY");
        if (qty <= 0 || (take && !take(r)))
            continue;
        const QString location = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
        // With this option a shortage shortens the line instead of refusing it: 3 on hand against
        // 5 wanted posts 3. With nothing on hand the line's quantity becomes 0 and the line is
        // skipped, without a refusal.
        if (options.cutToLocation) {
            const double held =
                conn.scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {location}).toDouble();
            if (held < qty) {
                qty = std::max(held, 0.0);
                SetCell(lines, r, "Trans_QUANTITY", qty);
                if (qty <= 0)
                    continue;
            }
        }
        QString itemClass = CellText(lines, r, "ItemClass");
        const int lot = lines.value(r, QStringLiteral("intransLineID")).toInt();
        if (lot > 0) {
            const int k = lotRow.value(lot, -1);
            const QVariant item = namesItem ? lines.value(r, QStringLiteral("ITEM_ID")) : QVariant();
            // The item is compared only when the lines have an ITEM_ID column and the cell is not
            // null; otherwise the lot alone decides.
            if (k < 0 || (!item.isNull() && lots.value(k, QStringLiteral("ITEM_ID")).toInt() != item.toInt())) {
                failure = StockLineName(lines, r) + QStringLiteral(": 批 ") + CellText(lines, r, "locLotCode")
                          + QStringLiteral(" (") + QString::number(lot) + QStringLiteral(") 不是已入库的批，请重新选择库位及批");
                return false;
            }
            const double available = lots.value(k, QStringLiteral("Qty_LotCanUse")).toDouble();
            if (available <= 0 && !options.emptyLotFromLocation) {
                // An emptied lot is picked again rather than taken from the location blindly.
                failure = StockLineName(lines, r) + QStringLiteral(": 批 ") + CellText(lines, r, "locLotCode")
                          + QStringLiteral(" (") + QString::number(lot) + QStringLiteral(") 已无可用数量，请重新选择库位及批");
                return false;
            }
            // Never below 0, even if the lot's rest is negative. With emptyLotFromLocation an
            // empty lot gives taken = 0: no lot is consumed, and the full quantity still comes
            // from the location.
            const double taken = std::max(0.0, std::min(available, qty));
            if (taken > 0) {
                conn.exec(consume, {qty, qty, lot});
                // The copy in `lots` goes down along with the table, so a later line of the same
                // lot is judged by what is left. Rest 10 with lines of 4 and 8: the first leaves
                // 6, the second is cut to 6.
                lots.setValue(k, QStringLiteral("Qty_LotCanUse"), available - taken);
            }
            if (options.copyLotCost)
                for (const char* c : StockLotCostColumns)
                    if (lots.columnIndex(QString::fromLatin1(c)) >= 0 && lines.columnIndex(QString::fromLatin1(c)) >= 0)
                        SetCell(lines, r, c, lots.value(k, QString::fromLatin1(c)));
            if (itemClass.isEmpty())
                itemClass = CellText(lots, k, "ItemClass");
            // The line is cut to what the lot gave, and the cut is reported. The 1e-9 keeps
            // floating-point noise from counting as a cut, and taken > 0 leaves lines on an empty
            // lot at their full quantity.
            if (taken > 0 && taken < qty - 1e-9) {
                qty = taken;
                SetCell(lines, r, "Trans_QUANTITY", qty);
                if (options.cuts)
                    options.cuts->append({r, qty});
            }
        }
        // The class comes from the line, else from the lot, else it is "1". It has to be settled
        // before the take, as both the statement and its values depend on it.
        if (itemClass.isEmpty())
            itemClass = QStringLiteral("1");
        const QVariant left =
            conn.scalar(stock::TakeFromLocationSql(itemClass), stock::TakeFromLocationValues(location, itemClass, qty));
        // The take gives back the quantity left; no row means that the guard did not match, which
        // is reported as too little stock.
        if (!left.isValid()) {
            failure = StockLineName(lines, r) + QStringLiteral(": 库位 ") + location + QStringLiteral(" 数量不足");
            return false;
        }
        // An emptied location closes its lots in the table, and the loop does the same to the
        // copies, so that a later line does not draw on a lot already closed.
        if (left.toDouble() < stock::EmptyLocation) {
            conn.exec(stock::CloseLotsOfLocationSql(), {location});
            for (int k = 0; k < lots.rowCount(); ++k)
                if (CellText(lots, k, "WAREHOUSE_AREA_LOCATION_CODE") == location)
                    lots.setValue(k, QStringLiteral("Qty_LotCanUse"), 0.0);
        }
    }
    tx.commit();
    return true;
}

}// namespace

namespace {

// A quantity as the database stores it (RoundedQty).
double StoredQty(double v)
{
    // Six decimals, halves away from zero: 1.2345678 becomes 1.234568. The in-memory stock-out
    // rounds each rest with it, so that its comparisons see what the table would hold.
    return std::round(v * 1e6) / 1e6;
}

QString QuestionMarks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// A posting runs in the caller's transaction as it stands: a refused document is found before
// anything is written, or is undone by the line-by-line replay's own savepoint. Without a
// caller's transaction the posting opens one.
void OpenOwnTransaction(db::Connection& conn, std::optional<db::Transaction>& tx)
{
    // When the caller has a transaction, `tx` stays empty and the posting does not commit;
    // otherwise leaving without commit rolls back the posting's own.
    if (conn.transactionDepth() == 0)
        tx.emplace(conn);
}

// What a stock-in puts on one location, all its lines added up.
struct LocationPut {
    // Put and incoming quantities are kept apart because one location can receive both in one
    // document. firstPut and firstIncoming hold the first line's share, degraded the part of put
    // whose class is neither empty nor "1", incomingLine the id of the last incoming line.
    QString code;
    int item = 0;
    double put = 0, firstPut = 0, degraded = 0, incoming = 0, firstIncoming = 0;
    bool anyPut = false, anyIncoming = false;
    int incomingLine = 0;
    QString unit;
};

// The set-based stock-in: false (nothing written) when a location refuses or the lines need
// the line-by-line posting (two items for one location).
bool PutDocumentOnLocations(db::Connection& conn, db::DataSet& lines, const StockInOptions& options)
{
    QList<LocationPut> puts;
    // Maps a location code to its index in `puts`. An index stays good when the list grows, where
    // a pointer or reference to an element would not.
    QHash<QString, qsizetype> at;
    QList<int> rows;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double q = CellNum(lines, r, "Trans_QUANTITY");
        if (q <= 0 || (options.take && !options.take(r)))
            continue;
        rows << r;
        const QString code = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
        const int item = lines.value(r, QStringLiteral("ITEM_ID")).toInt();
        auto found = at.constFind(code);
        if (found == at.constEnd()) {
            found = at.insert(code, puts.size());
            LocationPut p;
            p.code = code;
            p.item = item;
            puts.append(p);
        }
        LocationPut& p = puts[*found];
        // One row of the statement can carry one item only, so a second item on the same location
        // hands the document over to the line-by-line posting, before anything is written.
        if (p.item != item)
            return false;
        // The last line on the location decides the unit. Two plain lines of 5 in class "1" and 3
        // in class "2" add up to put 8, firstPut 5 and degraded 3.
        p.unit = CellText(lines, r, "UNIT_OF_ISSUE");
        if (options.incoming && options.incoming(r)) {
            if (!p.anyIncoming)
                p.firstIncoming = q;
            p.anyIncoming = true;
            p.incoming += q;
            p.incomingLine = lines.value(r, QStringLiteral("id")).toInt();
        } else {
            if (!p.anyPut)
                p.firstPut = q;
            p.anyPut = true;
            p.put += q;
            const QString itemClass = CellText(lines, r, "ItemClass");
            if (!itemClass.isEmpty() && itemClass != QLatin1String("1"))
                p.degraded += q;
        }
    }
    // No line with a quantity above 0 is a successful posting of nothing.
    if (puts.isEmpty())
        return true;
    QVariantList values;
    // Twelve values for each location, in the order PutOnLocationsSql expects, then the number of
    // locations once at the end: two locations bind 25 values.
    for (const LocationPut& p : puts)
        values << p.code << p.item << p.put << p.firstPut << p.degraded << (p.anyPut ? 1 : 0) << p.incoming << p.firstIncoming
               << (p.anyIncoming ? 1 : 0) << p.incomingLine << options.incomingKind << p.unit;
    values << int(puts.size());
    const int changed = conn.exec(stock::PutOnLocationsSql(puts.size()), values);
    // A count of 0 is a refusal and leaves nothing to undo. Any other shortfall means that some
    // rows were changed, so it may not return false, which promises an untouched database; the
    // exception makes the transaction roll back.
    if (changed == 0)
        return false;
    if (changed != puts.size())
        throw db::DbError(QStringLiteral("stock-in: %1 of %2 locations changed").arg(changed).arg(puts.size()));
    for (int r : rows)
        if (!(options.incoming && options.incoming(r))) {
            SetCell(lines, r, "Qty_LotCanUse", CellNum(lines, r, "Trans_QUANTITY"));
            SetCell(lines, r, "QTY_ACCEPT", CellNum(lines, r, "Trans_QUANTITY"));
        }
    return true;
}

} // namespace

// The locks come before the set-based put, which has no locking read of its own. The line-by-line
// posting runs only when the first attempt returned false; if it succeeds after all, as a document
// the set-based way cannot express may do, the posting counts as done.
bool PostStockIn(TdmUpdata& dm, db::DataSet& lines, QString& failure, const StockInOptions& options)
{
    db::Connection& conn = dm.Data_01();
    std::optional<db::Transaction> tx;
    OpenOwnTransaction(conn, tx);
    LockStockRows(conn, lines, false, options.take);
    // A refused document (nothing written) is posted line by line to name the line refused.
    if (!PutDocumentOnLocations(conn, lines, options) && !PostStockInLineByLine(dm, lines, failure, options))
        return false;
    if (tx)
        tx->commit();
    return true;
}

namespace {

// What a stock-out takes from one location, all its lines added up (TakeFromLocationsSql).
struct LocationTake {
    double held = 0;             // on hand, as the lines before took from it
    double taken = 0;            // every line's quantity
    double degraded = 0;         // the lines' quantities of a class other than "1"
    double worst = 0;            // the largest taken-before less degraded-before of a degraded line
};

constexpr size_t LotCostCount = std::size(StockLotCostColumns);

// A lot as the set-based stock-out reads it: what it decides on and the costs a line copies.
struct OutLot {
    int id = 0;
    int item = 0;
    double rest = 0;
    QString itemClass;
    QString location;
    std::array<QVariant, LotCostCount> costs;
};

// The lots of a stock-out, locked in id order; only a posted stock-in line is a lot (an
// unsubmitted receipt holds nothing yet).
QString OutLotsSelect(db::Connection& conn, qsizetype lots)
{
    // The result is read by position: id, item, rest, class, location, then the cost columns from
    // index 5 in the order of StockLotCostColumns. A column added in front has to move those
    // indexes as well.
    QString costs;
    for (const char* c : StockLotCostColumns)
        costs += QStringLiteral(", ") + QString::fromLatin1(c);
    return QStringLiteral("SELECT id, ITEM_ID, Qty_LotCanUse, ItemClass, WAREHOUSE_AREA_LOCATION_CODE%1 FROM "
                          "inv_material_transactions_Detail WHERE id IN (%2) AND ")
               .arg(costs, QuestionMarks(lots))
           + InPostedStockIn(QStringLiteral("doc_ID")) + QStringLiteral(" ORDER BY id") + conn.dialect().forUpdate();
}

// A line's cell by the column found once; a column the lines lack is asked by name, which
// refuses it as before.
QVariant LineCell(const db::DataSet& lines, int row, int column, const char* name)
{
    return column >= 0 ? lines.value(row, column) : lines.value(row, QString::fromLatin1(name));
}

// The set-based stock-out: false, with nothing written, when a line would be refused (or cut
// in a way only the line-by-line posting decides); the caller then posts line by line.
bool TakeDocumentFromLocations(db::Connection& conn, db::DataSet& lines, const StockOutOptions& options)
{
    const StockRowFilter& take = options.take;
    // The lines' columns, found once rather than by name for every line.
    const int qtyColumn = lines.columnIndex(QStringLiteral("Trans_QUANTITY"));
    const int locationColumn = lines.columnIndex(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    const int lotColumn = lines.columnIndex(QStringLiteral("intransLineID"));
    const int itemColumn = lines.columnIndex(QStringLiteral("ITEM_ID"));
    const int classColumn = lines.columnIndex(QStringLiteral("ItemClass"));
    const auto qtyOf = [&](int r) { return LineCell(lines, r, qtyColumn, "Trans_QUANTITY").toDouble(); };
    const auto locationOf = [&](int r) {
        return LineCell(lines, r, locationColumn, "WAREHOUSE_AREA_LOCATION_CODE").toString().trimmed();
    };
    const auto lotOf = [&](int r) { return LineCell(lines, r, lotColumn, "intransLineID").toInt(); };
    QList<int> rows;
    QStringList codes;
    QVariantList lotIds;
    // The rows locked are those LockStockRows locks, should the document be replayed.
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (take && !take(r))
            continue;
        const QString code = locationOf(r);
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
        const int lot = lotOf(r);
        if (lot > 0 && !lotIds.contains(lot))
            lotIds << lot;
        // Lines without a quantity above 0 still add their location and lot to the locks, but are
        // not posted.
        if (qtyOf(r) > 0)
            rows << r;
    }
    if (rows.isEmpty())
        return true;
    std::sort(codes.begin(), codes.end());
    // Locations, then lots, each read once under its locks in key order.
    QHash<QString, LocationTake> locations;
    {
        QVariantList values(codes.cbegin(), codes.cend());
        db::Query q = conn.query(QStringLiteral("SELECT CODE, current_Number FROM inv_warehouse_LOCATION WHERE CODE IN (%1) "
                                                "ORDER BY CODE")
                                         .arg(QuestionMarks(codes.size()))
                                     + conn.dialect().forUpdate(),
                                 values);
        // Only codes found in the table get an entry. The loop below adds none, so the iterator it
        // takes stays valid, and a missing entry shows that the location does not exist.
        while (q.next())
            locations[q.value(0).toString().trimmed()].held = q.value(1).toDouble();
    }
    std::vector<OutLot> lots;
    if (!lotIds.isEmpty()) {
        db::Query q = conn.query(OutLotsSelect(conn, lotIds.size()), lotIds);
        while (q.next()) {
            OutLot lot;
            lot.id = q.value(0).toInt();
            lot.item = q.value(1).toInt();
            lot.rest = q.value(2).toDouble();
            lot.itemClass = q.value(3).toString().trimmed();
            lot.location = q.value(4).toString().trimmed();
            for (size_t c = 0; c < LotCostCount; ++c)
                lot.costs[c] = q.value(int(5 + c));
            lots.push_back(std::move(lot));
        }
    }
    QHash<int, qsizetype> lotRow;
    // `rests` is what each lot still has as the lines go by; `consumed` adds up what
    // ConsumeLotsSql is given per lot.
    QHash<int, double> rests, consumed;
    for (qsizetype k = 0; k < qsizetype(lots.size()); ++k) {
        lotRow.insert(lots[k].id, k);
        rests.insert(lots[k].id, lots[k].rest);
    }
    const bool namesItem = itemColumn >= 0;
    // The lines one after the other, as the line-by-line posting runs them.
    QHash<int, double> quantity; // row -> quantity posted
    QHash<int, qsizetype> costFrom; // row -> lot it copies its costs from
    QList<StockOutCut> cuts;
    for (int r : rows) {
        double qty = qtyOf(r);
        const QString location = locationOf(r);
        auto loc = locations.find(location);
        // The stock compared is what earlier lines left: 10 on hand with lines of 7 and 5 posts 7
        // and 3. An unknown location counts as holding 0, so its line is set to 0 and skipped
        // rather than refused.
        if (options.cutToLocation) {
            const double held = loc == locations.end() ? 0.0 : loc->held;
            if (held < qty) {
                qty = std::max(held, 0.0);
                quantity.insert(r, qty);
                if (qty <= 0)
                    continue;
            }
        }
        QString itemClass = LineCell(lines, r, classColumn, "ItemClass").toString().trimmed();
        const int lot = lotOf(r);
        if (lot > 0) {
            const qsizetype k = lotRow.value(lot, -1);
            const QVariant item = namesItem ? lines.value(r, itemColumn) : QVariant();
            if (k < 0 || (!item.isNull() && lots[k].item != item.toInt()))
                return false;
            const double available = rests.value(lot);
            if (available <= 0 && !options.emptyLotFromLocation)
                return false;
            const double taken = std::max(0.0, std::min(available, qty));
            if (taken > 0) {
                // The line's quantity is added before any cut to the lot, the same figure the
                // line-by-line posting gives its statement, while the rest goes down by `taken`
                // only.
                consumed[lot] += qty;
                rests[lot] = available - taken;
            }
            if (options.copyLotCost)
                costFrom.insert(r, k);
            if (itemClass.isEmpty())
                itemClass = lots[k].itemClass;
            if (taken > 0 && taken < qty - 1e-9) {
                qty = taken;
                quantity.insert(r, qty);
                cuts.append({r, qty});
            }
        }
        // Reached with the quantity already cut, so a line shortened to its lot is tested with the
        // smaller figure.
        if (loc == locations.end() || loc->held - qty < 0)
            return false;
        if (!itemClass.isEmpty() && itemClass != QLatin1String("1")) {
            // taken less degraded is the class "1" quantity so far, which never falls, so worst
            // ends as its value at the last degraded line. Degraded 3, normal 4, degraded 2: worst
            // goes 0, then 7 - 3 = 4, and degraded ends at 5.
            loc->worst = loc->degraded > 0 ? std::max(loc->worst, loc->taken - loc->degraded) : loc->taken;
            loc->degraded += qty;
        }
        loc->taken += qty;
        loc->held = StoredQty(loc->held - qty);
        // Mirrors the closing of lots on an emptied location, so that a later line finds them at 0
        // just as it would in the table.
        if (loc->held < stock::EmptyLocation)
            for (const OutLot& l : lots)
                if (l.location == location)
                    rests[l.id] = 0;
    }
    QVariantList values;
    qsizetype taking = 0;
    for (const QString& code : codes) {
        const LocationTake t = locations.value(code);
        if (t.taken <= 0)
            continue;
        // worst + degraded is everything taken up to and including the last degraded line: 4 + 5 =
        // 9 in the example above. Without a degraded line it is 0.
        values << code << t.taken << t.degraded << (t.degraded > 0 ? t.worst + t.degraded : 0.0);
        ++taking;
    }
    QStringList emptied;
    if (taking > 0) {
        values << int(taking);
        db::Query q = conn.query(stock::TakeFromLocationsSql(taking), values);
        qsizetype changed = 0;
        while (q.next()) {
            ++changed;
            if (q.value(1).toDouble() < stock::EmptyLocation)
                emptied << q.value(0).toString().trimmed();
        }
        // This is the document's first write, so a count of 0 still means nothing was written and
        // the replay may run. A partial count cannot be handed over that way and throws.
        if (changed == 0)
            return false;
        if (changed != taking)
            throw db::DbError(QStringLiteral("stock-out: %1 of %2 locations changed").arg(changed).arg(taking));
    }
    if (!consumed.isEmpty()) {
        QVariantList lotValues;
        for (auto it = consumed.cbegin(); it != consumed.cend(); ++it)
            lotValues << it.key() << it.value();
        // Consuming comes before closing, so that lots on an emptied location end closed whatever
        // the lines took from them.
        conn.exec(stock::ConsumeLotsSql(consumed.size()), lotValues);
    }
    if (!emptied.isEmpty())
        conn.exec(stock::CloseLotsOfLocationsSql(emptied.size()), QVariantList(emptied.cbegin(), emptied.cend()));
    // A cell that already holds its value is left alone: a line the posting did not change
    // is not written again.
    const auto set = [&lines](int row, int column, const QVariant& v) {
        const QVariant held = lines.value(row, column);
        // The null state is compared as well, because a null and a zero or empty value can compare
        // as equal, and the cell would then keep the wrong one.
        if (!(held == v && held.isNull() == v.isNull()))
            lines.setValue(row, column, v);
    };
    for (auto it = quantity.cbegin(); it != quantity.cend(); ++it)
        set(it.key(), qtyColumn, it.value());
    std::array<int, LotCostCount> costColumns;
    // A cost column that the lines lack gets a negative index and is skipped when the costs are
    // copied.
    for (size_t c = 0; c < LotCostCount; ++c)
        costColumns[c] = lines.columnIndex(QString::fromLatin1(StockLotCostColumns[c]));
    for (auto it = costFrom.cbegin(); it != costFrom.cend(); ++it)
        for (size_t c = 0; c < LotCostCount; ++c)
            if (costColumns[c] >= 0)
                set(it.key(), costColumns[c], lots[it.value()].costs[c]);
    if (options.cuts)
        options.cuts->append(cuts);
    return true;
}

} // namespace

// No separate locking step is needed before the first attempt, unlike in PostStockIn: its own
// reads lock the locations and lots they decide on. The line-by-line posting locks for itself.
bool PostStockOut(TdmUpdata& dm, db::DataSet& lines, QString& failure, const StockOutOptions& options)
{
    db::Connection& conn = dm.Data_01();
    std::optional<db::Transaction> tx;
    OpenOwnTransaction(conn, tx);
    // A refused document (nothing written) is posted line by line to name the line refused.
    if (!TakeDocumentFromLocations(conn, lines, options) && !PostStockOutLineByLine(dm, lines, failure, options))
        return false;
    if (tx)
        tx->commit();
    return true;
}

// A shorter call for callers that need only the cuts and the row filter; the other options keep
// their defaults.
bool PostStockOut(TdmUpdata& dm, db::DataSet& lines, QString& failure, QList<StockOutCut>* cuts,
                  const StockRowFilter& take)
{
    StockOutOptions options;
    options.cuts = cuts;
    options.take = take;
    return PostStockOut(dm, lines, failure, options);
}

// Writes one inspection request for one line of a stock document. The document's code goes in as
// both the sending and the main code, and the quantity as both sent and to be checked; the line's
// UTG_ columns become the new warehouse, area and location.
void AddInboundCheckRequest(TdmUpdata& dm, const db::DataSet& header, const db::DataSet& lines, int row, const InboundCheck& c)
{
    db::Connection& conn = dm.Data_01();
    const QVariant itemId = lines.value(row, QStringLiteral("ITEM_ID"));
    QVariant mapNo, level;
    {
        // An item that is not found leaves map number and check level null, and the request is
        // still written. The inner block ends this query before the next statement runs.
        db::Query q = conn.query(QStringLiteral("SELECT MAP_NO, CHECK_LEVEL FROM inv_items WHERE ID = ?"), {itemId});
        if (q.next()) {
            mapNo = q.value(0);
            level = q.value(1);
        }
    }
    const auto line = [&](const char* column) { return lines.value(row, QString::fromLatin1(column)); };
    const QVariant docCode = header.value(0, QStringLiteral("OPERATE_DOC_CODE"));
    // Inside the posting: a missing rule fails it, and its rollback gives the code back.
    const QString checkCode = DocCodeInPosting(dm, c.codeKind);
    // Values are bound by position, so a column added to the list needs its placeholder and its
    // value at the same place.
    conn.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, MAIN_LINE_ID, trans_Line_id, DOC_CODE_SEND, DOC_CODE_MAIN, "
                             "DOC_CODE_CHECK, MRP_PLAN_CODE, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, MAP_NO, CHECK_LEVEL, "
                             "NUM_SEND, NUM_CHECK, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, "
                             "WH_CODE_NEW, WHA_CODE_NEW, WHAL_CODE_NEW, VENDOR_CODE, vendor_name, SOLINEID, CREATION_DATE, "
                             "CREATED_BY, NeedQty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?)"),
              {dm.GetNextID(QStringLiteral("Qlt_Check_inWH"), QStringLiteral("id")), c.checkType, c.mainLineId, line("id"),
               docCode, docCode, checkCode, line("MRP_PLAN_CODE"), itemId, line("ITEM_CODE"),
               line("ITEM_NAME"), mapNo, level, c.quantity, c.quantity, line("WAREHOUSE_CODE"), line("WAREHOUSE_AREA_CODE"),
               line("WAREHOUSE_AREA_LOCATION_CODE"), line("locLotCode"), line("UTG_WH_CODE"), line("UTG_WHA_CODE"),
               line("UTG_WHL_LOCATION_CODE"), header.value(0, QStringLiteral("VENDOR_CODE")),
               header.value(0, QStringLiteral("vendor_name")), c.soLineId, dm.Today(), dm.GlobalParams().GetUserID(),
               c.needQty});
}

} // namespace tarn
