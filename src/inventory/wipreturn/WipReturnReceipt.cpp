/*
 * Turns an approved workshop return into a stock-in receipt and later posts or deletes it.
 * Generate locks the request, lets Build fill header and lines and stores both; the base class
 * then holds the loaded document, which SetLocation edits. Submit checks the quantities, passes
 * copies through CheckReceiptDoc and gives them to Post, which moves stock, work order, voucher
 * and request in one transaction. Cancel and a submit without lines go through Drop, which deletes
 * the document and frees the request. Request state '5' is the gate shared by Generate, SendBack
 * and Post, and their row locks on the request keep them from overlapping.
 */
#include "inventory/wipreturn/WipReturnReceipt.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/Rounding.h"
#include "shared/StockDocs.h"
#include "shared/StockVoucher.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::inventory {

namespace {

// The lock kind of a request being received.
const QString WipReturnLock = QStringLiteral("WIPR");
// The return voucher's balancing account: production goods in transit.
constexpr int WipInTransit = 230;

} // namespace

WipReturnReceipt::WipReturnReceipt(TdmUpdata& dm)
    : StockDocData(dm), dm_(dm)
{
    // Ties requestId_ to the SOURCE_HEADER_ID of the loaded header, with 0 when there is no
    // document. Nothing else in this class assigns it, and Drop needs it to unlock the right
    // request.
    followSource("SOURCE_HEADER_ID", requestId_, WithoutDocument::Zero);
}

QString WipReturnReceipt::Requests()
{
    return QStringLiteral("SELECT * FROM WIP_subitem_back_main WHERE CUR_STATE = '5'");
}

QString WipReturnReceipt::ItemRows()
{
    return QStringLiteral("SELECT * FROM WIP_subitem_back_ITEMS WHERE Main_id = ?");
}

// The parameter is the ID of an item row, although the column has the same name as the one
// ItemRows compares with the request's id.
QString WipReturnReceipt::DetailRows()
{
    return QStringLiteral("SELECT d.* FROM WIP_subitem_back_ITEMS_detail d WHERE d.Main_id = ?");
}

int WipReturnReceipt::OpenDocument()
{
    return FirstOpenStockIn(dm_, QStringLiteral("WIBK"));
}

QVariantList WipReturnReceipt::documentKeys()
{
    return OpenStockInKeys(dm_, QStringLiteral("WIBK"));
}

void WipReturnReceipt::Clear()
{
    clear();
}

// Replaces what is held with the stored open receipt; when none is stored, a document still held
// here is cleared.
void WipReturnReceipt::LoadOpen()
{
    const int id = OpenDocument();
    if (id == 0) {
        Clear();
        return;
    }
    load(id);
}

