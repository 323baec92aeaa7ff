/*
 * Turns the open lines of a purchase order into a stock-in receipt, lets the operator adjust
 * quantities, locations and barcodes, and then posts or drops it. Generate locks the order, stores
 * header and lines in state NEW and loads them back. The setters edit the loaded rows; Submit
 * validates copies of them, has Post write them in one transaction, then lets Complete settle the
 * order's status. orderId_ and docId_ say what is in hand, and Clear resets them, so code that
 * calls it first copies what it still needs. The order's lock outlives Generate and is released at
 * the end of a successful Submit.
 */
#include "purchasing/receiving/PoReceipt.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tarn::purchasing {

namespace {

// Reads the whole result into memory before returning, so a caller can loop over the rows and run
// further statements on the same connection without a half-read query in between. No match gives
// an empty list.
QList<QVariantList> ReceiptRows(db::Connection& conn, const QString& sql, const QVariantList& values = {})
{
    QList<QVariantList> out;
    db::Query q = conn.query(sql, values);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.columnCount(); ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

// Gives an empty list when nothing matches. Callers either test isEmpty() or read with value(i),
// which yields an invalid QVariant past the end instead of failing.
QVariantList ReceiptRow(db::Connection& conn, const QString& sql, const QVariantList& values = {})
{
    const QList<QVariantList> rows = ReceiptRows(conn, sql, values);
    return rows.isEmpty() ? QVariantList() : rows.first();
}

// A location's warehouse and area codes (and the columns %1 adds), by the location's code.
const QString LocationSql = QStringLiteral(
    "SELECT w.CODE, a.CODE%1 FROM inv_warehouse_LOCATION l LEFT JOIN inv_warehouse w ON w.ID = l.WH_ID "
    "LEFT JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID WHERE l.CODE = ?");

} // namespace

PoReceipt::PoReceipt(TdmUpdata& dm)
    : StockDocData(dm), dm_(dm)
{
    followSource("SOURCE_HEADER_ID", orderId_, WithoutDocument::Kept);
}

// Searches by orderId_, so LoadStored has to set that field before calling. The filter is the same
// as in HasStoredNew and the two must change together: otherwise Generate could announce a stored
// receipt and then find none to load.
QVariantList PoReceipt::documentKeys()
{
    QVariantList keys;
    if (orderId_ == 0)
        return keys;
    for (const QVariantList& r : ReceiptRows(dm_.Data_01(),
                                      QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                                     "AND OPERATE_TYPE = 'PO' AND CUR_STATE = 'NEW' AND SOURCE_HEADER_ID = ? ORDER BY ID"),
                                      {orderId_}))
        keys << r.value(0);
    return keys;
}

// The Submitted result is dropped here; Submit shows its own messages to the operator.
void PoReceipt::submit()
{
    Submit();
}

// Removal takes the submit path with the lines switched off, so the state checks in Submit apply
// to it as well.
void PoReceipt::remove()
{
    Cancel();
}

bool PoReceipt::isSubmittable() const
{
    return docId_ != 0;
}

// Builds an SQL fragment that expects PO_LINE_ALL under the alias l. A NULL closed flag counts as
// open and NULL quantities count as 0. The choice of column matters while goods await inspection:
// with 100 committed, 100 received and 60 accepted, the line is closed by received quantity but
// still open by accepted quantity.
QString PoReceipt::OpenLineCondition(bool byReceived)
{
    return QStringLiteral("COALESCE(l.CLOSED_FLAG, 'N') <> 'Y' AND COALESCE(l.QUANTITY_COMMITTED, 0) > COALESCE(l.%1, 0)")
        .arg(byReceived ? QStringLiteral("QTY_RECEIVED") : QStringLiteral("QTY_ACCEPT"));
}

QString PoReceipt::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

void PoReceipt::ShowMsg(const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

bool PoReceipt::HasStoredNew(int orderId)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                      "AND OPERATE_TYPE = 'PO' AND CUR_STATE = 'NEW' AND SOURCE_HEADER_ID = ?"),
                       {orderId})
               .toInt()
        > 0;
}

// Resetting ownLock_ here changes just the flag. The lock on the order itself is released through
// UnlockSourceDoc, which Submit calls after this method.
void PoReceipt::Clear()
{
    clear();
    orderId_ = 0;
    ownLock_ = false;
}

// Loads the NEW receipt with the lowest ID. If none is left, the order selection is cleared too,
// so orderId_ does not point at an order without a receipt. ownLock_ becomes false because this
// receipt was not generated just now; Generate sets it to true for one it has stored itself.
void PoReceipt::LoadStored(int orderId)
{
    orderId_ = orderId;
    const QVariantList keys = documentKeys();
    if (keys.isEmpty()) {
        Clear();
        return;
    }
    ownLock_ = false;
    load(keys.first());
}

void PoReceipt::FillLocationColumns(db::DataSet& lines, int row, const QString& location, bool afterInspection)
{
    FillLocation(dm_, lines, row, location, afterInspection);
}

// An unknown code is not refused: it is written to the location column with warehouse and area
// left null. Methods that take a location from the operator therefore look it up first.
void PoReceipt::FillLocation(TdmUpdata& dm, db::DataSet& lines, int row, const QString& location, bool afterInspection)
{
    const QVariantList r = ReceiptRow(dm.Data_01(), LocationSql.arg(QString()), {location});
    SetLocationColumns(lines, row, location, r.value(0), r.value(1), afterInspection);
}

