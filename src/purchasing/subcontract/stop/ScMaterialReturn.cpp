/*
 * Builds the return document of a stopped order's material, lets its lines be given locations, and
 * posts or drops it. Generate checks the line, locks the order, fills a header and its lines in
 * memory, stores them and loads the result as the current document. Submit checks and validates
 * copies of that document and hands them to Post, which does the stock, material, line, voucher
 * and order changes in one transaction. The order lock taken in Generate stays while the document
 * waits, so each way of ending it must release the lock. A line in '5' is returned; a null state
 * counts as open.
 */
#include "purchasing/subcontract/stop/ScMaterialReturn.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/AllocationMove.h"
#include "shared/StockDocs.h"
#include "purchasing/subcontract/issue/ScVoucher.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <QLocale>

namespace tarn::purchasing {

ScMaterialReturn::ScMaterialReturn(TdmUpdata& dm)
    : StockDocData(dm), dm_(dm)
{
    // Both ids follow the header of the loaded document and fall to 0 without one. Code that needs
    // them after Clear has to copy them first, as Submit does with the order id.
    followSource("SOURCE_HEADER_ID", orderId_, WithoutDocument::Zero);
    followSource("SOURCE_LINE_ID", lineId_, WithoutDocument::Zero);
}

QString ScMaterialReturn::Orders()
{
    return QStringLiteral("SELECT h.id, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, h.STATUS_CODE, h.CREATION_DATE "
                          "FROM SC_HEADERS_ALL h WHERE h.STATUS_CODE = '12'");
}

QString ScMaterialReturn::OpenLines()
{
    return QStringLiteral("SELECT l.id, l.HEADER_ID, l.LINE_NUM, l.ITEM_CODE, l.ITEM_NAME, l.UNIT_CODE, l.QUANTITY_COMMITTED, "
                          "l.QTY_RECEIVED, l.CUR_STATE FROM SC_LINE_ALL l WHERE l.HEADER_ID = ? AND COALESCE(l.CUR_STATE, '') <> '5'");
}

QString ScMaterialReturn::MaterialRows()
{
    return QStringLiteral("SELECT s.id, s.INV_ITEM_CODE, s.INV_ITEM_NAME, s.SPECIFICATION, s.UNIT_CODE, s.NEED_QTY, s.QTY_ALLOTED, "
                          "s.QTY_NdBack, s.QTY_UsedInworkAdd, s.backQty, s.Back_state FROM WIP_SubItems_ALL s WHERE ")
           + ScMaterialRows("s") + QStringLiteral(" AND s.WIP_ID = ?");
}

// The state test and the check for open lines sit in one UPDATE, so nothing can change between
// looking and closing. A null CUR_STATE counts as open and keeps the order in '12'; an order
// without lines has no open one and is closed. The row count tells whether this call did it.
bool ScMaterialReturn::CloseIfNoOpenLine(int orderId)
{
    return dm_.Data_01().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '8' WHERE id = ? AND STATUS_CODE = '12' AND "
                                             "NOT EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.HEADER_ID = SC_HEADERS_ALL.id AND "
                                             "COALESCE(l.CUR_STATE, '') <> '5')"),
                              {orderId})
           > 0;
}

// Closes the line only if none of its material rows has a QTY_NdBack above 0; a null quantity
// counts as nothing to return. WIP_ID of a material row holds the id of its subcontract line. The
// AllocationMove is set up before the state changes and settled after it, within the same
// transaction, so a settlement that throws also undoes the closing.
bool ScMaterialReturn::CloseIfNothingToReturn(int lineId)
{
    db::Connection& conn = dm_.Data_01();
    const QString nothingBack = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL s WHERE s.WIP_ID = SC_LINE_ALL.id AND ")
                                + ScMaterialRows("s") + QStringLiteral(" AND s.QTY_NdBack > 0)");
    db::Transaction tx(conn);
    // A line still open ('NEW') gives back what its material held, once.
    AllocationMove move = AllocationMove::ScLines(dm_, {lineId});
    const int closed = conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '5' WHERE id = ? AND COALESCE(CUR_STATE, '') <> '5'")
                                     + nothingBack,
                                 {lineId});
    move.SettleOrThrow();
    tx.commit();
    return closed > 0;
}

