/*
 * Turns a subcontract line into a stock receipt, posts or drops that receipt, and closes the line
 * and its order when nothing is left to come. Generate checks the line, locks the order, stores a
 * NEW document and loads it. Submit validates copies of the loaded document, lets Post book them
 * in one transaction, and afterwards finishes lines and tries to close the order. The loaded
 * document, scLineId_ and showClosed_ are the state shared between these steps. EndLine closes a
 * line without a receipt, and PurgeOnClose clears away documents left in state NEW.
 */
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/TakenDocCode.h"
#include "purchasing/subcontract/receipt/ScBackFlush.h"
#include "shared/KitStatement.h"
#include "shared/Rounding.h"
#include "shared/ScPending.h"
#include "shared/SubItemKinds.h"
#include "shared/AllocationMove.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLocale>
#include <cmath>
#include <vector>

namespace tarn::purchasing {

namespace {

// One row of a statement by column name; empty when there is none.
QVariantMap ScRow(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    // The names are stored in upper case, so lookups must use upper case too, as CANINRAW for the
    // alias CanInRaw. When two columns share a name the later one replaces the earlier.
    QVariantMap out;
    db::Query q = conn.query(sql, values);
    if (q.next())
        for (int c = 0; c < q.columnCount(); ++c)
            out.insert(q.record().fieldName(c).toUpper(), q.value(c));
    return out;
}

// The open lines of the document's lines of a subcontract line in the given states.
const QString ScStoredLines = QStringLiteral(
    "SELECT COUNT(*) FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'SC' AND d.SOURCE_LINE_ID = ?");

} // namespace

ScReceipt::ScReceipt(TdmUpdata& dm)
    : StockDocData(dm), dm_(dm)
{
    followSource("SOURCE_HEADER_ID", headerId_, WithoutDocument::Zero);
}

ScReceipt::~ScReceipt() = default;

// Builds a derived table of line id and receivable quantity for embedding in a FROM clause. The
// condition must address the line as k; its placeholders stay open and are bound by the caller.
QString ScReceipt::CanReceiveTable(const QString& lineCondition)
{
    return QStringLiteral("(SELECT k.id AS WIP_ID, %1 AS CanIn FROM SC_LINE_ALL k WHERE %2)")
        .arg(IssuedCoverSql(QStringLiteral("COALESCE(k.QUANTITY_COMMITTED, 0)"), QStringLiteral("k.id"), ScMaterialRows("s")),
             lineCondition);
}

// The condition is joined with AND and has to use the aliases of ListSelect: a for the order, b
// for the line, c for the item. Its values are bound by whoever runs the statement.
QString ScReceipt::ListSql(bool showClosed, const QString& condition)
{
    return ListSelect(showClosed, condition) + QStringLiteral(" ORDER BY a.VENDOR_CODE, b.ITEM_CODE, b.id");
}

QString ScReceipt::ListSelect(bool showClosed, const QString& condition)
{
    // With the finished ones shown, orders in state '8' and lines in state '4' join the list.
    // Generate reads its line through this same filter, so a line can be received exactly when the
    // list with that setting would show it.
    const QString headerStates = showClosed ? QStringLiteral("('5', '6', '8')") : QStringLiteral("('5', '6')");
    const QString lineStates = showClosed ? QStringLiteral("('3', '4', 'NEW')") : QStringLiteral("('3', 'NEW')");
    // RowKey orders the rows as vendor, item, line with a fixed-width line number. The cover
    // is aggregated per listed line by its material rows' index (WIP_ID, dept_id).
    QString sql = QStringLiteral(
                      "SELECT COALESCE(a.VENDOR_CODE, '') || '|' || COALESCE(b.ITEM_CODE, '') || '|' || "
                      "CAST(1000000000 + b.id AS VARCHAR(12)) AS RowKey, a.VENDOR_CODE, a.VENDOR_NAME AS VENDOR_name, "
                      "a.PO_CODE, a.VENDOR_ID, a.PAY_TIME_LONG, a.TAXVALUE, b.*, c.NamePy, c.NAME AS ItemName, "
                      "c.SPECIFICATION AS ItemSpec, c.UNIT_OF_ISSUE AS ItemUnit, COALESCE(%3, 0) AS CanInRaw "
                      "FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.id JOIN inv_items c ON c.ID = b.ITEM_ID "
                      "WHERE a.STATUS_CODE IN %1 AND b.CUR_STATE IN %2")
                      .arg(headerStates, lineStates,
                           IssuedCoverSql(QStringLiteral("COALESCE(b.QUANTITY_COMMITTED, 0)"), QStringLiteral("b.id"),
                                          ScMaterialRows("s")));
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    return sql;
}

double ScReceipt::CanReceive(int scLineId)
{
    const QVariant raw = dm_.Data_01().scalar(
        QStringLiteral("SELECT cq.CanIn FROM %1 cq").arg(CanReceiveTable(QStringLiteral("k.id = ?"))), {scLineId});
    // Rounded to the same number of decimals as in Generate, so the cap checked in Post and the
    // quantity proposed there are comparable. A null answer counts as 0.
    return RoundTo(raw.toDouble(), CanReceiveDecimals(dm_.GlobalParams().GetSys711060()));
}

QString ScReceipt::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

void ScReceipt::ShowMsg(const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// Lists the receipts in state NEW that contain the current subcontract line, lowest ID first.
// DISTINCT keeps a document with several rows of that line from appearing twice.
QVariantList ScReceipt::documentKeys()
{
    QVariantList keys;
    if (scLineId_ == 0)
        return keys;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT m.ID FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail d "
                       "ON d.doc_ID = m.ID WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'SC' AND m.CUR_STATE = 'NEW' "
                       "AND d.SOURCE_LINE_ID = ? ORDER BY m.ID"),
        {scLineId_});
    while (q.next())
        keys << q.value(0);
    return keys;
}