// A line carries two sets of location columns, one for where the goods go now and one for where
// they go after inspection; the flag picks the set. An empty location is stored as NULL, not as an
// empty string.
void PoReceipt::SetLocationColumns(db::DataSet& lines, int row, const QString& location, const QVariant& wh,
                                   const QVariant& area, bool afterInspection)
{
    if (afterInspection) {
        SetCell(lines, row, "UTG_WH_CODE", wh);
        SetCell(lines, row, "UTG_WHA_CODE", area);
        SetCell(lines, row, "UTG_WHL_LOCATION_CODE", location.isEmpty() ? QVariant() : QVariant(location));
    } else {
        SetCell(lines, row, "WAREHOUSE_CODE", wh);
        SetCell(lines, row, "WAREHOUSE_AREA_CODE", area);
        SetCell(lines, row, "WAREHOUSE_AREA_LOCATION_CODE", location.isEmpty() ? QVariant() : QVariant(location));
    }
}

// Runs the refusals that need no cleanup first, then takes the order's lock, then the document
// code. From the lock onwards each early return has to call UnlockSourceDoc, or the order stays
// blocked for other operators. Refused means nothing new was stored, NoLines that no order line
// qualified, Done that the new receipt is loaded.
PoReceipt::Generated PoReceipt::Generate(int orderId)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const QVariantList order = ReceiptRow(conn, 
        QStringLiteral("SELECT ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, PAY_TIME_LONG FROM PO_HEADERS_ALL "
                       "WHERE ID = ? AND STATUS_CODE IN ('6', 'FIRMED')"),
        {orderId});
    if (order.isEmpty()) {
        dm_.Op().showMessage(QStringLiteral("已经有其他人处理了此订单，请选择其他采购单"), TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }
    // The stored receipt is loaded although the result is Refused, so after a refusal the caller
    // may still find a document in hand.
    if (HasStoredNew(orderId)) {
        ShowMsg("MSG02");
        LoadStored(orderId);
        return Generated::Refused;
    }
    if (HasDocument()) {
        ShowMsg("MSG03");
        return Generated::Refused;
    }
    // Counts receipts of the order in whatever state. Those in state NEW were ruled out above, so
    // a hit here means an earlier delivery was already passed on, and the operator has to confirm
    // a further one.
    const int earlier = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE "
                                                   "Transaction_type = 'I' AND OPERATE_TYPE = 'PO' AND SOURCE_HEADER_ID = ?"),
                                    {orderId})
                            .toInt();
    if (earlier > 0) {
        if (!dm_.Op().confirm(Msg("MSG04"), TdmUpdata::ProgramTitle()))
            return Generated::Refused;
        ShowMsg("MSG05");
    }
    if (!dm_.LockSourceDoc(QStringLiteral("PO"), orderId)) {
        dm_.Op().showMessage(QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此采购单！"),
                             TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }

    // The condition 1 = 0 fetches no rows but does bring the column layout, which gives the rows
    // appended below their columns.
    db::DataSet header, lines;
    header.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    // A refusal below stores no document and gives the code back.
    TakenDocCode code(dm_, 53, StockDocMain);
    // The lock was taken just above, so it has to be given back here before leaving.
    if (!code.ok()) {
        dm_.UnlockSourceDoc(QStringLiteral("PO"), orderId);
        return Generated::Refused;
    }
    code.OwnKey(docId);
    const QString poCode = order.value(1).toString();
    const int h = header.appendRow();
    SetCell(header, h, "ID", docId);
    SetCell(header, h, "INV_DOC_CODE", code.code());
    SetCell(header, h, "DOC_CREATED_DATE", QDateTime(dm_.TodayDateOnly(), QTime()));
    SetCell(header, h, "CREATION_DATE", dm_.Today());
    SetCell(header, h, "CREATED_BY", gp.GetUserID());
    SetCell(header, h, "Transaction_type", QStringLiteral("I"));
    SetCell(header, h, "OPERATE_TYPE", QStringLiteral("PO"));
    SetCell(header, h, "SOURCE_HEADER_ID", orderId);
    SetCell(header, h, "OPERATE_DOC_CODE", poCode);
    SetCell(header, h, "OPERATE_DOC_NAME", Msg("MSG06"));
    SetCell(header, h, "Request_Dept", QStringLiteral("MRP_PLAN"));
    SetCell(header, h, "Vendor_id", order.value(2));
    SetCell(header, h, "VENDOR_CODE", order.value(3));
    SetCell(header, h, "vendor_name", order.value(4));
    SetCell(header, h, "PAY_TIME_LONG", order.value(5));
    SetCell(header, h, "CUR_STATE", QStringLiteral("NEW"));

    // byReceived decides which quantity closes an order line. The same setting is read again in
    // Submit, Complete, HandBack and CloseIfNoOpenLines, so one order is judged alike throughout.
    const bool byReceived = gp.GetSys711035();
    const bool operatorCheck = gp.GetSys711095() || gp.GetSys711085();
    const auto open = ReceiptRows(conn, 
        QStringLiteral("SELECT l.ID, l.ITEM_ID, l.ITEM_CODE, l.ITEM_REVISION, l.QUANTITY_COMMITTED, l.QTY_RECEIVED, "
                       "l.QTY_ACCEPT, l.QTY_RCV_TOLERANCE, l.SOURCE_LINE_id, l.UNIT_PRICE_TAX, l.Ven_Unit_PRICE, "
                       "l.Ven_Unit_PRICE_Notax, l.Ven_Item_Pay_Unit, l.VenUnitChgeRate, l.VENDOR_ITEM_CODE, l.EngComment "
                       "FROM PO_LINE_ALL l WHERE l.HEADER_ID = ? AND %1 ORDER BY l.LINE_NUM, l.ID")
            .arg(OpenLineCondition(byReceived)),
        {orderId});
    for (const QVariantList& ol : open) {
        const int lineId = ol.value(0).toInt(), itemId = ol.value(1).toInt();
        const QString itemCode = ol.value(2).toString();
        const double committed = ol.value(4).toDouble(), received = ol.value(5).toDouble(),
                     accepted = ol.value(6).toDouble(), tolerance = ol.value(7).toDouble();
        QString names;
        // Lines whose item fails the operator check are left out without a message; the operator
        // is told only if no line remains at the end.
        if (operatorCheck && !dm_.CheckItemOperator(itemCode, names))
            continue;
        // Percentage of the committed quantity not yet accepted. With 100 committed, 97 accepted
        // and a tolerance of 5 this is 3, so the line counts as delivered and is skipped below.
        // With 95 accepted it is 5, which is not under 5, and the line stays. Zero committed gives
        // 0 and avoids the division.
        const double openPercent = committed != 0 ? (committed - accepted) / committed * 100 : 0;
        // More received than accepted means part of an earlier delivery has not been accepted yet.
        // With the setting on, such a line is held back while it still has NEW inbound checks.
        if (accepted < received && gp.GetSys711030On()
            && dm_.CountInboundChecks(lineId, itemId, QStringLiteral("PO"), QStringLiteral("NEW")) > 0)
            continue;
        if (openPercent < tolerance)
            continue;
        const QVariantList item = ReceiptRow(conn, 
            QStringLiteral("SELECT CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, ITEM_BaoZhiQi FROM inv_items WHERE ID = ?"),
            {itemId});
        // A line whose item record is missing costs just that line: the operator gets a message
        // and the loop goes on with the rest.
        if (item.isEmpty()) {
            dm_.ShowMsg(QStringLiteral("frmPO_PR"), QStringLiteral("MSG05"));
            continue;
        }
        QString location;
        double locationQty = 0;
        dm_.SuggestLocations(itemId, item.value(0).toString(), location, locationQty);
        const int id = dm_.GetNextID(StockDocDetail, QStringLiteral("id"));
        // The need is measured from the accepted quantity, also when openness is judged by the
        // received one. It becomes both QTY_NEEDED, the reference for later limit checks, and the
        // starting value of Trans_QUANTITY, which the operator may change.
        const double need = committed - accepted;
        const int r = lines.appendRow();
        SetCell(lines, r, "id", id);
        SetCell(lines, r, "doc_ID", docId);
        SetCell(lines, r, "SOURCE_LINE_ID", lineId);
        SetCell(lines, r, "SoLineID", ol.value(8));
        SetCell(lines, r, "ITEM_ID", itemId);
        SetCell(lines, r, "ITEM_CODE", item.value(0));
        SetCell(lines, r, "ITEM_NAME", item.value(1));
        SetCell(lines, r, "SPECIFICATION", item.value(2));
        SetCell(lines, r, "MAP_NO", item.value(3));
        SetCell(lines, r, "UNIT_OF_ISSUE", item.value(4));
        SetCell(lines, r, "ITEM_VERTION", ol.value(3));
        SetCell(lines, r, "MRP_PLAN_CODE", QString(QStringLiteral("I_") + poCode));
        SetCell(lines, r, "SOURCE_LINE_QTY", committed);
        SetCell(lines, r, "QTY_NEEDED", need);
        SetCell(lines, r, "Trans_QUANTITY", need);
        // Stored unposted: the lot holds nothing until the posting puts the goods on the shelf.
        SetCell(lines, r, "Qty_LotCanUse", 0.0);
        SetCell(lines, r, "Price_of_Unit", ol.value(9));
        SetCell(lines, r, "Price_Of_Unit_INV", ol.value(10));
        SetCell(lines, r, "Price_Of_Unit_INV_Notax", ol.value(11));
        // The settlement unit: the vendor's when it differs from the item's.
        const QString payUnit = ol.value(12).toString().trimmed();
        // Example: 10 pieces needed, settled in kilograms at a rate of 2.5, gives a settlement
        // quantity of 25. With a blank or equal vendor unit the item's own unit is used at rate 1,
        // so SetQuantity can multiply by the rate in both cases.
        if (!payUnit.isEmpty() && payUnit != item.value(4).toString().trimmed()) {
            const double rate = ol.value(13).toDouble();
            SetCell(lines, r, "Ven_Item_Pay_Unit", payUnit);
            SetCell(lines, r, "VenUnitChgeRate", rate);
            SetCell(lines, r, "QTY_INV_AFFIRM", need * rate);
        } else {
            SetCell(lines, r, "Ven_Item_Pay_Unit", item.value(4));
            SetCell(lines, r, "VenUnitChgeRate", 1.0);
            SetCell(lines, r, "QTY_INV_AFFIRM", need);
        }
        // Both location sets start from the same suggestion; the operator can change them
        // separately afterwards.
        FillLocationColumns(lines, r, location, false);
        FillLocationColumns(lines, r, location, true);
        SetCell(lines, r, "Trans_Location_QUANTITY", locationQty);
        // Without the setting the line's own id serves as lot code, which makes it distinct from
        // those of other lines that do the same.
        SetCell(lines, r, "locLotCode", gp.GetSys711101() ? dm_.NextDocCode(7101) : QString::number(id));
        if (gp.GetSys711065On()) {
            const double shelf = item.value(5).toDouble();
            // The item's own shelf life wins when it is above zero, cut to whole days, so 30.9
            // counts as 30. Otherwise the general setting supplies the days.
            const int days = shelf > 0 ? int(shelf) : gp.GetSys711065Value();
            SetCell(lines, r, "DateCanbeUsedTo", QDateTime(dm_.TodayDateOnly().addDays(days), QTime()));
        }
        SetCell(lines, r, "ItemClass", QStringLiteral("1"));
        SetCell(lines, r, "CstItemCode", ol.value(14));
        SetCell(lines, r, "EngComment", ol.value(15));
        SetCell(lines, r, "opState", QStringLiteral("Y"));
        SetCell(lines, r, "Has_Change_Other", QStringLiteral("N"));
        SetCell(lines, r, "CREATION_DATE", dm_.Today());
        SetCell(lines, r, "CREATED_BY", gp.GetUserID());
    }
    // Reached when the order had no open line or the checks above skipped them all. Nothing has
    // been stored yet, so releasing the lock is the cleanup needed here; the document code is
    // returned by its holder.
    if (lines.rowCount() == 0) {
        dm_.UnlockSourceDoc(QStringLiteral("PO"), orderId);
        dm_.Op().showMessage(QStringLiteral("可能物料正在检测，或物料设置了操作员，不能生成入库数据"), TdmUpdata::ProgramTitle());
        return Generated::NoLines;
    }
    StoreGenerated(dm_, header, lines, QStringLiteral("PO"), orderId);
    // Has to follow the storing: from here on a document uses the code, and it must no longer be
    // given back when the holder goes out of scope.
    code.Stored();
    ownLock_ = true;
    // Reads the receipt back from the database, so the operator edits the rows as stored, not the
    // local sets built above.
    load(docId);
    ShowMsg("MSG08");
    return Generated::Done;
}