// The cheap checks run first and outside the transaction, so their messages hold no locks. The
// lock, the second look at the state, the build and the storing then share one transaction. The
// loaded document is read back from the database after the commit.
WipReturnReceipt::Generated WipReturnReceipt::Generate(int requestId)
{
    db::Connection& conn = dm_.Data_01();
    const QString section = QString::fromLatin1(Section);
    if (requestId <= 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG01"));
        return Generated::Refused;
    }
    // Used twice: plainly for the early check, and with the row lock appended inside the
    // transaction.
    const QString approved = QStringLiteral("SELECT DOC_CODE, Request_Dept FROM WIP_subitem_back_main WHERE id = ? AND "
                                            "CUR_STATE = '5'");
    const auto refuseTaken = [this] {
        dm_.Op().showMessage(QStringLiteral("选择的退库单已经被其他人处理，请选择其他单据！"), TdmUpdata::ProgramTitle());
        return Generated::Refused;
    };
    QVariant requestCode, requestDept;
    {
        db::Query request = conn.query(approved, {requestId});
        if (!request.next())
            return refuseTaken();
        requestCode = request.value(0);
        requestDept = request.value(1);
    }
    // Looks in the database, so a receipt generated in another window counts too. It is loaded
    // although the result is Refused, and the caller shows it.
    if (OpenDocument() != 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG02"));
        LoadOpen();
        return Generated::Refused;
    }
    // Build reads row 0 of this set for the header and for the key of the component rows, so an
    // empty set has to stop here.
    db::DataSet item;
    item.load(conn, ItemRows(), {requestId});
    if (item.rowCount() == 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG16"));
        return Generated::Refused;
    }
    if (HasDocument()) {
        dm_.ShowMsg(section, QStringLiteral("MSG03"));
        return Generated::Refused;
    }
    // The stamp and the stored receipt are one transaction: whatever fails on the way rolls
    // the stamp back with the rest, and no later statement has to free the request (a release
    // that fails under load would keep it from every window for an hour).
    db::DataSet header, lines;
    try {
        db::Transaction tx(conn);
        if (!dm_.LockSourceDoc(WipReturnLock, requestId)) {
            // The rollback comes before the message, so no transaction stays open while the user
            // reads it. The two refusals below keep the same order.
            tx.rollback();
            dm_.Op().showMessage(QStringLiteral("此退库单已经有其他人在处理，若是生成入库单后异常退出，1小时后才能处理！"),
                                 TdmUpdata::ProgramTitle());
            return Generated::Refused;
        }
        // Stamped and its row locked, the request cannot be sent back meanwhile (a send-back
        // waits for this transaction and then sees the stored receipt); it may have been before.
        if (!conn.query(approved + conn.dialect().forUpdate(), {requestId}).next()) {
            tx.rollback();
            return refuseTaken();
        }
        // False means that no component line was left to receive; the rollback then also gives
        // back the lock and the document code.
        if (!Build(requestId, requestCode, requestDept, item, header, lines)) {
            tx.rollback();
            return Generated::NoLines;
        }
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        lines.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
        tx.commit();
    } catch (const db::DbError& e) {
        // Two clients may both pass the check above: the database keeps one unposted receipt
        // (a unique index) and refuses the other's, whose stamp went with its transaction.
        if (!e.isUniqueViolation() || OpenDocument() == 0)
            throw;
        dm_.ShowMsg(section, QStringLiteral("MSG02"));
        LoadOpen();
        return Generated::Refused;
    }
    load(header.value(0, QStringLiteral("ID")));
    dm_.ShowMsg(section, QStringLiteral("MSG08"));
    return Generated::Done;
}