// The outcome is dropped here; code that has to tell Refused, Dropped, Failed and Done apart calls
// Submit itself.
void ScReceipt::submit()
{
    Submit();
}

void ScReceipt::remove()
{
    Cancel();
}

bool ScReceipt::isSubmittable() const
{
    // Says no more than that a document is loaded. Whether it is still NEW is tested in Submit,
    // against the database as well.
    return docId_ != 0;
}

bool ScReceipt::HasStoredNew(int scLineId)
{
    // ScStoredLines ends inside its WHERE clause, so a further condition can be appended. Used
    // bare, as in Generate, it counts receipt lines in whatever state.
    return dm_.Data_01().scalar(ScStoredLines + QStringLiteral(" AND m.CUR_STATE = 'NEW'"), {scLineId}).toInt() > 0;
}

void ScReceipt::load(const QVariant& key)
{
    // A document read is judged as one generated without the finished lines shown.
    showClosed_ = false;
    StockDocData::load(key);
}

void ScReceipt::clear()
{
    // Drops the document but keeps scLineId_, so documentKeys can still answer for the line. Clear
    // forgets the line as well.
    StockDocData::clear();
    showClosed_ = false;
}

void ScReceipt::Clear()
{
    clear();
    scLineId_ = 0;
}

void ScReceipt::LoadStored(int scLineId)
{
    // Has to be set before documentKeys, which reads it. If no NEW receipt is found, Clear resets
    // it to zero.
    scLineId_ = scLineId;
    const QVariantList keys = documentKeys();
    if (keys.isEmpty()) {
        Clear();
        return;
    }
    load(keys.first());
}