// Limits over-delivery as a percentage of the ordered quantity, not of the need. With 100 ordered,
// 40 needed and a limit of 10, entering 50 gives exactly 10 and is kept; entering 55 gives 15, so
// the quantity falls back to 40 and the result is false. The settlement quantity is recomputed in
// both cases, because Post derives the lot's rate from it.
bool PoReceipt::SetQuantity(int row, double quantity)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    const double need = CellNum(lines(), row, "QTY_NEEDED"), ordered = CellNum(lines(), row, "SOURCE_LINE_QTY");
    bool kept = true;
    if (quantity > need && gp.GetSys711030On() && ordered > 0
        && (quantity - need) / ordered * 100 > gp.GetSys711030Value()) {
        ShowMsg("MSG24");
        quantity = need;
        kept = false;
    }
    SetCell(lines(), row, "Trans_QUANTITY", quantity);
    SetCell(lines(), row, "QTY_INV_AFFIRM", quantity * CellNum(lines(), row, "VenUnitChgeRate"));
    return kept;
}

bool PoReceipt::SetLocation(int row, const QString& location)
{
    return PlaceLine(dm_, lines(), row, location);
}

// Accepts a location that is empty, or an occupied one if the setting permits mixing. Occupied
// counts both the current number and the quantity in Source_Input_num, and sums under 0.00001 pass
// as empty to absorb rounding residue. An unknown or refused location clears the line's location
// columns, so the previous choice does not survive a failed entry.
bool PoReceipt::PlaceLine(TdmUpdata& dm, db::DataSet& lines, int row, const QString& location)
{
    const QString code = location.trimmed();
    // The location's quantity with its warehouse and area codes, in one statement.
    const QVariantList found = ReceiptRow(
        dm.Data_01(), LocationSql.arg(QStringLiteral(", COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0)")),
        {code});
    const QString lineId = QString::number(lines.value(row, QStringLiteral("id")).toInt());
    if (!found.isEmpty() && found.value(2).toDouble() < 0.00001) {
        SetLocationColumns(lines, row, code, found.value(0), found.value(1), false);
        SetCell(lines, row, "Trans_Location_QUANTITY", 0.0);
        // The lot code is set to the line's id on both accepting paths, replacing whatever code
        // the line had before.
        SetCell(lines, row, "locLotCode", lineId);
        return true;
    }
    if (!found.isEmpty() && dm.GlobalParams().GetSys711001()) {
        SetLocationColumns(lines, row, code, found.value(0), found.value(1), false);
        SetCell(lines, row, "Trans_Location_QUANTITY", found.value(2).toDouble());
        SetCell(lines, row, "locLotCode", lineId);
        return true;
    }
    dm.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG20"));
    FillLocation(dm, lines, row, QString(), false);
    return false;
}