// Fills the two empty sets from the request's item row and its component balances and stores
// nothing itself; Generate applies them. It must run inside Generate's transaction because it
// draws the document code.
bool WipReturnReceipt::Build(int requestId, const QVariant& requestCode, const QVariant& requestDept, const db::DataSet& item,
                             db::DataSet& header, db::DataSet& lines)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const QString section = QString::fromLatin1(Section);
    // The condition that is never true brings the columns without rows, so the rows appended below
    // are new ones for applyUpdates.
    header.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    // Taken inside the receipt's transaction (nothing is asked in it): a refusal rolls the code
    // back with the rest, a missing rule fails the transaction.
    const QString docCode = DocCodeInPosting(dm_, 6014);
    const QDateTime today(dm_.TodayDateOnly(), QTime(0, 0));
    const int h = header.appendRow();
    SetCell(header, h, "ID", docId);
    SetCell(header, h, "INV_DOC_CODE", docCode);
    SetCell(header, h, "Transaction_type", QStringLiteral("I"));
    SetCell(header, h, "OPERATE_TYPE", QStringLiteral("WIBK"));
    SetCell(header, h, "DOC_CREATED_DATE", today);
    SetCell(header, h, "CREATION_DATE", today);
    SetCell(header, h, "CREATED_BY", gp.GetUserID());
    SetCell(header, h, "SOURCE_HEADER_ID", requestId);
    SetCell(header, h, "OPERATE_DOC_NAME", dm_.GetMsg(section, QStringLiteral("MSG06")));
    SetCell(header, h, "OPERATE_DOC_CODE", requestCode);
    SetCell(header, h, "Request_Dept", requestDept);
    SetCell(header, h, "CUR_STATE", QStringLiteral("NEW"));
    // The work order's id goes into two header fields: this one and SC_INV_ITEM_ID, from which
    // Post takes it to record the returned quantities.
    SetCell(header, h, "WipOutDocID", item.value(0, QStringLiteral("WIP_ID")));
    SetCell(header, h, "WipOutDocCode", item.value(0, QStringLiteral("WIP_code")));
    SetCell(header, h, "PRODUCT_CODE", item.value(0, QStringLiteral("ITEM_CODE")));
    SetCell(header, h, "product_name", item.value(0, QStringLiteral("ITEM_NAME")));
    // Whole units only: 12.7 asked back is stored as 12. The voucher takes this figure as the item
    // quantity of its two closing rows.
    SetCell(header, h, "PAY_TIME_LONG", std::floor(CellNum(item, 0, "QTY_BACK_ASK")));
    // Holds the order line's id here, not a vendor's; WriteReturnVoucher reads it back as the
    // soLineId of its rows.
    SetCell(header, h, "Vendor_id", item.value(0, QStringLiteral("solineid")));
    SetCell(header, h, "SC_INV_ITEM_ID", item.value(0, QStringLiteral("WIP_ID")));
    SetCell(header, h, "SC_INV_ITEM_CODE", item.value(0, QStringLiteral("ITEM_CODE")));
    SetCell(header, h, "SC_INV_ITEM_NAME", item.value(0, QStringLiteral("ITEM_NAME")));
    SetCell(header, h, "VENDOR_CODE", item.value(0, QStringLiteral("dept_code")));
    SetCell(header, h, "vendor_name", item.value(0, QStringLiteral("dept_name")));

    const int decimals = gp.GetSys711901();
    db::Query rows = conn.query(QStringLiteral("SELECT d.ID, d.SoLineID, d.ITEM_ID, d.ITEM_CODE, d.ITEM_NAME, d.UNIT_CODE, d.QTY_NEED, "
                                               "d.QTY_BACK, i.CODE FROM WIP_subitem_back_ITEMS_detail d LEFT JOIN inv_items i ON "
                                               "i.ID = d.ITEM_ID WHERE d.Main_id = ?"),
                                {item.value(0, QStringLiteral("ID"))});
    while (rows.next()) {
        const QString code = rows.value(3).toString().trimmed();
        // With this parameter on, components for which IsOperatorItemType says no are left out. If
        // that removes every line, Build returns false and no receipt is made.
        if (gp.GetSys711085() && !dm_.IsOperatorItemType(code))
            continue;
        const int lineId = dm_.GetNextID(StockDocDetail, QStringLiteral("id"));
        // The balance needed is split into good and scrap. With 2 decimals, a need of 10 and a
        // return of 9.456 give 9.46 good and 0.54 scrap, which add up to 10 again.
        const double need = rows.value(6).toDouble();
        const double good = RoundTo(rows.value(7).toDouble(), decimals);
        QString location;
        double locationQty = 0;
        dm_.SuggestLocations(rows.value(2).toInt(), code, location, locationQty);
        const int r = lines.appendRow();
        SetCell(lines, r, "id", lineId);
        SetCell(lines, r, "doc_ID", docId);
        SetCell(lines, r, "SOURCE_LINE_ID", rows.value(0));
        SetCell(lines, r, "SoLineID", rows.value(1));
        SetCell(lines, r, "ITEM_ID", rows.value(2));
        SetCell(lines, r, "ITEM_CODE", rows.value(3));
        SetCell(lines, r, "ITEM_NAME", rows.value(4));
        SetCell(lines, r, "UNIT_OF_ISSUE", rows.value(5));
        SetCell(lines, r, "SOURCE_LINE_QTY", need);
        SetCell(lines, r, "QTY_NEEDED", need);
        SetCell(lines, r, "Trans_QUANTITY", good);
        // Rounding to 4 places removes the binary remainder of the subtraction. A return above the
        // need gives a negative scrap here, which Submit refuses until the line is corrected.
        SetCell(lines, r, "Trans_QUANTITY2", RoundTo(need - good, 4));
        SetCell(lines, r, "ItemClass", QStringLiteral("1"));
        SetCell(lines, r, "Qty_LotCanUse", good);
        SetCell(lines, r, "WAREHOUSE_AREA_LOCATION_CODE", location.isEmpty() ? QVariant() : QVariant(location));
        SetCell(lines, r, "Trans_Location_QUANTITY", locationQty);
        // The line's own id serves as its lot until SetLocation decides between that and lot "1".
        SetCell(lines, r, "locLotCode", QString::number(lineId));
        SetCell(lines, r, "CREATION_DATE", today);
        SetCell(lines, r, "CREATED_BY", gp.GetUserID());
        // This flag and the next steer the posting: 'Y' here lets the voucher debit the line, and
        // Has_Change_Other 'N' marks it as not yet put to stock.
        SetCell(lines, r, "opState", QStringLiteral("Y"));
        SetCell(lines, r, "Has_Change_Other", QStringLiteral("N"));
        SetCell(lines, r, "NewCostIn", QStringLiteral("Y"));
    }
    return lines.rowCount() > 0;
}