// The checks run from cheap refusals over questions to the operator to the order lock, and nothing
// is stored before StoreGenerated. From the lock onward, a refusal also has to release the order.
ScReceipt::Generated ScReceipt::Generate(int scLineId, bool showClosed)
{
    if (scLineId <= 0) {
        ShowMsg("MSG01");
        return Generated::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    // The line is read afresh: gone from the list means someone else handled it.
    const QVariantMap l = ScRow(conn, ListSql(showClosed, QStringLiteral("b.id = ?")), {scLineId});
    if (l.isEmpty()) {
        dm_.Op().showMessage(QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"), TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }
    // Rounded before the zero test, so a trace of cover does not yield a document: at two decimals
    // 0.004 becomes 0 and is refused. The same rounded figure is later proposed as the receipt
    // quantity.
    const double can = RoundTo(l.value(QStringLiteral("CANINRAW")).toDouble(), CanReceiveDecimals(gp.GetSys711060()));
    const int headerId = l.value(QStringLiteral("HEADER_ID")).toInt();
    const int itemId = l.value(QStringLiteral("ITEM_ID")).toInt();
    const QString itemCode = l.value(QStringLiteral("ITEM_CODE")).toString().trimmed();
    const QString scCode = l.value(QStringLiteral("PO_CODE")).toString();
    if (can == 0) {
        dm_.Op().showMessage(QStringLiteral("当前可入库数量为零，可能还没有领料，暂时不能入库！"), TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }
    // State '4' can turn up here only when showClosed is set, because the list statement leaves
    // such lines out otherwise.
    if (l.value(QStringLiteral("CUR_STATE")).toString().trimmed() == QLatin1String("4"))
        dm_.LogOperation(10501, QStringLiteral("入库已结束项目：") + itemCode
                                    + QStringLiteral(",而MRP可能已经补充了需要的数量，导致物料偏多！"));
    // The object holds one document at a time; loading a second would replace the one being worked
    // on.
    if (HasDocument()) {
        ShowMsg("MSG02");
        return Generated::Refused;
    }
    // A receipt of this line still in state NEW is loaded in place of a second one, so the same
    // open quantity is not proposed twice.
    if (HasStoredNew(scLineId)) {
        ShowMsg("MSG03");
        LoadStored(scLineId);
        return Generated::Refused;
    }
    // State NEW was ruled out just above, so what is counted here has already moved on from it.
    // Receiving in several parts is allowed, but the operator has to agree.
    if (conn.scalar(ScStoredLines, {scLineId}).toInt() > 0) {
        if (!dm_.Op().confirm(Msg("MSG04"), TdmUpdata::ProgramTitle()))
            return Generated::Refused;
        ShowMsg("MSG05");
    }
    // Compares what the material rows need with what was allotted, as one total for the line:
    // needs of 100 and 50 against 100 and 20 leave 30 short and raise the question. Without
    // material rows the sums are null, which reads as 0 and asks nothing.
    if (gp.GetSys712035()) {
        const double short_ = conn.scalar(QStringLiteral("SELECT SUM(COALESCE(NEED_QTY, 0)) - SUM(COALESCE(QTY_ALLOTED, 0)) "
                                                         "FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ")
                                              + ScMaterialRows(),
                                          {scLineId})
                                  .toDouble();
        if (short_ > 0.0001 && !dm_.Op().confirm(Msg("MSG21"), TdmUpdata::ProgramTitle()))
            return Generated::Refused;
    }
    if (gp.GetSys711095() || gp.GetSys711085()) {
        QString names;
        if (!dm_.CheckItemOperator(itemCode, names)) {
            dm_.Op().showMessage(QStringLiteral("此物料的操作员已设置为：") + names, TdmUpdata::ProgramTitle());
            return Generated::Refused;
        }
    }
    const double committed = l.value(QStringLiteral("QUANTITY_COMMITTED")).toDouble();
    // Received above accepted means goods came in that were not accepted yet: 50 received and 30
    // accepted leave 20. Together with an inspection request in state NEW this blocks a further
    // receipt while the parameter is on.
    const double received = l.value(QStringLiteral("QTY_RECEIVED")).toDouble();
    if (received > l.value(QStringLiteral("QTY_ACCEPT")).toDouble() && gp.GetSys711030On()
        && dm_.CountInboundChecks(scLineId, itemId, QStringLiteral("SC"), QStringLiteral("NEW")) > 0) {
        dm_.Op().showMessage(QStringLiteral("此物料可能正在检验，暂时不能入库"), TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }
    if (gp.GetSys711080() && can == 0) {
        dm_.Op().showMessage(QStringLiteral("当前可齐套数量为0，不能入库"), TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }
    // The open share below divides by the ordered quantity.
    if (committed <= 0) {
        ShowMsg("MSG22");
        return Generated::Refused;
    }
    // The lock covers the whole order, not just this line. It comes after the questions, so an
    // operator who answers no leaves no lock behind; Submit releases it once the receipt is
    // posted.
    if (!dm_.LockSourceDoc(QStringLiteral("SC"), headerId)) {
        dm_.Op().showMessage(QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此外协单！"),
                             TdmUpdata::ProgramTitle());
        return Generated::Refused;
    }

    // A condition that matches nothing loads the column layout without rows, and the new rows are
    // then appended to it.
    db::DataSet header, lines;
    header.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    // A refusal below stores no document and gives the code back.
    TakenDocCode code(dm_, 57, StockDocMain);
    if (!code.ok()) {
        dm_.UnlockSourceDoc(QStringLiteral("SC"), headerId);
        return Generated::Refused;
    }
    code.OwnKey(docId);
    const int h = header.appendRow();
    SetCell(header, h, "ID", docId);
    SetCell(header, h, "INV_DOC_CODE", code.code());
    // A null QTime beside a valid date gives midnight, so both date columns hold the bare day.
    SetCell(header, h, "DOC_CREATED_DATE", QDateTime(dm_.TodayDateOnly(), QTime()));
    SetCell(header, h, "CREATION_DATE", QDateTime(dm_.TodayDateOnly(), QTime()));
    SetCell(header, h, "CREATED_BY", gp.GetUserID());
    SetCell(header, h, "Transaction_type", QStringLiteral("I"));
    SetCell(header, h, "OPERATE_TYPE", QStringLiteral("SC"));
    SetCell(header, h, "SOURCE_HEADER_ID", headerId);
    SetCell(header, h, "OPERATE_DOC_NAME", Msg("MSG06"));
    SetCell(header, h, "OPERATE_DOC_CODE", scCode);
    SetCell(header, h, "Request_Dept", QStringLiteral("MRP_PLAN"));
    SetCell(header, h, "Vendor_id", l.value(QStringLiteral("VENDOR_ID")));
    SetCell(header, h, "VENDOR_CODE", l.value(QStringLiteral("VENDOR_CODE")));
    SetCell(header, h, "vendor_name", l.value(QStringLiteral("VENDOR_NAME")));
    SetCell(header, h, "PAY_TIME_LONG", l.value(QStringLiteral("PAY_TIME_LONG")));
    SetCell(header, h, "CUR_STATE", QStringLiteral("NEW"));

    // The share of the order still to come: 200 ordered and 150 received give 25 percent.
    const double openPercent = (committed - received) / committed * 100;
    const bool typeOk = gp.GetSys711085() ? dm_.IsOperatorItemType(itemCode) : true;
    // A positive cover is enough by itself. The open share, measured against the line's tolerance,
    // and the item type matter only when the cover is not positive.
    if (can > 0 || (openPercent >= l.value(QStringLiteral("QTY_RCV_TOLERANCE")).toDouble() && typeOk)) {
        const QVariantMap item = ScRow(conn,
                                       QStringLiteral("SELECT CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, ITEM_BaoZhiQi "
                                                      "FROM inv_items WHERE ID = ?"),
                                       {itemId});
        // An item that no longer exists adds no row, so the function goes on to the exit for an
        // empty document, which also unlocks the order.
        if (item.isEmpty()) {
            dm_.ShowMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG30"));
        } else {
            QString location;
            double locationQty = 0;
            dm_.SuggestLocations(itemId, itemCode, location, locationQty);
            const int id = dm_.GetNextID(StockDocDetail, QStringLiteral("id"));
            const double rest = committed - received;
            const int r = lines.appendRow();
            SetCell(lines, r, "id", id);
            SetCell(lines, r, "doc_ID", docId);
            SetCell(lines, r, "SOURCE_LINE_ID", scLineId);
            // Two similar names cross here: SOURCE_LINE_ID of the receipt is the subcontract line,
            // while SoLineID takes the SOURCE_LINE_ID of that subcontract line. Post hands both to
            // the back-flush as a pair.
            SetCell(lines, r, "SoLineID", l.value(QStringLiteral("SOURCE_LINE_ID")));
            SetCell(lines, r, "ITEM_ID", itemId);
            SetCell(lines, r, "ITEM_CODE", item.value(QStringLiteral("CODE")));
            SetCell(lines, r, "ITEM_NAME", item.value(QStringLiteral("NAME")));
            SetCell(lines, r, "SPECIFICATION", item.value(QStringLiteral("SPECIFICATION")));
            SetCell(lines, r, "MAP_NO", item.value(QStringLiteral("MAP_NO")));
            SetCell(lines, r, "UNIT_OF_ISSUE", item.value(QStringLiteral("UNIT_OF_ISSUE")));
            SetCell(lines, r, "MRP_PLAN_CODE", QString(QStringLiteral("I_") + scCode));
            // The larger of open quantity and cover. With 100 ordered and 40 received, 60 are
            // open: a cover of 50 gives 60, a cover of 75 gives 75. Post uses this column as one
            // of its two upper limits.
            SetCell(lines, r, "QTY_NEEDED", can <= rest ? rest : can);
            SetCell(lines, r, "Trans_QUANTITY", can);
            // Stored unposted: the lot holds nothing until the posting puts the goods on the shelf.
            SetCell(lines, r, "Qty_LotCanUse", 0.0);
            SetCell(lines, r, "QTY_INV_AFFIRM", can);
            SetCell(lines, r, "ItemClass", QStringLiteral("1"));
            SetCell(lines, r, "SOURCE_LINE_QTY", committed);
            // The order price is raised by the tax percentage: 10 at a TAXVALUE of 13 is stored as
            // 11.3.
            SetCell(lines, r, "Price_of_Unit",
                  l.value(QStringLiteral("UNIT_PRICE")).toDouble() * (1 + l.value(QStringLiteral("TAXVALUE")).toDouble() / 100));
            SetCell(lines, r, "Price_Of_Unit_INV", l.value(QStringLiteral("VEN_UNIT_PRICE")));
            SetCell(lines, r, "Price_Of_Unit_INV_Notax", l.value(QStringLiteral("VEN_UNIT_PRICE_NOTAX")));
            SetCell(lines, r, "ITEM_VERTION", l.value(QStringLiteral("ITEM_REVISION")));
            SetCell(lines, r, "EngComment", l.value(QStringLiteral("ENGCOMMENT")));
            SetCell(lines, r, "CREATION_DATE", dm_.Today());
            SetCell(lines, r, "CREATED_BY", gp.GetUserID());
            SetCell(lines, r, "opState", QStringLiteral("Y"));
            // Marks the line as not yet booked. Post takes lines with 'N' and sets 'Y' once it has
            // booked them.
            SetCell(lines, r, "Has_Change_Other", QStringLiteral("N"));
            PoReceipt::FillLocation(dm_, lines, r, location, false);
            PoReceipt::FillLocation(dm_, lines, r, location, true);
            SetCell(lines, r, "Trans_Location_QUANTITY", locationQty);
            // Without the parameter the line's own id serves as lot code, which needs no further
            // number.
            SetCell(lines, r, "locLotCode", gp.GetSys711101() ? dm_.NextDocCode(7101) : QString::number(id));
            if (gp.GetSys711065On()) {
                // The item's own number of days wins when positive, otherwise the parameter's
                // value applies. Fractions are cut off, so 30.5 counts as 30 days from today.
                const double shelf = item.value(QStringLiteral("ITEM_BAOZHIQI")).toDouble();
                const int days = shelf > 0 ? int(shelf) : gp.GetSys711065Value();
                SetCell(lines, r, "DateCanbeUsedTo", QDateTime(dm_.TodayDateOnly().addDays(days), QTime()));
            }
        }
    }
    // Nothing was stored up to here, so releasing the order is the remaining cleanup; the document
    // code goes back because Stored is not called on this path.
    if (lines.rowCount() == 0) {
        ShowMsg("MSG16");
        dm_.UnlockSourceDoc(QStringLiteral("SC"), headerId);
        return Generated::NoLines;
    }
    StoreGenerated(dm_, header, lines, QStringLiteral("SC"), headerId);
    // Tells the guard that the code is in use now; without it the code of a stored document would
    // be given back on return.
    code.Stored();
    scLineId_ = scLineId;
    load(docId);
    // Must follow load, which resets the flag to false. Post reads it to decide whether finished
    // lines and orders may still take the goods.
    showClosed_ = showClosed;
    ShowMsg("MSG07");
    return Generated::Done;
}

bool ScReceipt::SetLocation(int row, const QString& location)
{
    return PoReceipt::PlaceLine(dm_, lines(), row, location);
}

db::DataSet ScReceipt::LocationChoices(int row)
{
    return LocationChoicesFor(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines(), row, "ITEM_CODE"));
}

ScReceipt::Barcode ScReceipt::AddBarcode(int row, const QString& code)
{
    return PoReceipt::AddLineBarcode(dm_, lines(), row, code, dm_.GlobalParams().GetSys711025());
}

void ScReceipt::DeleteBarcode(int row, const QString& code)
{
    // Bound to the id of the receipt line, so the same barcode on another line stays.
    dm_.Data_01().exec(QStringLiteral("DELETE FROM INV_IN_BARCODE WHERE InDocLineID = ? AND barCODE = ?"),
                       {lines().value(row, QStringLiteral("id")).toInt(), code});
}

QStringList ScReceipt::Barcodes(int row)
{
    return PoReceipt::LineBarcodes(dm_, lines().value(row, QStringLiteral("id")).toInt());
}

// Has no posting path of its own: the quantities of the loaded lines become zero and the document
// runs through Submit, where the answer -2 of the validation drops it.
ScReceipt::Submitted ScReceipt::Cancel()
{
    for (int r = 0; r < lines().rowCount(); ++r)
        SetCell(lines(), r, "Trans_QUANTITY", 0.0);
    return Submit();
}

// Refused and Failed after the state check leave the document loaded, so the operator can correct
// it and submit again. Dropped and Done clear it.
ScReceipt::Submitted ScReceipt::Submit()
{
    if (!HasDocument())
        return Submitted::Refused;
    db::Connection& conn = dm_.Data_01();
    // The loaded state may be stale, so the stored one is read as well. If either is not NEW,
    // someone has already handled the receipt and the loaded copy is discarded.
    const QString stored =
        conn.scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {docId_}).toString();
    if (CellText(header(), 0, "CUR_STATE") != QLatin1String("NEW") || stored != QLatin1String("NEW")) {
        dm_.ShowMsg(QString::fromLatin1(PoReceipt::Section), QStringLiteral("MSG11"));
        Clear();
        return Submitted::Refused;
    }
    if (CellText(header(), 0, "PlanPrtCode_cst").isEmpty()) {
        ShowMsg("MSG17");
        return Submitted::Refused;
    }
    QString depts;
    // Fills depts for the vendor. Post stores it as EditDept and uses it to choose whose work
    // counter goes up.
    dm_.GetVendorDeptRights(CellText(header(), 0, "VENDOR_CODE"), QStringLiteral("FIRM"), depts);

    // Validation works on copies: a refusal leaves the document as it was.
    db::DataSet header = this->header(), lines = this->lines();
    // The line ids are noted before the validation, which works on the copy and may take rows out
    // of it. The difference tells later which barcodes have lost their line.
    QList<int> before;
    for (int r = 0; r < lines.rowCount(); ++r)
        before << lines.value(r, QStringLiteral("id")).toInt();
    int headerRow = 0;
    // The answers -1 and -3 stop with the document untouched, and -2 removes the stored document.
    // Any other value goes on to the posting.
    const int valid = dm_.ValidateStockDoc(header, headerRow, lines);
    if (valid == -1 || valid == -3)
        return Submitted::Refused;
    if (valid == -2) {
        DropUnsubmitted(dm_, docId_, QStringLiteral("SC"), headerId_, before);
        Clear();
        return Submitted::Dropped;
    }
    // Asked before Post opens its transaction, so no rows are held while the operator thinks.
    if (!dm_.Op().confirm(QStringLiteral("入库数量确认正确？，提交后将不能修改！数量正确吗？"), TdmUpdata::ProgramTitle()))
        return Submitted::Refused;

    QString failure;
    bool posted = false;
    // A DbError thrown inside Post leaves its transaction uncommitted and posted false, so it ends
    // in the same failure branch as a refusal with a text.
    try {
        posted = Post(header, lines, depts, failure);
    } catch (const db::DbError& e) {
        failure = e.message();
    }
    // Fetched without the parameter test that Post makes, so Discard or Flush also reaches an
    // implementation this receipt did not use.
    ScBackFlush* backFlush = RegisteredScBackFlush();
    if (!posted) {
        if (backFlush)
            backFlush->Discard();
        dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Submitted::Failed;
    }
    // Barcodes of lines that the validation removed are deleted after the commit. Done earlier, a
    // failed posting would leave the loaded document without them.
    QList<int> kept;
    for (int r = 0; r < lines.rowCount(); ++r)
        kept << lines.value(r, QStringLiteral("id")).toInt();
    for (int id : before)
        if (!kept.contains(id))
            dm_.DeleteLineBarcodes(id);
    // Clear drops the document these values belong to, while closing, unlocking and logging still
    // need them.
    const int headerId = headerId_;
    const QString code = CellText(header, 0, "OPERATE_DOC_CODE");
    Clear();
    // What the back-flush gathered is told now that the posting stands.
    if (backFlush)
        backFlush->Flush();
    // Runs before CloseScIfDone, which refuses as long as a line of the order is in state NEW or
    // '3'.
    FinishAcceptedLines();
    CloseScIfDone(headerId);
    dm_.UnlockSourceDoc(QStringLiteral("SC"), headerId);
    dm_.LogOperation(10501, Msg("MSG08") + code);
    return Submitted::Done;
}

// Works in one transaction and returns false with failure filled, or throws. Both leave before the
// commit, so partial bookings are rolled back. Rows are taken in a fixed sequence: the receipt,
// the order, what LockAhead reaches, then the lines.
bool ScReceipt::Post(db::DataSet& header, db::DataSet& lines, const QString& depts, QString& failure)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const int headerId = header.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt();
    const int vendorId = header.value(0, QStringLiteral("Vendor_id")).toInt();
    bool anyInspection = false;
    db::Transaction tx(conn);
    // The receipt is claimed first: of two windows submitting it, the second posts nothing.
    if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                  {header.value(0, QStringLiteral("ID"))})
        != 1) {
        failure = dm_.GetMsg(QString::fromLatin1(PoReceipt::Section), QStringLiteral("MSG11"));
        return false;
    }
    // Holds the row numbers to post: not booked yet and at least 0.01. A quantity of 0.005 books
    // nothing, though its line is still written by ApplyDocLines.
    QList<int> rows;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (CellText(lines, r, "Has_Change_Other") == QLatin1String("N") && CellNum(lines, r, "Trans_QUANTITY") >= 0.01)
            rows << r;
    // The order and its lines are held (orders before lines) and must still be as the list the
    // receipt came from showed them: one generated on an open line that was finished or closed
    // meanwhile (by the pass of its last inspection, or its end) posts nothing onto it. Only a
    // receipt generated with the finished lines shown goes onto a line '4' of an order '8'.
    const QString takenHere = QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单");
    // Setting the state to itself changes nothing but locks the row until the transaction ends,
    // and the affected count shows whether the state still allows a receipt. COALESCE is needed
    // because a null state would fail NOT IN.
    if (conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = STATUS_CODE WHERE id = ? AND COALESCE(STATUS_CODE, '') "
                                 "NOT IN %1")
                      .arg(showClosed_ ? QStringLiteral("('11', '12')") : QStringLiteral("('8', '11', '12')")),
                  {headerId})
        != 1) {
        failure = takenHere;
        return false;
    }
    // What the back-flush can reach is held before the lines (orders, then lines, then items).
    ScBackFlush* const backFlush = gp.GetSys7121() ? RegisteredScBackFlush() : nullptr;
    if (backFlush) {
        QList<std::pair<int, int>> received;
        for (int r : rows)
            received.append({lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt(),
                             lines.value(r, QStringLiteral("SoLineID")).toInt()});
        // Gets the lines before the loop below updates them one by one. Called after that loop, it
        // would wait for work orders while already holding lines.
        backFlush->LockAhead(received);
    }
    // Checks first, on the material as issued.
    for (int r : rows) {
        const int scLine = lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
        // The same lock by self-assignment as for the order, here also requiring that the line
        // belongs to it. A null state counts as NEW.
        if (conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = CUR_STATE WHERE id = ? AND HEADER_ID = ? AND "
                                     "COALESCE(CUR_STATE, 'NEW') NOT IN %1")
                          .arg(showClosed_ ? QStringLiteral("('5')") : QStringLiteral("('4', '5')")),
                      {scLine, headerId})
            != 1) {
            failure = takenHere;
            return false;
        }
        if (gp.GetSys711080()) {
            // The lower of the present cover and the needed quantity: with a cover of 80 and 60
            // needed the cap is 60, so 61 is refused. The small margin absorbs floating-point
            // noise, so 60.00000005 passes.
            const double cap = std::min(CanReceive(scLine), CellNum(lines, r, "QTY_NEEDED"));
            if (CellNum(lines, r, "Trans_QUANTITY") > cap + 0.0000001) {
                failure = Msg("MSG18") + ShortestNumber(cap) + Msg("MSG19");
                return false;
            }
        }
    }
    // Missing components are taken before this receipt books its own use of the material.
    if (backFlush) {
        for (int r : rows)
            backFlush->ConsumeSubItems(-9, lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt(),
                                        lines.value(r, QStringLiteral("SoLineID")).toInt(), CellNum(lines, r, "Trans_QUANTITY"),
                                        true);
        // A refusal arrives here as a DbError, which Submit catches; the back-flush and the claim
        // on the receipt are then rolled back together.
        backFlush->Settle();
    }
    // Which lines inspection takes first: theirs is incoming quantity, not stock.
    std::vector<char> inspected(size_t(lines.rowCount()), 0);
    // The flags are indexed by the line's row number, not by its position in rows, so the
    // callbacks of PostStockIn can look them up directly.
    for (int r : rows) {
        const double q = CellNum(lines, r, "Trans_QUANTITY");
        const int itemId = lines.value(r, QStringLiteral("ITEM_ID")).toInt();
        SetCell(lines, r, "QTY_DEPT_AFFIRM", q);
        SetCell(lines, r, "QTY_FIN_AFFIRM", q);
        SetCell(lines, r, "Price_Of_Unit_DEPT", lines.value(r, QStringLiteral("Price_of_Unit")));
        SetCell(lines, r, "Price_Of_Unit_FIN", lines.value(r, QStringLiteral("Price_of_Unit")));
        SetCell(lines, r, "Price_Of_Unit_DEPT_Notax", lines.value(r, QStringLiteral("Price_Of_Unit_INV_Notax")));
        SetCell(lines, r, "Price_Of_Unit_FIN_Notax", lines.value(r, QStringLiteral("Price_Of_Unit_INV_Notax")));
        // Inspection is asked for by a 'Y' on the item itself or on its entry for this vendor.
        // With the parameter on, the lookup is skipped and the goods go straight to stock.
        if (!gp.GetSys613052())
            inspected[size_t(r)] = conn.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM inv_items WHERE ID = ? AND "
                                                              "TRIM(WareHouse_In_Check) = 'Y') OR EXISTS (SELECT 1 FROM VENDOR_items WHERE "
                                                              "VENDOR_ID = ? AND INV_ITEM_ID = ? AND WareHouse_In_Check = 'Y') "
                                                              "THEN 1 ELSE 0 END"),
                                               {itemId, vendorId, itemId})
                                       .toInt();
    }
    // The callbacks limit the booking to the chosen rows and mark the inspected ones as incoming.
    // On failure the text is already in failure, and returning undoes what was booked before.
    if (!PostStockIn(dm_, lines,
                     failure, {.take = [&](int r) { return rows.contains(r); },
                               .incoming = [&](int r) { return inspected[size_t(r)] != 0; },
                               .incomingKind = QStringLiteral("SC")}))
        return false;
    for (int r : rows) {
        const double q = CellNum(lines, r, "Trans_QUANTITY");
        const int scLine = lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
        const int itemId = lines.value(r, QStringLiteral("ITEM_ID")).toInt();
        // The ordered quantity as copied into the receipt when it was generated, not read again
        // from the order line.
        const double ordered = CellNum(lines, r, "SOURCE_LINE_QTY");
        // Goods without inspection count as received and accepted at once, and the supply of the
        // order is raised by the same quantity.
        if (inspected[size_t(r)] == 0) {
            dm_.AddSupplyReceived(itemId, headerId, scLine, QStringLiteral("SC"), q);
            dm_.AcceptScLine(scLine, q, q);
        } else {
            AddInboundCheckRequest(dm_, header, lines, r,
                                   {.checkType = QStringLiteral("SC"), .codeKind = 73, .mainLineId = scLine, .quantity = q,
                                    .soLineId = lines.value(r, QStringLiteral("SoLineID")), .needQty = ordered});
            // Received, not accepted: the accepted quantity, the supply and the lot (the goods
            // are not on the shelf yet) wait for the result.
            dm_.AcceptScLine(scLine, q, 0);
            // Set after PostStockIn and before ApplyDocLines, so the waiting state and the empty
            // lot are what gets stored.
            SetCell(lines, r, "Line_STATE", QStringLiteral("2"));
            SetCell(lines, r, "Qty_LotCanUse", 0.0);
            anyInspection = true;
        }
        SetCell(lines, r, "Has_Change_Other", QStringLiteral("Y"));
        // Received beyond the ordered quantity (a receipt reaching it exactly leaves the line
        // to the accepted-quantity rule), none of it still in inspection: a failed inspection
        // takes such goods off again and the line must still be open then. An open line
        // ('NEW') gives back with it what its material still held.
        AllocationMove move = AllocationMove::ScLines(dm_, {scLine});
        // With 100 ordered, a total of exactly 100 leaves the state alone and 100.01 makes it '4',
        // unless an inspection is pending. A request added above for this row already counts,
        // being in the same transaction. The receive date is set either way.
        conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET ACT_RECEIVE_DATE = %1, CUR_STATE = CASE WHEN "
                                 "COALESCE(QTY_RECEIVED, 0) >= ? AND NOT %2 THEN '4' ELSE CUR_STATE END WHERE id = ?")
                      .arg(conn.dialect().now(), ScLineAwaitsInspection(QStringLiteral("SC_LINE_ALL.id"))),
                  {ordered + 0.000001, scLine});
        // A refused allocation also undoes the stock and supply bookings of the rows handled
        // before this one.
        if (const QString refusal = move.Settle(); !refusal.isEmpty()) {
            failure = refusal;
            return false;
        }
        // The last argument stays above zero: without an ordered quantity the received one stands
        // in, and rows holds nothing below 0.01.
        dm_.RecalcScItemUse(scLine, q, ordered > 0 ? ordered : q);
    }
    ApplyDocLines(dm_, lines);
    // A single inspected line puts the whole receipt in state '2'; without one it goes to '3'.
    SetCell(header, 0, "CUR_STATE", anyInspection ? QStringLiteral("2") : QStringLiteral("3"));
    // An empty list of departments is stored as null rather than as an empty text.
    SetCell(header, 0, "EditDept", depts.isEmpty() ? QVariant() : QVariant(depts));
    header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
    // One counter goes up per receipt. Inspection comes first, then the departments found for the
    // vendor, and the general menu entry is the fallback.
    if (anyInspection)
        dm_.IncMenuWorkNum(QStringLiteral("INWHCHECK"));
    else if (!depts.trimmed().isEmpty())
        dm_.IncDeptWorkNum(QStringLiteral("POINVINSC"), depts);
    else
        dm_.IncMenuWorkNum(QStringLiteral("POINVINSC"));
    tx.commit();
    return true;
}