db::DataSet PoReceipt::LocationChoices(int row)
{
    return LocationChoicesFor(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines(), row, "ITEM_CODE"));
}

db::DataSet PoReceipt::WarehouseChoices()
{
    return WarehouseChoicesFor(dm_);
}

// Takes the warehouse's ID, whereas LineAreaChoices starts from the warehouse code held in a
// receipt line.
db::DataSet PoReceipt::AreaChoices(int warehouseId)
{
    db::DataSet list;
    list.load(dm_.Data_01(), QStringLiteral("SELECT ID, WH_ID, CODE, NAME FROM inv_warehouse_AREA WHERE WH_ID = ? ORDER BY CODE"),
              {warehouseId});
    return list;
}

db::DataSet PoReceipt::LineAreaChoices(int row)
{
    // A grid may ask with no row selected; an out-of-range row gets an empty set instead of
    // reading past the lines.
    if (row < 0 || row >= lines().rowCount())
        return {};
    return AreaChoicesFor(dm_, CellText(lines(), row, "WAREHOUSE_CODE"));
}

// Area and location belong to the previous warehouse, so both are emptied and have to be chosen
// again. A blank code is stored as NULL.
void PoReceipt::SetWarehouse(int row, const QString& code)
{
    SetCell(lines(), row, "WAREHOUSE_CODE", code.trimmed().isEmpty() ? QVariant() : QVariant(code.trimmed()));
    SetCell(lines(), row, "WAREHOUSE_AREA_CODE", QVariant());
    SetCell(lines(), row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
}

// Clears just the location, since the warehouse above the area stays valid.
void PoReceipt::SetArea(int row, const QString& code)
{
    SetCell(lines(), row, "WAREHOUSE_AREA_CODE", code.trimmed().isEmpty() ? QVariant() : QVariant(code.trimmed()));
    SetCell(lines(), row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
}

db::DataSet PoReceipt::AfterInspectionChoices(int row)
{
    return AfterInspectionChoicesFor(dm_, CellText(lines(), row, "WAREHOUSE_CODE"), CellText(lines(), row, "WAREHOUSE_AREA_CODE"),
                                     lines().value(row, QStringLiteral("ITEM_ID")).toInt());
}

// Applies the same emptiness test as PlaceLine, but a blank entry is allowed and simply clears the
// choice. It leaves the lot code and the location quantity alone, as those describe where the
// goods go now.
bool PoReceipt::SetAfterInspectionLocation(int row, const QString& location)
{
    const QString code = location.trimmed();
    if (code.isEmpty()) {
        FillLocationColumns(lines(), row, QString(), true);
        return true;
    }
    const QVariantList found = ReceiptRow(
        dm_.Data_01(),
        QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) FROM inv_warehouse_LOCATION WHERE CODE = ?"),
        {code});
    if (!found.isEmpty() && (found.value(0).toDouble() < 0.00001 || dm_.GlobalParams().GetSys711001())) {
        FillLocationColumns(lines(), row, code, true);
        return true;
    }
    ShowMsg("MSG20");
    FillLocationColumns(lines(), row, QString(), true);
    return false;
}

PoReceipt::Barcode PoReceipt::AddBarcode(int row, const QString& text)
{
    return AddLineBarcode(dm_, lines(), row, text, dm_.GlobalParams().GetSys711023());
}

// Checks run from cheap to costly: unusable input and codes already on this line are ignored
// silently, then the count is compared with the line's quantity, then use elsewhere is looked up
// if checkUse asks for it. The method is static and takes the lines as a parameter, so it also
// works for rows outside a loaded PoReceipt.
PoReceipt::Barcode PoReceipt::AddLineBarcode(TdmUpdata& dm, const db::DataSet& lines, int row, const QString& text,
                                             bool checkUse, const std::function<bool()>& hold)
{
    const QString code = text.trimmed();
    if (row < 0 || row >= lines.rowCount() || code.isEmpty() || lines.value(row, QStringLiteral("ITEM_ID")).toInt() <= 0)
        return Barcode::Ignored;
    const int lineId = lines.value(row, QStringLiteral("id")).toInt();
    const QStringList have = LineBarcodes(dm, lineId);
    if (have.contains(code))
        return Barcode::Ignored;
    // The new code must still fit: with a quantity of 3 and 3 codes stored, 3 > 3 fails and the
    // scan is refused. A fractional quantity leaves room for its started unit, so 2.5 admits a
    // third code.
    if (!(CellNum(lines, row, "Trans_QUANTITY") > have.size())) {
        dm.Op().showMessage(QStringLiteral("扫描数量不能多于入库数量!"), TdmUpdata::ProgramTitle());
        return Barcode::TooMany;
    }
    if (checkUse) {
        QString usedBy;
        if (dm.FindBarcode(code, usedBy)) {
            dm.Op().showMessage(QStringLiteral("此条码已经用于:") + usedBy + QStringLiteral(", 不能重复使用"),
                                TdmUpdata::ProgramTitle());
            return Barcode::UsedOnReceipt;
        }
        if (dm.CountFinishedBarcode(code)) {
            dm.Op().showMessage(QStringLiteral("此条码已经用于制造件工序完工输入中, 不能使用"), TdmUpdata::ProgramTitle());
            return Barcode::UsedInCompletion;
        }
    }
    const int key = dm.GetNextID(QStringLiteral("INV_IN_BARCODE"), QStringLiteral("ID"));
    db::Transaction tx(dm.Data_01());
    // hold lets the caller make a last check or take a row lock inside the same transaction as the
    // insert. If it returns false nothing is inserted and the result is Left; without a callback
    // the insert goes ahead directly.
    if (hold && !hold()) {
        tx.rollback();
        return Barcode::Left;
    }
    dm.Data_01().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (?, ?, ?)"), {key, lineId, code});
    tx.commit();
    return Barcode::Added;
}

// Compares the code exactly as passed. AddLineBarcode stores trimmed text, so callers should pass
// a code as Barcodes returned it.
void PoReceipt::DeleteBarcode(int row, const QString& code)
{
    dm_.Data_01().exec(QStringLiteral("DELETE FROM INV_IN_BARCODE WHERE InDocLineID = ? AND barCODE = ?"),
                       {lines().value(row, QStringLiteral("id")).toInt(), code});
}

QStringList PoReceipt::Barcodes(int row)
{
    return LineBarcodes(dm_, lines().value(row, QStringLiteral("id")).toInt());
}

QStringList PoReceipt::LineBarcodes(TdmUpdata& dm, int lineId)
{
    QStringList out;
    for (const QVariantList& r : ReceiptRows(dm.Data_01(),
             QStringLiteral("SELECT barCODE FROM INV_IN_BARCODE WHERE InDocLineID = ? ORDER BY ID"), {lineId}))
        out << r.value(0).toString();
    return out;
}

// Switches the lines off with opState N and then submits, leaving the outcome to the validation
// there. The marks go onto the loaded lines before Submit copies them, otherwise validation would
// not see them. With no document loaded, Submit gives the refusal.
PoReceipt::Submitted PoReceipt::Cancel()
{
    if (HasDocument() && CellText(header(), 0, "PlanPrtCode_cst").isEmpty()) {
        ShowMsg("MSG22");
        return Submitted::Refused;
    }
    for (int r = 0; r < lines().rowCount(); ++r)
        SetCell(lines(), r, "opState", QStringLiteral("N"));
    return Submit();
}

// The steps go from harmless to final: state checks, validation, quantity limit, the operator's
// confirmation, and then posting. Up to the confirmation a refusal leaves the stored receipt
// untouched, except when validation answers that no receipt should remain.
PoReceipt::Submitted PoReceipt::Submit()
{
    if (!HasDocument()) {
        ShowMsg("MSG10");
        return Submitted::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const QString stored = conn.scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"),
                                       {docId_})
                               .toString();
    // Stored at generation: gone or passed on means another operator handled it.
    if (CellText(header(), 0, "CUR_STATE") != QLatin1String("NEW") || stored != QLatin1String("NEW")) {
        ShowMsg("MSG11");
        Clear();
        return Submitted::Refused;
    }
    if (CellText(header(), 0, "PlanPrtCode_cst").isEmpty()) {
        ShowMsg("MSG22");
        return Submitted::Refused;
    }
    // The departments found here are not used for checking. Post writes them to EditDept and picks
    // the work counter to update by whether there are any.
    QString depts;
    dm_.GetVendorDeptRights(CellText(header(), 0, "VENDOR_CODE"), QStringLiteral("FIRM"), depts);

    // Validation works on copies: a refusal leaves the document as it was.
    db::DataSet header = this->header(), lines = this->lines();
    // Validation may remove rows from its copy. The ids from before and after are compared later
    // to find the removed lines.
    QList<int> before;
    for (int r = 0; r < lines.rowCount(); ++r)
        before << lines.value(r, QStringLiteral("id")).toInt();
    int headerRow = 0;
    const int valid = dm_.ValidateStockDoc(header, headerRow, lines);
    if (valid == -1 || valid == -3)
        return Submitted::Refused;
    // Here the receipt is dropped from storage instead of posted. The ids from before validation
    // are passed, since the copy may no longer hold the lines that have to go.
    if (valid == -2) {
        DropUnsubmitted(dm_, docId_, QStringLiteral("PO"), orderId_, before);
        Clear();
        return Submitted::Dropped;
    }
    QList<int> kept;
    for (int r = 0; r < lines.rowCount(); ++r)
        kept << lines.value(r, QStringLiteral("id")).toInt();

    if (gp.GetSys711035()) {
        const int percent = gp.GetSys711045();
        for (int r = 0; r < lines.rowCount(); ++r) {
            // The limit is a percentage above the needed quantity, unlike SetQuantity, which
            // relates the excess to the ordered one. With 40 needed and 5 percent the limit is 42:
            // 42 passes, 42.001 is refused. Rounding to 3 decimals keeps floating-point noise out
            // of the comparison and the message; at 0 percent the need itself is the limit.
            double limit = CellNum(lines, r, "QTY_NEEDED");
            if (percent > 0)
                limit = RoundTo((percent / 100.0 + 1) * limit, 3);
            if (CellNum(lines, r, "Trans_QUANTITY") > limit) {
                dm_.Op().showMessage(QStringLiteral("入库数量不允许超过需交数量的百分之") + QString::number(percent)
                                         + QStringLiteral("(") + ShortestNumber(limit) + QStringLiteral("),请修改后再提交！"),
                                     TdmUpdata::ProgramTitle());
                return Submitted::Refused;
            }
        }
    }
    if (!dm_.Op().confirm(QStringLiteral("入库数量确认正确？，提交后将不能修改！数量正确吗？"), TdmUpdata::ProgramTitle()))
        return Submitted::Refused;

    QString failure;
    // Another operator can submit the same receipt while the confirmation is open, so Post repeats
    // the state check inside its transaction.
    if (!Post(header, lines, depts, failure)) {
        dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Submitted::Failed;
    }
    // Barcodes of removed lines are deleted after posting has succeeded. Doing it earlier would
    // lose them when the operator declines or the posting fails.
    for (int id : before)
        if (!kept.contains(id))
            dm_.DeleteLineBarcodes(id);
    // Clear resets orderId_, yet completing and unlocking still need it. The order code can be
    // read from the local header copy, which Clear does not touch.
    const int orderId = orderId_;
    const QString poCode = CellText(header, 0, "OPERATE_DOC_CODE");
    Clear();
    // Runs after the receipt is committed and in a transaction of its own, so a failure while
    // completing the order is reported but does not undo the posting. The order stays locked until
    // its status is settled.
    Complete(orderId);
    dm_.UnlockSourceDoc(QStringLiteral("PO"), orderId);
    dm_.LogOperation(10501, Msg("MSG12") + poCode);
    ShowMsg("MSG13");
    dm_.RecountWorkNum(QStringLiteral("POInInfo"));
    return Submitted::Done;
}

// Posts in two passes. The first prepares prices and quantities and deals with lines that need
// inspection; the direct lines are collected and then put into stock together by PostStockIn.
// Supply and accepted quantities of direct lines follow once that has succeeded. On failure the
// reason is put into failure and the result is false, and the caller's lines may already hold
// changed cells, which is why Submit passes copies.
bool PoReceipt::Post(db::DataSet& header, db::DataSet& lines, const QString& depts, QString& failure)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const int orderId = header.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt();
    const int vendorId = header.value(0, QStringLiteral("Vendor_id")).toInt();
    bool anyInspection = false;
    QList<int> direct; // rows that go straight onto their location, in row order
    db::Transaction tx(conn);
    try {
        // The receipt is claimed first: of two windows submitting it, the second finds it
        // passed on (it waits for the first's row lock on PostgreSQL) and posts nothing.
        if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                      {header.value(0, QStringLiteral("ID"))})
            != 1) {
            failure = Msg("MSG11");
            return false;
        }
        for (int r = 0; r < lines.rowCount(); ++r) {
            const double q = CellNum(lines, r, "Trans_QUANTITY");
            // Lines already processed or with practically no quantity are passed over. The lower
            // bound also keeps q from being zero in the division for the lot rate.
            if (CellText(lines, r, "Has_Change_Other") != QLatin1String("N") || q < 0.01)
                continue;
            const int lineId = lines.value(r, QStringLiteral("id")).toInt();
            const int orderLine = lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
            const int itemId = lines.value(r, QStringLiteral("ITEM_ID")).toInt();
            const QString location = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
            const QString unit = CellText(lines, r, "UNIT_OF_ISSUE");
            // Prices and settlement quantities.
            SetCell(lines, r, "Price_Of_Unit_DEPT", lines.value(r, QStringLiteral("Price_Of_Unit_INV")));
            SetCell(lines, r, "Price_Of_Unit_FIN", lines.value(r, QStringLiteral("Price_Of_Unit_INV")));
            SetCell(lines, r, "Price_Of_Unit_DEPT_Notax", lines.value(r, QStringLiteral("Price_Of_Unit_INV_Notax")));
            SetCell(lines, r, "Price_Of_Unit_FIN_Notax", lines.value(r, QStringLiteral("Price_Of_Unit_INV_Notax")));
            const double rate = CellNum(lines, r, "VenUnitChgeRate");
            // With a differing unit and a positive rate, QTY_INV_AFFIRM keeps the value set during
            // editing and the other two are derived from the rate. In the remaining cases all
            // three equal the stock quantity.
            if (unit != CellText(lines, r, "Ven_Item_Pay_Unit") && rate > 0) {
                SetCell(lines, r, "QTY_DEPT_AFFIRM", rate * q);
                SetCell(lines, r, "QTY_FIN_AFFIRM", rate * q);
            } else {
                SetCell(lines, r, "QTY_INV_AFFIRM", q);
                SetCell(lines, r, "QTY_DEPT_AFFIRM", q);
                SetCell(lines, r, "QTY_FIN_AFFIRM", q);
            }
            // Settlement units per stock unit. With 10 pieces settled as 25 kilograms the rate is
            // 2.5, and a price of 4 per kilogram becomes a lot price of 10 per piece.
            const double lotRate = CellNum(lines, r, "QTY_INV_AFFIRM") / q;
            SetCell(lines, r, "InvItemLotChangeRate", lotRate);
            SetCell(lines, r, "InvItemLotUnitPrice", CellNum(lines, r, "Price_Of_Unit_INV") * lotRate);

            bool inspect = false;
            // With the setting on, inspection is skipped altogether and all lines go direct.
            // Otherwise the item's own flag is enough; the vendor's flag for that item is looked
            // up only when the item itself does not ask for a check.
            if (!gp.GetSys613050()) {
                inspect = conn.scalar(QStringLiteral("SELECT WareHouse_In_Check FROM inv_items WHERE ID = ?"), {itemId})
                              .toString()
                              .trimmed()
                          == QLatin1String("Y");
                if (!inspect)
                    inspect = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = ? AND "
                                                         "INV_ITEM_ID = ? AND WareHouse_In_Check = 'Y'"),
                                          {vendorId, itemId})
                                  .toInt()
                              > 0;
            }
            if (!inspect) {
                // Onto the shelf with the other direct lines below, in one pass over the locations.
                direct.append(r);
            } else {
                // Goods awaiting inspection only reserve their location. A non-zero answer means
                // the location cannot take them, and the whole receipt is refused, not just this
                // line.
                if (dm_.ReserveLocationIn(location, itemId, lineId, q, unit, QStringLiteral("PO")) != 0) {
                    failure = StockInRefusal(dm_, lines, r, q);
                    return false;
                }
                AddInboundCheckRequest(dm_, header, lines, r,
                                       {.checkType = QStringLiteral("PO"), .codeKind = 72, .mainLineId = orderLine, .quantity = q,
                                        .soLineId = QVariant(), .needQty = 0});
                // Received, not accepted: the accepted quantity, the supply and the lot (the
                // goods are not on the shelf yet) wait for the result.
                dm_.AcceptPoLine(orderLine, q, 0);
                SetCell(lines, r, "Line_STATE", QStringLiteral("2"));
                SetCell(lines, r, "Qty_LotCanUse", 0.0);
                anyInspection = true;
            }
            SetCell(lines, r, "Has_Change_Other", QStringLiteral("Y"));
        }
        // The binary search needs the row numbers in ascending order. That holds because the loop
        // above appends them as it counts up; reordering it would make PostStockIn miss lines.
        if (!PostStockIn(dm_, lines, failure, [&direct](int r) { return std::binary_search(direct.cbegin(), direct.cend(), r); }))
            return false;
        for (int r : std::as_const(direct)) {
            const double q = CellNum(lines, r, "Trans_QUANTITY");
            const int orderLine = lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
            dm_.AddSupplyReceived(lines.value(r, QStringLiteral("ITEM_ID")).toInt(), orderId, orderLine, QStringLiteral("PO"), q);
            // Received and accepted grow together here, while an inspected line passes 0 as
            // accepted until its result is known.
            dm_.AcceptPoLine(orderLine, q, q);
            SetCell(lines, r, "Line_STATE", QStringLiteral("3"));
        }
        lines.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
        // A single line under inspection puts the whole receipt into state 2. It reaches 3 at once
        // only if no line has to wait.
        SetCell(header, 0, "CUR_STATE", anyInspection ? QStringLiteral("2") : QStringLiteral("3"));
        SetCell(header, 0, "EditDept", depts.isEmpty() ? QVariant() : QVariant(depts));
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        // The work counters follow the same split: the inspection queue if something waits there,
        // otherwise the departments with rights on the vendor, or the general count when there are
        // none.
        if (anyInspection)
            dm_.RecountWorkNum(QStringLiteral("INWHCHECK"));
        else if (!depts.trimmed().isEmpty())
            dm_.IncDeptWorkNum(QStringLiteral("POINVINDOC"), depts);
        else
            dm_.RecountWorkNum(QStringLiteral("POINVINDOC"));
        tx.commit();
    } catch (const db::DbError& e) {
        tx.rollback();
        // The database's reason, then the items of the lines that could not be stored.
        QStringList items;
        // The transaction stands or falls as a whole, so the message names the items of the entire
        // receipt and not just the one that caused the error.
        for (int r = 0; r < lines.rowCount(); ++r)
            items << CellText(lines, r, "ITEM_CODE");
        failure = e.message() + QLatin1Char('\n') + dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"))
                  + items.join(QLatin1Char(',')) + dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"));
        return false;
    }
    return true;
}