// Writes location, warehouse, area, held quantity and lot together, since the lot depends on what
// the location holds. On a refusal the location is emptied, so a line with a good quantity cannot
// pass CheckReceiptDoc until another one is chosen.
bool WipReturnReceipt::SetLocation(int row, const QString& location)
{
    const QString code = location.trimmed();
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0), w.CODE, a.CODE FROM "
                       "inv_warehouse_LOCATION l LEFT JOIN inv_warehouse w ON w.ID = l.WH_ID LEFT JOIN inv_warehouse_AREA a "
                       "ON a.ID = l.AREA_ID WHERE l.CODE = ?"),
        {code});
    // A blank code counts as not found whatever the query brings.
    const bool found = !code.isEmpty() && q.next();
    const double held = found ? q.value(0).toDouble() : 0;
    // Less than 0.00001 counts as empty: a remainder of 0.000004 is accepted as an empty location,
    // while 0.5 needs the parameter that allows occupied ones.
    if (found && (held < 0.00001 || dm_.GlobalParams().GetSys711001())) {
        SetCell(lines(), row, "WAREHOUSE_AREA_LOCATION_CODE", code);
        SetCell(lines(), row, "WAREHOUSE_CODE", q.value(1));
        SetCell(lines(), row, "WAREHOUSE_AREA_CODE", q.value(2));
        SetCell(lines(), row, "Trans_Location_QUANTITY", held);
        // An empty location starts lot "1"; stock already there joins the line's own lot.
        SetCell(lines(), row, "locLotCode",
                held < 0.00001 ? QStringLiteral("1") : QString::number(lines().value(row, QStringLiteral("id")).toInt()));
        return true;
    }
    // Blank input clears the location silently; an unknown code or an occupied location is
    // reported first.
    if (found || !code.isEmpty())
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG14"));
    SetCell(lines(), row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
    return false;
}

db::DataSet WipReturnReceipt::LocationChoices(int row)
{
    return LocationChoicesFor(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines(), row, "ITEM_CODE"),
                              LocationFallBack::None);
}

WipReturnReceipt::Submitted WipReturnReceipt::Cancel()
{
    if (!HasDocument()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG13"));
        return Submitted::Refused;
    }
    // Drop before Clear: it needs the document and request ids, which Clear resets. If Drop
    // throws, the document is still held and can be cancelled again.
    Drop();
    Clear();
    return Submitted::Dropped;
}

// Deleting and unlocking commit together, so a failure cannot leave the request locked without its
// receipt, nor free while the receipt still stands.
void WipReturnReceipt::Drop()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    DropUnsubmitted(dm_, docId_, QString(), 0);
    dm_.UnlockSourceDoc(WipReturnLock, requestId_);
    tx.commit();
}

// Moves the request from '5' back to '1' with one conditional update. The receipt it looks for may
// be in any state, so a posted receipt blocks the way back as well as an open one.
WipReturnReceipt::SentBack WipReturnReceipt::SendBack(int requestId)
{
    if (requestId <= 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG09"));
        return SentBack::NoRequest;
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The request's row first: a receipt being generated holds it, so the check below runs
    // after that receipt is stored and sees it (a statement's own snapshot would not).
    conn.scalar(QStringLiteral("SELECT CUR_STATE FROM WIP_subitem_back_main WHERE id = ?") + conn.dialect().forUpdate(),
                {requestId});
    // One statement: a receipt generated meanwhile keeps the request approved.
    const int moved = conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = '1' WHERE id = ? AND CUR_STATE = '5' "
                                               "AND NOT EXISTS (SELECT 1 FROM inv_material_transactions_main d WHERE "
                                               "d.Transaction_type = 'I' AND d.OPERATE_TYPE = 'WIBK' AND d.SOURCE_HEADER_ID = ?)"),
                                {requestId, requestId});
    // No row moved means either a receipt exists or the request is no longer in '5'; the count
    // tells the two apart while the request's row is still locked.
    if (moved == 0) {
        const bool hasReceipt =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND "
                                       "OPERATE_TYPE = 'WIBK' AND SOURCE_HEADER_ID = ?"),
                        {requestId})
                .toInt()
            > 0;
        tx.rollback();
        if (hasReceipt) {
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG10"));
            return SentBack::HasReceipt;
        }
        // Gives no message of its own; the window reads the list again, and a request no longer in
        // '5' drops out of it.
        return SentBack::Gone;
    }
    // Raised before the commit, so the requester's work count and the new state take effect
    // together.
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPITMBKASK"));
    tx.commit();
    return SentBack::Done;
}