void ScReceipt::FinishAcceptedLines()
{
    // Takes no line or order, so the pass is not restricted to the receipt just posted.
    dm_.FinishAcceptedScLines();
}

// Returns true only after a committed change of the order's state. Open lines, an order not in
// state '5' or '6', or a failed costing give false.
bool ScReceipt::CloseScIfDone(int scHeaderId)
{
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE HEADER_ID = ? AND COALESCE(CUR_STATE, 'NEW') IN ('NEW', '3')"),
                    {scHeaderId})
            .toInt()
        > 0)
        return false;
    // Material still at the subcontractor on any line: the order waits for its return.
    const bool materialLeft =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT s.WIP_ID FROM WIP_SubItems_ALL s JOIN SC_LINE_ALL l ON l.id = s.WIP_ID "
                                   "WHERE l.HEADER_ID = ? AND ")
                        + ScMaterialRows("s")
                        + QStringLiteral(" GROUP BY s.WIP_ID HAVING SUM(COALESCE(s.QTY_ALLOTED, 0) "
                                         "+ COALESCE(s.Qty_add, 0) - COALESCE(s.QTY_used, 0)) > 0.000001) x"),
                    {scHeaderId})
            .toInt()
        > 0;
    try {
        db::Transaction tx(conn);
        // Material is summed per line, so a surplus on one is not hidden by another: 100 allotted
        // plus 5 added minus 100 used leaves 5, and the order goes to '11' instead of '8'.
        if (materialLeft) {
            if (conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '11' WHERE id = ? AND STATUS_CODE IN ('5', '6')"),
                          {scHeaderId})
                != 1)
                return false;
            dm_.IncMenuWorkNum(QStringLiteral("POSTOPSC"));
        } else {
            // The state condition makes the change happen once. If another window closed the order
            // meanwhile, no row matches and the costing is not run a second time.
            if (conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '8' WHERE id = ? AND STATUS_CODE IN ('5', '6')"),
                          {scHeaderId})
                != 1)
                return false;
            conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET NewCostIn = 'Y' WHERE HEADER_ID = ?"), {scHeaderId});
            // Throwing undoes the state '8' and the NewCostIn marks together. When called from
            // Submit the receipt itself stays posted, because it was committed before.
            if (!dm_.CostScReceipt(scHeaderId))
                throw db::DbError(QStringLiteral("the receipt costing of subcontract order %1 failed; the order stays open")
                                      .arg(scHeaderId));
        }
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