// Closes the order, or optionally passes it back, once a receipt has been posted. An order without
// open lines counts none as short and is closed as well.
void PoReceipt::Complete(int orderId)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const bool byReceived = gp.GetSys711035();
    // Complete when every open line lies within its tolerance.
    const int short_ = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL l WHERE l.HEADER_ID = ? AND %1 AND "
                                                  "NOT (ABS(COALESCE(l.QUANTITY_COMMITTED, 0) - COALESCE(l.%2, 0)) < "
                                                  "COALESCE(l.QTY_RCV_TOLERANCE, 0) * COALESCE(l.QUANTITY_COMMITTED, 0) * 0.01)")
                                       .arg(OpenLineCondition(byReceived),
                                            byReceived ? QStringLiteral("QTY_RECEIVED") : QStringLiteral("QTY_ACCEPT")),
                                   {orderId})
                           .toInt();
    try {
        db::Transaction tx(conn);
        if (short_ == 0) {
            conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '8' WHERE ID = ?"), {orderId});
            // The throw leads to the handler below before the commit is reached, so the order is
            // not marked as closed without its costing.
            if (!dm_.CostPoReceipt(orderId))
                throw db::DbError(QStringLiteral("costing of the order failed"));
        } else if (gp.GetSys401001()) {
            conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '5' WHERE ID = ?"), {orderId});
        }
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
}