int ScMaterialReturn::OpenDocument()
{
    return FirstOpenStockIn(dm_, QStringLiteral("SCINSUBITEM"));
}

QVariantList ScMaterialReturn::documentKeys()
{
    return OpenStockInKeys(dm_, QStringLiteral("SCINSUBITEM"));
}

void ScMaterialReturn::Clear()
{
    clear();
}

void ScMaterialReturn::LoadOpen()
{
    const int id = OpenDocument();
    if (id == 0)
        Clear();
    else
        load(id);
}

// Works through its checks in a fixed order: the line must be returnable, no other return may be
// open, the order lock must be free and a document code available. Only then are the rows built in
// memory, and nothing of the document reaches the database before StoreGenerated. A run that finds
// no row worth returning ends as NoLines.
ScMaterialReturn::Generated ScMaterialReturn::Generate(int orderId, int lineId)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    // The line must belong to the given order, the order must be in '12' and the line not yet in
    // '5'; a stale selection therefore finds nothing and ends in MSG01. The columns are read by
    // position further down, so the select list and the header cells must change together.
    db::Query lineQ = conn.query(QStringLiteral("SELECT l.id, l.ITEM_ID, l.ITEM_CODE, l.ITEM_NAME, h.PO_CODE, h.VENDOR_ID, "
                                                "h.VENDOR_CODE, h.VENDOR_NAME FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL h ON h.id = "
                                                "l.HEADER_ID WHERE l.id = ? AND l.HEADER_ID = ? AND h.STATUS_CODE = '12' AND "
                                                "COALESCE(l.CUR_STATE, '') <> '5'"),
                                 {lineId, orderId});
    if (!lineQ.next()) {
        // Nothing left to return on the order: it is done with.
        if (orderId > 0)
            conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '6' WHERE id = ? AND STATUS_CODE = '12' AND "
                                     "NOT EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.HEADER_ID = SC_HEADERS_ALL.id AND "
                                     "COALESCE(l.CUR_STATE, '') <> '5')"),
                      {orderId});
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return Generated::Refused;
    }
    if (OpenDocument() != 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        LoadOpen();
        return Generated::Refused;
    }
    // From here on the order is locked for this return. The two exits below that give up before
    // storing, no document code and no lines, release it themselves; a new exit in between has to
    // do the same, or the order stays blocked.
    if (!dm_.LockSourceDoc(QStringLiteral("SC"), orderId)) {
        dm_.Op().showMessage(QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此外协单！"),
                             TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }

    db::DataSet header, lines;
    // The condition 1 = 0 fetches no rows, just the columns, which gives empty data sets shaped
    // like the tables to append to.
    header.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    // A refusal below stores no document and gives the code back.
    TakenDocCode docCode(dm_, 63, StockDocMain);
    if (!docCode.ok()) {
        dm_.UnlockSourceDoc(QStringLiteral("SC"), orderId);
        return Generated::Refused;
    }
    docCode.OwnKey(docId);
    const int h = header.appendRow();
    SetCell(header, h, "ID", docId);
    SetCell(header, h, "DOC_CREATED_DATE", dm_.Today());
    SetCell(header, h, "CREATION_DATE", dm_.Today());
    SetCell(header, h, "CREATED_BY", gp.GetUserID());
    SetCell(header, h, "Transaction_type", QStringLiteral("I"));
    SetCell(header, h, "OPERATE_TYPE", QStringLiteral("SCINSUBITEM"));
    SetCell(header, h, "SOURCE_HEADER_ID", orderId);
    SetCell(header, h, "SOURCE_LINE_ID", lineId);
    SetCell(header, h, "Vendor_id", lineQ.value(5));
    SetCell(header, h, "VENDOR_CODE", lineQ.value(6));
    SetCell(header, h, "vendor_name", lineQ.value(7));
    SetCell(header, h, "SC_INV_ITEM_ID", lineQ.value(1));
    SetCell(header, h, "SC_INV_ITEM_CODE", lineQ.value(2));
    SetCell(header, h, "SC_INV_ITEM_NAME", lineQ.value(3));
    SetCell(header, h, "OPERATE_DOC_NAME", QStringLiteral("SC"));
    SetCell(header, h, "OPERATE_DOC_CODE", lineQ.value(4));
    SetCell(header, h, "INV_DOC_CODE", docCode.code());
    SetCell(header, h, "CUR_STATE", QStringLiteral("NEW"));

    const int decimals = gp.GetSys711901();
    // Columns 0 to 5 come from the material row, 6 to 12 from the item list, all read by position.
    // The LEFT JOIN keeps a material row whose item is not in the list: its column 6 is null, and
    // its code goes into the missing list instead of dropping out unnoticed.
    db::Query rows = conn.query(QStringLiteral("SELECT s.INV_ITEM_ID, s.INV_ITEM_CODE, s.QTY_NdBack, s.QTY_UsedInworkAdd, s.WIP_ID, "
                                               "s.SoLineID, i.ID, i.NAME, i.SPECIFICATION, i.MAP_NO, i.UNIT_OF_ISSUE, i.SellPrice, "
                                               "i.CODE FROM WIP_SubItems_ALL s LEFT JOIN inv_items i ON i.ID = s.INV_ITEM_ID "
                                               "WHERE s.WIP_ID = ? AND ")
                                    + ScMaterialRows("s") + QStringLiteral(" ORDER BY s.id"),
                                {lineId});
    QStringList missing;
    while (rows.next()) {
        // Both quantities are rounded before the test, so remainders below the set precision make
        // no line: with two decimals, 0.004 back and no loss give 0 and the row is skipped. A row
        // with 0 back and 0.3 loss does get a line, since the sum is 0.3.
        const double back = RoundTo(rows.value(2).toDouble(), decimals);
        const double loss = RoundTo(rows.value(3).toDouble(), decimals);
        const QString code = rows.value(1).toString().trimmed();
        // With 711085 on, rows whose item code IsOperatorItemType does not accept are passed over
        // silently; they are not named in the MSG03 list.
        if (gp.GetSys711085() && !dm_.IsOperatorItemType(code))
            continue;
        if (!(back + loss > 0))
            continue;
        if (rows.value(6).isNull()) {
            missing << code;
            continue;
        }
        const int itemId = rows.value(6).toInt();
        QString location;
        double locationQty = 0;
        dm_.SuggestLocations(itemId, rows.value(12).toString(), location, locationQty);
        const int r = lines.appendRow();
        SetCell(lines, r, "id", dm_.GetNextID(StockDocDetail, QStringLiteral("id")));
        SetCell(lines, r, "doc_ID", docId);
        SetCell(lines, r, "ITEM_ID", itemId);
        SetCell(lines, r, "ITEM_NAME", rows.value(7));
        SetCell(lines, r, "ITEM_CODE", rows.value(12));
        if (!rows.value(8).toString().trimmed().isEmpty())
            SetCell(lines, r, "SPECIFICATION", rows.value(8));
        if (!rows.value(9).toString().trimmed().isEmpty())
            SetCell(lines, r, "MAP_NO", rows.value(9));
        SetCell(lines, r, "UNIT_OF_ISSUE", rows.value(10));
        SetCell(lines, r, "WAREHOUSE_AREA_LOCATION_CODE", location.isEmpty() ? QVariant() : QVariant(location));
        SetCell(lines, r, "Trans_Location_QUANTITY", locationQty);
        // The lot starts as the subcontract line's id, whatever location was suggested;
        // SetLocation decides it again when a location is chosen.
        SetCell(lines, r, "locLotCode", QString::number(lineId));
        // The quantity to come back is kept twice: SOURCE_LINE_QTY as the source figure and
        // Trans_QUANTITY as the amount that Post books. The loss goes to QTY_NEEDED alone and is
        // not part of the posted amount: 12 back and 3 loss give a Trans_QUANTITY of 12.
        SetCell(lines, r, "SOURCE_LINE_QTY", back);
        SetCell(lines, r, "Trans_QUANTITY", back);
        SetCell(lines, r, "Trans_QUANTITY2", 0.0);
        SetCell(lines, r, "QTY_NEEDED", loss);
        SetCell(lines, r, "SOURCE_LINE_ID", rows.value(4));
        SetCell(lines, r, "SoLineID", rows.value(5));
        SetCell(lines, r, "Material_Source_type", QStringLiteral("INV"));
        SetCell(lines, r, "opState", QStringLiteral("Y"));
        SetCell(lines, r, "Has_Change_Other", QStringLiteral("N"));
        SetCell(lines, r, "ItemClass", QStringLiteral("1"));
        SetCell(lines, r, "NewCostIn", QStringLiteral("Y"));
        SetCell(lines, r, "CREATION_DATE", dm_.Today());
        SetCell(lines, r, "CREATED_BY", gp.GetUserID());
        SetCell(lines, r, "Price_of_Unit", rows.value(11));
    }
    // Missing items are only reported. The document goes on with the rows that were found, and if
    // there are none the next check ends the run.
    if (!missing.isEmpty())
        dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG03")) + missing.join(QLatin1Char(',')),
                             TdmUpdata::ProgramTitle());
    if (lines.rowCount() == 0) {
        dm_.UnlockSourceDoc(QStringLiteral("SC"), orderId);
        return Generated::NoLines;
    }
    try {
        StoreGenerated(dm_, header, lines, QStringLiteral("SC"), orderId);
    } catch (const db::DbError& e) {
        // Two clients may both pass the count above: the database keeps one unsubmitted return
        // (a unique index) and refuses the other's (its order lock is released already).
        if (!e.isUniqueViolation() || OpenDocument() == 0)
            throw;
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        LoadOpen();
        return Generated::Refused;
    }
    // The code counts as used once the document is stored; before this call, leaving the method
    // gives it back. The document is then loaded from the database, so the user works on the
    // stored rows and not on the sets built here.
    docCode.Stored();
    load(docId);
    return Generated::Done;
}