// The order of the checks matters: Submit deletes the document on -2, so the state must be tested
// first, or a receipt already posted but without lines would reach that branch.
int WipReturnReceipt::CheckReceiptDoc(const db::DataSet& header, const db::DataSet& lines)
{
    if (header.rowCount() == 0 || header.value(0, QStringLiteral("ID")).toInt() == 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG019"));
        return -1;
    }
    if (CellText(header, 0, "CUR_STATE") != QLatin1String("NEW")) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG020"));
        return -1;
    }
    if (lines.rowCount() == 0)
        return -2;
    // A line with good quantity 0 needs no location, because nothing of it goes to stock.
    for (int r = 0; r < lines.rowCount(); ++r)
        if (CellText(lines, r, "Has_Change_Other") == QLatin1String("N") && CellNum(lines, r, "Trans_QUANTITY") > 0
            && CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
            dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG021"));
            return -3;
        }
    // Two components on one location: each such location listed once.
    QStringList clashes;
    // Compares each line with those after it. Components 5, 7 and 9 on location L1 list L1 once,
    // while component 5 twice on L1 is no clash. Lines without a good quantity take no part.
    for (int a = 0; a < lines.rowCount(); ++a) {
        if (CellNum(lines, a, "Trans_QUANTITY") <= 0)
            continue;
        const QString location = CellText(lines, a, "WAREHOUSE_AREA_LOCATION_CODE");
        for (int b = a + 1; b < lines.rowCount(); ++b)
            if (CellNum(lines, b, "Trans_QUANTITY") > 0 && CellText(lines, b, "WAREHOUSE_AREA_LOCATION_CODE") == location
                && lines.value(a, QStringLiteral("ITEM_ID")).toInt() != lines.value(b, QStringLiteral("ITEM_ID")).toInt()
                && !clashes.contains(location))
                clashes << location;
    }
    if (!clashes.isEmpty()) {
        // The locations come first, each after a comma, as in ",L1,L2" followed by the message
        // text.
        dm_.Op().showMessage(QLatin1Char(',') + clashes.join(QLatin1Char(','))
                                 + dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG023")),
                             TdmUpdata::ProgramTitle());
        return -1;
    }
    return 0;
}

// Refusals before Post leave the document held and editable. Done and Dropped clear it, and Failed
// keeps it for another try.
WipReturnReceipt::Submitted WipReturnReceipt::Submit()
{
    const QString section = QString::fromLatin1(Section);
    if (!HasDocument()) {
        dm_.ShowMsg(section, QStringLiteral("MSG11"));
        return Submitted::Refused;
    }
    if (CellText(header(), 0, "CUR_STATE") != QLatin1String("NEW")) {
        dm_.ShowMsg(section, QStringLiteral("MSG12"));
        return Submitted::Refused;
    }
    for (int r = 0; r < lines().rowCount(); ++r) {
        const double good = CellNum(lines(), r, "Trans_QUANTITY");
        const double scrap = CellNum(lines(), r, "Trans_QUANTITY2");
        const double need = CellNum(lines(), r, "QTY_NEEDED");
        // Tested apart from the sums below, which a negative value could slip through: for a need
        // of 10, good -1 and scrap 11 add up to exactly 10.
        if (good < 0 || scrap < 0) {
            dm_.Op().showMessage(CellText(lines(), r, "ITEM_CODE") + QStringLiteral(": 退库数量不能小于0！"), TdmUpdata::ProgramTitle());
            return Submitted::Refused;
        }
        // Compared in millionths, so that 9.95 against 10 - 0.1 is not lost to binary noise.
        if (StockVoucher::Millionths(good) > StockVoucher::Millionths(need)
            || StockVoucher::Millionths(good + scrap) < StockVoucher::Millionths(need - 0.1)) {
            dm_.Op().showMessage(QStringLiteral("退库数据不准确，入库数量不应大于要求退库量，入库量+实际报废量不应小于退库量，请修改后再提交"),
                                 TdmUpdata::ProgramTitle());
            return Submitted::Refused;
        }
    }
    // The check and the posting work on copies: a refusal or a rollback leaves the document
    // on screen as it was, so that a retry posts every line again.
    db::DataSet header = this->header(), lines = this->lines();
    const int valid = CheckReceiptDoc(header, lines);
    // CheckReceiptDoc has already shown its message for both values.
    if (valid == -1 || valid == -3)
        return Submitted::Refused;
    // With no line left there is nothing to post, so the receipt is deleted as in Cancel and the
    // request becomes free to generate again.
    if (valid == -2) {
        Drop();
        Clear();
        return Submitted::Dropped;
    }
    QString failure;
    if (!Post(header, lines, failure)) {
        if (!failure.isEmpty())
            dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Submitted::Failed;
    }
    // Comes after Post has committed; cleared sooner, a failed posting would have nothing left on
    // screen to retry.
    Clear();
    dm_.ShowMsg(section, QStringLiteral("MSG15"));
    return Submitted::Done;
}