// Returns the order to purchasing by setting status 5. An unfinished receipt blocks this, because
// it would be left pointing at an order that no longer accepts deliveries.
bool PoReceipt::HandBack(int orderId)
{
    if (orderId <= 0) {
        ShowMsg("MSG17");
        return false;
    }
    if (HasStoredNew(orderId)) {
        ShowMsg("MSG18");
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    if (gp.GetSys711095() || gp.GetSys711085()) {
        const QString code = conn.scalar(QStringLiteral("SELECT PO_CODE FROM PO_HEADERS_ALL WHERE ID = ?"), {orderId}).toString();
        for (const QVariantList& l : ReceiptRows(conn, QStringLiteral("SELECT l.ITEM_CODE FROM PO_LINE_ALL l WHERE l.HEADER_ID = ? AND %1 "
                                                               "ORDER BY l.LINE_NUM, l.ID")
                                                    .arg(OpenLineCondition(gp.GetSys711035())),
                                                {orderId})) {
            QString names;
            // Asks at the first line reserved for other operators and then leaves the loop, so the
            // operator confirms once per order and not once per line. The names shown and logged
            // are those of that first line.
            if (dm_.CheckItemOperator(l.value(0).toString(), names))
                continue;
            if (!dm_.Op().confirm(QStringLiteral("相关产品设置了特定的出入库操作人员:") + names + QStringLiteral(",确定要继续操作？"),
                                  TdmUpdata::ProgramTitle()))
                return false;
            dm_.LogOperation(10501, QStringLiteral("将包括其它操作员控制物料的采购订单返回给采购") + code
                                        + QStringLiteral(",所属：") + names);
            break;
        }
    }
    if (!dm_.Op().confirm(Msg("MSG19"), TdmUpdata::ProgramTitle()))
        return false;
    conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '5' WHERE ID = ?"), {orderId});
    dm_.IncMenuWorkNum(QStringLiteral("POInInfo"));
    return true;
}

// Test and update are one statement, so no line can change between them. Unlike Complete it
// ignores tolerances: a line with 100 committed and 99 delivered keeps the order open. Returns the
// number of orders closed, 0 or 1.
int PoReceipt::CloseIfNoOpenLines(int orderId)
{
    return dm_.Data_01().exec(
        QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '8' WHERE ID = ? AND STATUS_CODE IN ('6', 'FIRMED') AND "
                       "NOT EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = PO_HEADERS_ALL.ID AND %1)")
            .arg(OpenLineCondition(dm_.GlobalParams().GetSys711035())),
        {orderId});
}