// Gives up the quantity still to come on a line. The receipts already posted stay as they are, and
// the order may close as a result.
bool ScReceipt::EndLine(int scLineId)
{
    if (scLineId <= 0) {
        ShowMsg("MSG13");
        return false;
    }
    // A receipt in state NEW would still bring goods onto the line, so it is loaded for the
    // operator to finish or cancel first.
    if (HasStoredNew(scLineId)) {
        ShowMsg("MSG14");
        LoadStored(scLineId);
        return false;
    }
    if (!dm_.Op().confirm(Msg("MSG15"), TdmUpdata::ProgramTitle()))
        return false;
    db::Connection& conn = dm_.Data_01();
    const QVariantMap l = ScRow(conn,
                                QStringLiteral("SELECT l.HEADER_ID, l.ITEM_CODE, l.QUANTITY, l.QTY_RECEIVED, h.PO_CODE FROM SC_LINE_ALL l "
                                               "JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID WHERE l.id = ?"),
                                {scLineId});
    if (l.isEmpty()) {
        ShowMsg("MSG13");
        return false;
    }
    const QString itemCode = l.value(QStringLiteral("ITEM_CODE")).toString().trimmed();
    const TGlobalParams& gp = dm_.GlobalParams();
    // The same operator restriction as in Generate: whoever may not receive the item may not end
    // its line either.
    if (gp.GetSys711095() || gp.GetSys711085()) {
        QString names;
        if (!dm_.CheckItemOperator(itemCode, names)) {
            dm_.Op().showMessage(QStringLiteral("相关产品设置了特定的出入库操作人员:") + names, TdmUpdata::ProgramTitle());
            return false;
        }
    }
    const int headerId = l.value(QStringLiteral("HEADER_ID")).toInt();
    // Declared outside the block, so the transaction is already rolled back when the error is
    // shown and no locks are held behind an open dialog.
    QString refusal;
    {
        db::Transaction tx(conn);
        // An open line gives back what its material still held, once.
        AllocationMove move = AllocationMove::ScLines(dm_, {scLineId});
        // The supply, the material rows and the line state change in one transaction, and the
        // allocation is settled last. A refusal there keeps the commit from happening, so the line
        // stays as it was.
        dm_.CloseSupplyAtReceived(headerId, scLineId, QStringLiteral("SC"));
        conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE WIP_ID = ? AND ") + ScMaterialRows(),
                  {scLineId});
        conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '4' WHERE id = ?"), {scLineId});
        refusal = move.Settle();
        if (refusal.isEmpty())
            tx.commit();
    }
    if (!refusal.isEmpty()) {
        dm_.Op().showError(refusal, TdmUpdata::ProgramTitle());
        return false; // rolled back
    }
    // Runs after the commit, so the line just set to '4' no longer counts as open when
    // CloseScIfDone looks at the order.
    FinishAcceptedLines();
    CloseScIfDone(headerId);
    // The log names the quantity given up, from the values read before the change: 100 ordered and
    // 70 received give 30.
    dm_.LogOperation(10502, QStringLiteral("在外协入库时结束了:") + l.value(QStringLiteral("PO_CODE")).toString().trimmed()
                                + QStringLiteral("的 ") + itemCode + QStringLiteral(" ")
                                + ShortestNumber(l.value(QStringLiteral("QUANTITY")).toDouble()
                                           - l.value(QStringLiteral("QTY_RECEIVED")).toDouble())
                                + QStringLiteral(" 的入库"));
    return true;
}