bool ScMaterialReturn::SetLocation(int row, const QString& location)
{
    const QString code = location.trimmed();
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0), w.CODE, a.CODE FROM "
                       "inv_warehouse_LOCATION l LEFT JOIN inv_warehouse w ON w.ID = l.WH_ID LEFT JOIN inv_warehouse_AREA a "
                       "ON a.ID = l.AREA_ID WHERE l.CODE = ?"),
        {code});
    const bool found = q.next();
    const double held = found ? q.value(0).toDouble() : 0;
    if (found && (held < 0.00001 || dm_.GlobalParams().GetSys711001())) {
        SetCell(lines(), row, "WAREHOUSE_AREA_LOCATION_CODE", code);
        SetCell(lines(), row, "WAREHOUSE_CODE", q.value(1));
        SetCell(lines(), row, "WAREHOUSE_AREA_CODE", q.value(2));
        SetCell(lines(), row, "Trans_Location_QUANTITY", held);
        // An empty location starts lot "1"; stock joins the subcontract line's lot.
        SetCell(lines(), row, "locLotCode", held < 0.00001 ? QStringLiteral("1") : QString::number(int(CellNum(lines(), row, "SOURCE_LINE_ID"))));
        return true;
    }
    dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20"));
    SetCell(lines(), row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
    return false;
}