// Claims the document and the request, records the returned quantities, puts stock in, writes the
// voucher and then stores the new states. Returning false, or a database error, undoes the whole
// sequence; failure carries the text for the user and may be empty.
bool WipReturnReceipt::Post(db::DataSet& header, db::DataSet& lines, QString& failure)
{
    db::Connection& conn = dm_.Data_01();
    const int docId = header.value(0, QStringLiteral("ID")).toInt();
    const int requestId = header.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt();
    const int wipId = header.value(0, QStringLiteral("SC_INV_ITEM_ID")).toInt();
    // The two claiming updates write back the value already there. They serve to lock the rows and
    // to count them: anything but one row each means that the state has moved on.
    db::Transaction tx(conn);
    try {
        // Document and request are claimed first: of two windows posting, the second finds
        // them passed on.
        if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                      {docId})
                != 1
            || conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = '5' WHERE id = ? AND CUR_STATE = '5'"),
                         {requestId})
                   != 1) {
            failure = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG12"));
            return false;
        }
        QString editDept;
        dm_.GetVendorDeptRights(CellText(header, 0, "VENDOR_CODE"), QStringLiteral("FIRM"), editDept);
        // Runs over the lines without good quantity too, because the work order records good plus
        // scrap: 9.46 and 0.54 are recorded as 10, and a fully scrapped component counts as well.
        for (int r = 0; r < lines.rowCount(); ++r)
            dm_.SetWipBackQty(0, wipId, lines.value(r, QStringLiteral("ITEM_ID")).toInt(),
                              CellNum(lines, r, "Trans_QUANTITY") + CellNum(lines, r, "Trans_QUANTITY2"));
        // Selects the lines for PostStockIn and again for the marking loop below. That loop must
        // come after the stock-in, since setting Has_Change_Other to 'Y' makes this test false.
        const auto toStock = [&lines](int r) {
            return CellText(lines, r, "Has_Change_Other") == QLatin1String("N") && CellNum(lines, r, "Trans_QUANTITY") > 0;
        };
        if (!PostStockIn(dm_, lines, failure, toStock))
            return false;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (toStock(r)) {
                SetCell(lines, r, "Line_STATE", QStringLiteral("3"));
                SetCell(lines, r, "Has_Change_Other", QStringLiteral("Y"));
            }
        conn.exec(QStringLiteral("UPDATE WIP_subitem_back_ITEMS SET HAS_CHANGED = 'Y' WHERE Main_id = ?"), {requestId});
        // A receipt without voucher still stands: the voucher can be made by hand.
        WriteReturnVoucher(header, lines);
        // Changes the copy given by Submit. The stored row follows with applyUpdates below, and
        // the document on screen still says 'NEW' if the transaction fails.
        SetCell(header, 0, "CUR_STATE", QStringLiteral("3"));
        SetCell(header, 0, "EditDept", editDept);
        ApplyDocLines(dm_, lines);
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        // Takes the request from '5' to '6', so it leaves the list of requests and a second
        // posting fails on the claim above.
        dm_.SetReturnApproval(requestId, QStringLiteral("5"), QStringLiteral("6"));
        dm_.UnlockSourceDoc(WipReturnLock, requestId);
        tx.commit();
    } catch (const db::DbError& e) {
        // Rolled back before the text is handed over, so Submit shows the error with no
        // transaction open.
        tx.rollback();
        failure = e.message();
        return false;
    }
    return true;
}