// Works on the database alone and needs no loaded receipt. An order locked at 10:00 still protects
// its receipt at 10:59 and no longer at 11:00; one without a lock time does not protect it at all.
void ScReceipt::PurgeOnClose(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    // Unfinished receipts whose order is no longer locked: nobody is working on them. One that
    // another operator still has open stays.
    const QString abandoned =
        QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m WHERE m.Transaction_type = 'I' AND "
                       "m.OPERATE_TYPE = 'SC' AND m.CUR_STATE = 'NEW' AND NOT EXISTS (SELECT 1 FROM SC_HEADERS_ALL p "
                       "WHERE p.id = m.SOURCE_HEADER_ID AND p.InvDocTime IS NOT NULL AND %1 < 60)")
            .arg(conn.dialect().diffMinutes(QStringLiteral("p.InvDocTime"), conn.dialect().now()));
    db::Transaction tx(conn);
    // Barcodes are found through their detail rows, so they must be deleted before those rows are.
    conn.exec(QStringLiteral("DELETE FROM INV_IN_BARCODE WHERE InDocLineID IN (SELECT d.id FROM inv_material_transactions_Detail d "
                             "WHERE d.doc_ID IN (%1))")
                  .arg(abandoned));
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID IN (%1)").arg(abandoned));
    // The headers are recognised by having no detail rows left, which is why they come last. A
    // subcontract receipt stored without lines goes in the same step.
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'SC' AND "
                             "NOT EXISTS (SELECT 1 FROM inv_material_transactions_Detail d WHERE d.doc_ID = "
                             "inv_material_transactions_main.ID)"));
    // An order whose goods came in full and wait in inspection stays open: closed now, its
    // lines would stay open under it, and a failed inspection sends it back to receiving. The
    // pass of its last request closes it with its lines (CloseScIfReceived).
    tx.commit();
}

} // namespace tarn::purchasing