int PoReceipt::SweepUnfinished(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    // Unfinished receipts whose order is no longer locked: nobody is working on them. One that
    // another operator still has open (its order locked) stays.
    const QString abandoned =
        QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m WHERE m.Transaction_type = 'I' AND "
                       "m.OPERATE_TYPE = 'PO' AND m.CUR_STATE = 'NEW' AND NOT EXISTS (SELECT 1 FROM PO_HEADERS_ALL p "
                       "WHERE p.ID = m.SOURCE_HEADER_ID AND p.InvDocTime IS NOT NULL AND %1 < 60)")
            .arg(conn.dialect().diffMinutes(QStringLiteral("p.InvDocTime"), conn.dialect().now()));
    db::Transaction tx(conn);
    // The order of the deletes matters. Barcodes are found through the receipt lines and the lines
    // through their header, so removing a parent first would leave its children unreachable.
    conn.exec(QStringLiteral("DELETE FROM INV_IN_BARCODE WHERE InDocLineID IN (SELECT d.id FROM inv_material_transactions_Detail d "
                             "WHERE d.doc_ID IN (%1))")
                  .arg(abandoned));
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID IN (%1)").arg(abandoned));
    const int gone = conn.exec(QStringLiteral(
        "DELETE FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'PO' AND NOT EXISTS "
        "(SELECT 1 FROM inv_material_transactions_Detail d WHERE d.doc_ID = inv_material_transactions_main.ID)"));
    tx.commit();
    return gone;
}

} // namespace tarn::purchasing