// Debits stock for the good quantities and made goods for the over-use, and credits both to goods
// in transit. At price 2, 9.46 good gives a debit of 18.92; a detail sum of 1.5 gives 3.00 of
// over-use, so the credit is 21.92. Post ignores the result, so a false here does not stop the
// receipt.
bool WipReturnReceipt::WriteReturnVoucher(const db::DataSet& header, const db::DataSet& lines)
{
    db::Connection& conn = dm_.Data_01();
    StockVoucher w(dm_, QString::fromLatin1(Section), QStringLiteral("MSG18"));
    if (!w.Begin(QStringLiteral("WIP物料退库结转"), QStringLiteral("13"), header, 0, false))
        return w.Abort();
    const int soLine = header.value(0, QStringLiteral("Vendor_id")).toInt();
    // Sums are kept as whole millionths, 18.92 as 18920000, so that adding many lines gathers no
    // binary error and both sides stay equal.
    qint64 inTransit = 0, overUse = 0;
    const StockVoucher::ItemCosts costs = StockVoucher::CostsOf(dm_, lines);
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = CellText(lines, r, "ITEM_CODE");
        const StockVoucher::ItemCost cost = StockVoucher::CostIn(costs, dm_, code);
        // The over-use of a component is what its balance row shows as used, scrapped and sourced,
        // with missing values taken as 0.
        db::Query detail = conn.query(QStringLiteral("SELECT COALESCE(QTY_USED_IN_WIP, 0) + COALESCE(QTY_SCRAP, 0) + "
                                                     "COALESCE(QTY_SOURCE, 0) FROM WIP_subitem_back_ITEMS_detail WHERE ID = ?"),
                                      {lines.value(r, QStringLiteral("SOURCE_LINE_ID"))});
        const bool found = detail.next();
        const double good = CellNum(lines, r, "Trans_QUANTITY");
        const bool debit = CellText(lines, r, "opState") == QLatin1String("Y") && good != 0;
        // A price is needed as soon as the line adds to either sum; one such component without a
        // price gives up the whole voucher, not just its row.
        if ((found || debit) && cost.price == 0) {
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG17"));
            return w.Abort();
        }
        // Added before the debit test, so a component with nothing good returned still brings its
        // over-use into the closing rows.
        if (found)
            overUse += StockVoucher::Millionths(StockVoucher::Cents(detail.value(0).toDouble() * cost.price));
        if (!debit)
            continue;
        StockVoucher::Row row;
        row.account = StockVoucher::StockAccount(cost.sourceType);
        row.debit = StockVoucher::Cents(good * cost.price);
        row.description = QStringLiteral("WIP退库结转在途物料");
        row.itemCode = code;
        row.itemQty = good;
        row.soLineId = soLine;
        if (!w.Add(row))
            return w.Abort();
        // Sums the debit already rounded to cents, not the raw product; otherwise the closing
        // credit could differ from the rows by a cent.
        inTransit += StockVoucher::Millionths(row.debit);
    }
    // One row object serves for both closing entries: first the debit of the over-use, then the
    // credit of the balancing account with the same department, product and order line.
    StockVoucher::Row close;
    close.deptType = QStringLiteral("3");
    close.deptCode = CellText(header, 0, "VENDOR_CODE");
    close.deptName = CellText(header, 0, "vendor_name");
    close.itemCode = CellText(header, 0, "PRODUCT_CODE");
    close.itemQty = CellNum(header, 0, "PAY_TIME_LONG");
    close.soLineId = soLine;
    close.account = StockVoucher::StockMade;
    close.debit = double(overUse) / 1e6;
    close.description = QStringLiteral("WIP退库，结转超额消耗");
    if (!w.Add(close))
        return w.Abort();
    close.account = WipInTransit;
    // Reset because the row still carries the over-use debit from the first entry.
    close.debit = 0;
    close.credit = double(inTransit + overUse) / 1e6;
    close.description = QStringLiteral("WIP退库，结转在途物料");
    // Apply comes last, after the rows have been accepted; a refusal at either point ends in Abort
    // like the earlier ones.
    if (!w.Add(close) || !w.Apply())
        return w.Abort();
    return true;
}

// The base class's call has no return value, so the outcome shows in the messages and in whether a
// document is still held.
void WipReturnReceipt::submit()
{
    Submit();
}

void WipReturnReceipt::remove()
{
    Cancel();
}

// Asks only whether a document is loaded; its state and quantities are judged in Submit, where a
// refusal can be explained.
bool WipReturnReceipt::isSubmittable() const
{
    return docId_ != 0;
}

} // namespace tarn::inventory