db::DataSet ScMaterialReturn::LocationChoices(int row)
{
    return LocationChoicesFor(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines(), row, "ITEM_CODE"),
                              LocationFallBack::None);
}

ScMaterialReturn::Submitted ScMaterialReturn::Cancel()
{
    if (!HasDocument())
        return Submitted::Refused;
    // Document and order ids are passed on before Clear, which resets them.
    DropUnsubmitted(dm_, docId_, QStringLiteral("SC"), orderId_);
    Clear();
    return Submitted::Dropped;
}

// Runs the cheap checks first, then ValidateStockDoc, then Post. Zero quantities pass the check
// below; only negative ones stop the submission, with the item's code in the message. After Failed
// the document stays loaded and the order locked, so the user can correct it and submit again.
ScMaterialReturn::Submitted ScMaterialReturn::Submit()
{
    if (!HasDocument())
        return Submitted::Refused;
    if (CellText(header(), 0, "PlanPrtCode_cst").isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
        return Submitted::Refused;
    }
    for (int r = 0; r < lines().rowCount(); ++r)
        if (CellNum(lines(), r, "Trans_QUANTITY") < 0 || CellNum(lines(), r, "Trans_QUANTITY2") < 0) {
            dm_.Op().showMessage(CellText(lines(), r, "ITEM_CODE") + QStringLiteral(": 退库数量不能小于0！"),
                                 TdmUpdata::ProgramTitle());
            return Submitted::Refused;
        }
    db::Connection& conn = dm_.Data_01();
    // Validation works on copies: a refusal leaves the document as it was.
    db::DataSet header = this->header(), lines = this->lines();
    int headerRow = 0;
    // The result steers the rest: -1 and -3 refuse, and the changed copies are thrown away; -2
    // writes the lines and header as validation left them, unlocks the order and ends as Dropped.
    // Any other value goes on to Post with the validated copies.
    const int valid = dm_.ValidateStockDoc(header, headerRow, lines);
    if (valid == -1 || valid == -3)
        return Submitted::Refused;
    if (valid == -2) {
        db::Transaction tx(conn);
        ApplyDocLines(dm_, lines);
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        tx.commit();
        dm_.UnlockSourceDoc(QStringLiteral("SC"), orderId_);
        Clear();
        return Submitted::Dropped;
    }
    QString failure;
    if (!Post(header, lines, failure)) {
        if (!failure.isEmpty())
            dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Submitted::Failed;
    }
    // The order id is copied because Clear sets orderId_ to 0, and the unlock that follows needs
    // the real one. The document code is read from the local header copy, which Clear does not
    // touch.
    const int orderId = orderId_;
    const QString code = CellText(header, 0, "OPERATE_DOC_CODE");
    Clear();
    dm_.UnlockSourceDoc(QStringLiteral("SC"), orderId);
    dm_.LogOperation(10501, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG08")) + code);
    dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG09"));
    return Submitted::Done;
}

// Returns false with a text in failure when a step refuses, and turns a database error into such a
// text as well. Each early return leaves the transaction uncommitted, so earlier steps are undone
// with it; a new step must stand before the commit. The data sets are Submit's copies, so cells
// changed here do not alter the loaded document when posting fails.
bool ScMaterialReturn::Post(db::DataSet& header, db::DataSet& lines, QString& failure)
{
    db::Connection& conn = dm_.Data_01();
    const int docId = header.value(0, QStringLiteral("ID")).toInt();
    const int orderId = header.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt();
    db::Transaction tx(conn);
    try {
        // Claimed first: of two windows submitting it, the second finds it passed on.
        if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                      {docId})
            != 1) {
            failure = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
            return false;
        }
        // A line is booked when it is not yet marked as posted and its quantity is at least 0.01.
        // A line that carries only a loss has Trans_QUANTITY 0, so it stays in the document but
        // moves no stock and records nothing on the material row.
        const auto returned = [&](int r) {
            return CellText(lines, r, "Has_Change_Other") == QLatin1String("N") && CellNum(lines, r, "Trans_QUANTITY") >= 0.01;
        };
        if (!PostStockIn(dm_, lines, failure, returned))
            return false;
        // Has to run after PostStockIn: setting Has_Change_Other to 'Y' makes returned false for
        // the line, and the stock would no longer be booked. The material row gets the sum of both
        // quantities, so 10 and 2 are recorded as 12.
        for (int r = 0; r < lines.rowCount(); ++r) {
            if (!returned(r))
                continue;
            SetCell(lines, r, "Has_Change_Other", QStringLiteral("Y"));
            dm_.SetWipBackQty(-9, lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt(), lines.value(r, QStringLiteral("ITEM_ID")).toInt(),
                              CellNum(lines, r, "Trans_QUANTITY") + CellNum(lines, r, "Trans_QUANTITY2"));
        }
        // Writes the lines with their new marks, so a line booked once is stored as booked.
        ApplyDocLines(dm_, lines);
        const int scLine = header.value(0, QStringLiteral("SOURCE_LINE_ID")).toInt();
        // The move is set up while the line still has its old state and settled after it is set to
        // '5'. Settle returns its refusal as text, where CloseIfNothingToReturn uses the variant
        // that throws; any text ends the posting.
        AllocationMove move = AllocationMove::ScLines(dm_, {scLine});
        conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '5' WHERE id = ?"), {scLine});
        if (failure = move.Settle(); !failure.isEmpty())
            return false;
        db::Query line = conn.query(QStringLiteral("SELECT SOURCE_LINE_id, QUANTITY_COMMITTED, ITEM_CODE, LINE_NUM FROM SC_LINE_ALL "
                                                   "WHERE id = ?"),
                                    {scLine});
        line.next();
        // A voucher that cannot be written stops the whole return, because stock booked without it
        // would leave the two disagreeing. The message names the order, line number and item, so
        // the user can find the cause.
        if (!ScVoucher::WriteReturnVoucher(dm_, header, 0, lines, line.value(0).toInt(), line.value(1).toDouble(),
                                           line.value(2).toString())) {
            failure = QStringLiteral("退料凭证没有生成，退料入库没有提交：外协订单 ") + CellText(header, 0, "OPERATE_DOC_CODE")
                      + QStringLiteral(" 行 ") + line.value(3).toString() + QStringLiteral(" (") + line.value(2).toString()
                      + QStringLiteral(")");
            return false;
        }
        // Runs after the line was set to '5' in this transaction, so the returned line no longer
        // counts as open. With two lines of which one is still open, the order keeps its state;
        // the return of the second closes it.
        conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '8' WHERE id = ? AND NOT EXISTS (SELECT 1 FROM SC_LINE_ALL l "
                                 "WHERE l.HEADER_ID = SC_HEADERS_ALL.id AND COALESCE(l.CUR_STATE, '') <> '5')"),
                  {orderId});
        // Leaving 'NEW' is the last change before the commit. From then on a second submission
        // fails at the claim above, which accepts a document in 'NEW' alone.
        SetCell(header, 0, "CUR_STATE", QStringLiteral("3"));
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        tx.commit();
    } catch (const db::DbError& e) {
        // Everything is undone before the message is put together. It lists the item codes of all
        // lines, since the error does not tell which one caused it.
        tx.rollback();
        QStringList items;
        for (int r = 0; r < lines.rowCount(); ++r)
            items << CellText(lines, r, "ITEM_CODE");
        failure = e.message() + QLatin1Char('\n') + dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"))
                  + items.join(QLatin1Char(',')) + dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"));
        return false;
    }
    return true;
}

int ScMaterialReturn::CloseReturnedOrders()
{
    return dm_.Data_01().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '8' WHERE STATUS_CODE = '12' AND id IN "
                                             "(SELECT DISTINCT HEADER_ID FROM SC_LINE_ALL WHERE CUR_STATE = '5')"));
}

// The outcome of Submit is not passed on here; the user learns it from the messages Submit shows.
void ScMaterialReturn::submit()
{
    Submit();
}

void ScMaterialReturn::remove()
{
    Cancel();
}

// A loaded document is enough. Missing entries and negative quantities are found by Submit, which
// can tell the user about them.
bool ScMaterialReturn::isSubmittable() const
{
    return docId_ != 0;
}

} // namespace tarn::purchasing
