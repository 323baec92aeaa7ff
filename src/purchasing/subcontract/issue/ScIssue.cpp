/*
 * Issues stock to subcontractors for the open lines of firmed orders. Generate turns a line's open
 * material rows into an unsubmitted stock-out document, the operator may change lots and
 * quantities on it, and Submit posts it: stock goes down, QTY_ALLOTED goes up, and the line leaves
 * 'NEW' once no material is short. Cancel runs through Submit with zero quantities, and EndLine
 * stops a line without issuing. A lock on the order, pending_ and ownDocs_ span the time between
 * Generate and Submit; Close refuses while pending_ is set and afterwards clears leftovers. The
 * line's row is held before its material rows are changed, so that clients working on one line
 * wait for each other.
 */
#include "purchasing/subcontract/issue/ScIssue.h"
#include "shared/AllocationMove.h"
#include "shared/KitStatement.h"
#include "shared/Rounding.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "purchasing/subcontract/issue/ScVoucher.h"
#include "shared/SubItemKinds.h"
#include "shared/TakenDocCode.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>
#include <cmath>

namespace tarn::purchasing {

namespace {

// The open lines: orders firmed ('5'), lines not yet issued.
const char* const OpenLineWhere = "a.STATUS_CODE = '5' AND b.CUR_STATE = 'NEW'";

} // namespace

// The names a search may use. SearchCondition puts a column name into the SQL text, so it compares
// the request with this list first. The comparison is case-sensitive, which is why 'VENDOR_name'
// is spelled here as in the alias of OpenLinesSelect.
const QStringList& ScIssue::SearchColumns()
{
    static const QStringList columns{QStringLiteral("VENDOR_CODE"), QStringLiteral("VENDOR_name"),
                                     QStringLiteral("PO_CODE"),     QStringLiteral("NamePy"),
                                     QStringLiteral("ITEM_NAME"),   QStringLiteral("MAP_NO"),
                                     QStringLiteral("SPECIFICATION"), QStringLiteral("ITEM_CODE")};
    return columns;
}

ScIssue::ScIssue(TdmUpdata& dm)
    : StockDocData(dm), dm_(dm)
{
    // These are the header columns that Generate fills with the ids of the line and the order;
    // Submit later unlocks the order by orderId_.
    followSource("SOURCE_LINE_ID", lineId_, WithoutDocument::Kept);
    followSource("SOURCE_HEADER_ID", orderId_, WithoutDocument::Kept);
}

QString ScIssue::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void ScIssue::Show(const char* section, const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void ScIssue::Say(const QString& text)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// Describes subcontract materials to the shared kit statement. The fragments depend on one another
// by alias: w is the material row, b the order line and a the order, so renaming one here breaks
// lineScope and openOrders. Rows whose NEED_QTY is zero or null do not take part, as neither
// passes the '<> 0' test.
KitSource ScIssue::KitSourceOf()
{
    KitSource source;
    source.orders = QStringLiteral("JOIN SC_LINE_ALL b ON b.id = w.WIP_ID JOIN SC_HEADERS_ALL a ON a.id = b.HEADER_ID");
    source.quantity = QStringLiteral("b.QUANTITY_COMMITTED");
    source.soLine = QStringLiteral("b.SOURCE_LINE_id");
    source.lineScope = ScMaterialRows("w") + QStringLiteral(" AND w.NEED_QTY <> 0");
    source.openOrders = QString::fromLatin1(OpenLineWhere);
    return source;
}

QString ScIssue::KitSelect(TdmUpdata& dm, const QString& condition)
{
    return KitStatement(dm, KitSourceOf(), condition);
}

QHash<int, double> ScIssue::KitQuantities(TdmUpdata& dm, const QList<int>& ids)
{
    return KitQuantitiesOf(dm, KitSourceOf(), ids);
}

// A line that the kit statement does not return counts as 0, which Generate treats as having no
// kit at all.
double ScIssue::KitQuantity(int lineId)
{
    return KitQuantities(dm_, {lineId}).value(lineId, 0.0);
}

// Ends inside its WHERE clause, so that a further ' AND ...' can be appended directly. The outer
// joins keep a line whose item record or kit row is missing, the latter with CanOutQty 0. The
// COALESCE around both parts of SortKey is needed because one null would make the whole key null.
QString ScIssue::OpenLinesSelect(TdmUpdata& dm)
{
    return QStringLiteral("SELECT a.VENDOR_CODE, a.VENDOR_NAME AS VENDOR_name, a.PO_CODE, a.VENDOR_ID, b.*, c.NamePy, "
                          "COALESCE(k.KIT, 0) AS CanOutQty, COALESCE(a.VENDOR_CODE, '') || '|' || COALESCE(b.ITEM_CODE, '') AS SortKey "
                          "FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.id "
                          "LEFT JOIN inv_items c ON c.ID = b.ITEM_ID LEFT JOIN (")
           + KitSelect(dm) + QStringLiteral(") k ON k.ORDER_ID = b.id WHERE ") + QString::fromLatin1(OpenLineWhere);
}

// Returns the text to append and adds its bound value to the caller's list. A blank search returns
// nothing and binds nothing, so the whole list of open lines appears.
QString ScIssue::SearchCondition(const QString& searchColumn, const QString& text, QVariantList& values)
{
    if (text.trimmed().isEmpty())
        return {};
    // An unknown name falls back to ITEM_CODE, so the text given by the caller never becomes part
    // of the statement unless it is on the list.
    const QString column = SearchColumns().contains(searchColumn) ? searchColumn : QStringLiteral("ITEM_CODE");
    QString qualified;
    // The column is qualified by the table it comes from, since the statement joins several
    // tables. NamePy belongs to the item record, the vendor and order codes to the order, and the
    // remaining ones to the line.
    if (column == QLatin1String("NamePy"))
        qualified = QStringLiteral("c.NamePy");
    else if (column == QLatin1String("VENDOR_name"))
        qualified = QStringLiteral("a.VENDOR_NAME");
    else if (column == QLatin1String("VENDOR_CODE") || column == QLatin1String("PO_CODE"))
        qualified = QStringLiteral("a.") + column;
    else
        qualified = QStringLiteral("b.") + column;
    // The operator's text is a bound value, found literally anywhere in the column.
    QString pattern = text.trimmed();
    // The escape sign itself is doubled first. Done last, it would also double the signs just
    // placed before % and _. The input 50%_a! becomes 50!%!_a!! and so matches exactly those
    // characters.
    pattern.replace(QLatin1String("!"), QLatin1String("!!"))
        .replace(QLatin1String("%"), QLatin1String("!%"))
        .replace(QLatin1String("_"), QLatin1String("!_"));
    values << QString(QStringLiteral("%") + pattern + QStringLiteral("%"));
    return QStringLiteral(" AND %1 LIKE ? ESCAPE '!'").arg(qualified);
}

db::DataSet ScIssue::OpenLines(const QString& searchColumn, const QString& text)
{
    QVariantList values;
    // SearchCondition fills values while the text is put together, so the list is complete before
    // the load. The closing b.id gives lines with the same vendor and item a fixed order.
    const QString sql = OpenLinesSelect(dm_) + SearchCondition(searchColumn, text, values)
                        + QStringLiteral(" ORDER BY a.VENDOR_CODE, b.ITEM_CODE, b.id");
    db::DataSet rows;
    rows.load(dm_.Data_01(), sql, values);
    return rows;
}

// Lists the line's material rows with the stock at hand. Qty_canUse sums positive locations only:
// with 10, -3 and 5 it shows 15, not 12. An item without stock shows 0, and a row without an item
// record is still listed.
db::DataSet ScIssue::Materials(int lineId)
{
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT w.*, i.CODE AS ITEM_CODE, i.NAME AS ITEM_NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, "
                             "COALESCE((SELECT SUM(current_Number) FROM inv_warehouse_LOCATION l WHERE l.ITEM_ID = w.INV_ITEM_ID "
                             "AND l.current_Number > 0), 0) AS Qty_canUse FROM WIP_SubItems_ALL w "
                             "LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.WIP_ID = ? AND ")
                  + ScMaterialRows("w") + QStringLiteral(" ORDER BY w.id"),
              {lineId});
    return rows;
}

// Marks the line '3' when none of its materials is open any more, and returns whether something
// still is. A row is open while NEED_QTY plus Qty_add exceeds QTY_ALLOTED: need 10, addition -2
// and 8 allotted is not open. A line without material rows has nothing open either and is marked.
bool ScIssue::CheckOutstanding(int lineId)
{
    db::Connection& conn = dm_.Data_01();
    const QString open = QStringLiteral("SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ") + ScMaterialRows()
                         + QStringLiteral(" AND COALESCE(NEED_QTY, 0) + COALESCE(Qty_add, 0) > COALESCE(QTY_ALLOTED, 0)");
    db::Transaction tx(conn);
    // The line is held first: a material another client is adding waits to be in, and the mark
    // then sees it; an add after it finds the line issued. Whether a row is open is decided in
    // the marking statement itself.
    HoldOpenLine(lineId);
    AllocationMove move = AllocationMove::ScLines(dm_, {lineId});
    // The line id is bound twice, for the line itself and for the materials in the subquery. The
    // count of changed rows tells whether this call made the mark.
    const bool marked = conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '3' WHERE id = ? AND CUR_STATE = 'NEW' "
                                                 "AND NOT EXISTS (")
                                      + open + QStringLiteral(")"),
                                  {lineId, lineId})
                        == 1;
    // The update can miss for two reasons: a material is open, or the line had already left 'NEW'.
    // The count separates them, so a line closed earlier with nothing open returns false.
    const bool outstanding = !marked && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + open + QStringLiteral(") x"), {lineId})
                                               .toInt()
                                           > 0;
    // A rest below the mark (a need lowered by a negative addition) is given back with it.
    move.SettleOrThrow();
    tx.commit();
    return outstanding;
}

// Removes one material row that has had nothing issued, and releases what it had allocated. The
// order is fixed: find the line, hold it, look for an unsubmitted document, then delete. Each
// refusal rolls back before its message, so no lock is kept while the operator reads it.
bool ScIssue::DeleteMaterial(int materialId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Finds the line that has to be held, and at the same time refuses an id that is gone or is
    // not a subcontract material row.
    const QVariant lineId =
        conn.scalar(QStringLiteral("SELECT WIP_ID FROM WIP_SubItems_ALL WHERE id = ? AND ") + ScMaterialRows(), {materialId});
    if (lineId.isNull()) {
        tx.rollback();
        Show(WipSection, "MSG22");
        return false;
    }
    // The line first: a line another client ended or issued in full has released what its
    // rows allocated, and one being ended waits for that client.
    if (!HoldOpenLine(lineId.toInt())) {
        tx.rollback();
        Say(QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
        return false;
    }
    // A generated document still takes the row's item: its submission would book the issue on
    // no row.
    if (LineHasUnsubmittedIssue(lineId.toInt())) {
        tx.rollback();
        Show(Section, "MSG08");
        return false;
    }
    // Read under the line's hold; the condition is in the statement: a row issued meanwhile stays.
    AllocationMove move = AllocationMove::ScLines(dm_, {lineId.toInt()});
    // A null QTY_ALLOTED counts as nothing issued. Any result other than one deleted row ends with
    // the same message as a row that was not found.
    if (conn.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE id = ? AND ") + ScMaterialRows()
                      + QStringLiteral(" AND COALESCE(QTY_ALLOTED, 0) <= 0"),
                     {materialId})
               != 1) {
        tx.rollback();
        Show(WipSection, "MSG22");
        return false;
    }
    // Settled before the commit, so the deletion and the release of its allocation take effect
    // together; if it throws, the commit is not reached.
    move.SettleOrThrow();
    tx.commit();
    return true;
}

// Creates the document in three stages: checks and questions with nothing locked, then the
// document code and the order lock, then a transaction that picks the lots and stores the document
// under the line's hold. Done means a new document was stored and loaded. Refused is also returned
// when an existing document of the line is loaded instead.
ScIssue::Result ScIssue::Generate(int lineId)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    if (lineId <= 0) {
        Show(Section, "MSG07");
        return Result::Refused;
    }
    db::DataSet line;
    line.load(conn,
              QStringLiteral("SELECT a.id AS ORDER_ID, a.PO_CODE, a.VENDOR_ID, a.VENDOR_CODE, a.VENDOR_NAME, b.id, b.ITEM_ID, "
                             "b.ITEM_CODE, b.ITEM_NAME, b.QUANTITY, b.SOURCE_LINE_id, b.EngComment FROM SC_HEADERS_ALL a "
                             "JOIN SC_LINE_ALL b ON b.HEADER_ID = a.id WHERE b.id = ? AND ")
                  + QString::fromLatin1(OpenLineWhere),
              {lineId});
    if (line.rowCount() == 0) {
        Say(QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
        return Result::Refused;
    }
    const int orderId = line.value(0, QStringLiteral("ORDER_ID")).toInt();
    const QString orderCode = CellText(line, 0, "PO_CODE");
    const QString itemCode = CellText(line, 0, "ITEM_CODE");
    // Read once, before the questions; the same figure is handed to the lot picking and kept in
    // generatedKit_.
    const double kit = KitQuantity(lineId);
    if (dm_.IsSys201040On()) {
        const QString tail = itemCode + QStringLiteral(",外协单ID=") + QString::number(orderId);
        // Two levels of warning, each logged when the operator goes on. For a line of 10, a kit of
        // 0 asks the first question, a kit of 6 asks the second because 4 is missing, and a kit of
        // 9.995 asks nothing because the gap of 0.005 is within the tolerance of 0.01.
        if (kit <= 0) {
            if (!dm_.Op().confirm(QStringLiteral("物料没有齐套，若领用其它产品的零部件，则可能不匹配，也会造成其它产品缺料！继续出库吗？"),
                                  TdmUpdata::ProgramTitle()))
                return Result::Refused;
            dm_.LogOp1(QStringLiteral("没有齐套强制出库，零部件可能不匹配，也会造成其它产品缺料!加工件：") + tail);
        } else if (CellNum(line, 0, "QUANTITY") - kit > 0.01) {
            if (!dm_.Op().confirm(QStringLiteral("生产订单是根据客户定制要求领料的，物料没有完全齐套，此时出库可能产生缺料或呆料！"
                                                 "但因批次补充出库可继续，继续出库吗？"),
                                  TdmUpdata::ProgramTitle()))
                return Result::Refused;
            dm_.LogOp1(QStringLiteral("物料没有完全齐套即出库，可能产生缺料或呆料！加工件：") + tail);
        }
    }
    // The questions above can stay open for any length of time, and the line may have been deleted
    // meanwhile. This only tests that it exists; whether it is still open is decided later under
    // the hold.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = ?"), {lineId}).toInt() == 0) {
        Say(QStringLiteral("请选择其他外协单，或等待MRP运行完成后再试"));
        return Result::Refused;
    }
    // MIN returns one row even when nothing matches, and its value is then null, which is why the
    // result is tested for null. With several documents the oldest id is taken.
    const QVariant stored = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_material_transactions_main WHERE "
                                                       "Transaction_type = 'O' AND OPERATE_TYPE = 'SC' AND CUR_STATE = 'NEW' "
                                                       "AND SOURCE_LINE_ID = ?"),
                                        {lineId});
    // A line that already has an unsubmitted document gets no second one; the existing one is
    // shown for the operator to finish. The line and order ids are set before loading, because
    // documentKeys selects by lineId_. This path neither sets pending_ nor adds the document to
    // ownDocs_.
    if (!stored.isNull() && stored.toInt() > 0) {
        Show(Section, "MSG08");
        lineId_ = lineId;
        orderId_ = orderId;
        LoadDocument(stored.toInt());
        return Result::Refused;
    }
    // One text serves both the early count and the read under the hold, so the two cannot disagree
    // on which materials are open. Missing quantities count as 0: a row with need 5 and no
    // allotted value is open.
    const QString openMaterials =
        QStringLiteral("FROM WIP_SubItems_ALL w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.WIP_ID = ? AND ")
        + ScMaterialRows("w") + QStringLiteral(" AND COALESCE(w.NEED_QTY, 0) > COALESCE(w.QTY_ALLOTED, 0)");
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) ") + openMaterials, {lineId}).toInt() == 0) {
        Show(Section, "MSG09");
        return Result::Refused;
    }
    // The code is taken before the order and the line are held: its rule row stays locked only
    // for the take, and a missing rule is said (err012) with nothing held. A refusal from here on
    // stores no document and gives the code back.
    TakenDocCode code(dm_, 58, StockDocMain);
    if (!code.ok())
        return Result::Refused;
    const QString docCode = code.code();
    int docId = 0;
    // The lock covers the whole order, so another line of the same order cannot be generated by
    // someone else while this document waits.
    if (!dm_.LockSourceDoc(QStringLiteral("SC"), orderId)) {
        Say(QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此外协单！"));
        return Result::Refused;
    }
    // Goes with the order lock: from here Close refuses. The refusals and the database error
    // handled below clear the flag and release the lock; a stored document keeps both until it is
    // submitted or dropped.
    pending_ = true;
    // Made and stored while the line is held, from its material rows as they stand then: a
    // line ended meanwhile takes no document, a row deleted meanwhile no document line, and an
    // end or a change of the rows after it finds the document.
    enum class Outcome { Stored, LineGone, NothingOpen, NoLines };
    Outcome outcome = Outcome::Stored;
    try {
        db::Transaction tx(conn);
        if (!HoldOpenLine(lineId)) {
            outcome = Outcome::LineGone;
        } else {
            // Read again under the hold, because the rows counted earlier may have been issued or
            // deleted since.
            db::DataSet materials;
            materials.load(conn, QStringLiteral("SELECT w.INV_ITEM_ID, i.CODE, w.NEED_QTY, w.QTY_ALLOTED ") + openMaterials
                                     + QStringLiteral(" ORDER BY w.id"),
                           {lineId});
            db::DataSet header, lines;
            if (materials.rowCount() == 0) {
                outcome = Outcome::NothingOpen;
            } else {
                // The condition is false for every row, so these loads bring only the columns. The
                // rows appended below then have the layout of the tables they are stored in.
                header.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
                lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
                docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
                // An unusable key is raised as a database error, so it leaves through the handler
                // below, which also releases the order.
                if (docId <= 0)
                    throw db::DbError(QStringLiteral("%1: ID").arg(StockDocMain));
                code.OwnKey(docId);
                const int h = header.appendRow();
                SetCell(header, h, "ID", docId);
                SetCell(header, h, "DOC_CREATED_DATE", dm_.Today());
                SetCell(header, h, "CREATION_DATE", dm_.Today());
                SetCell(header, h, "CREATED_BY", gp.GetUserID());
                SetCell(header, h, "Transaction_type", QStringLiteral("O"));
                SetCell(header, h, "OPERATE_TYPE", QStringLiteral("SC"));
                SetCell(header, h, "SOURCE_HEADER_ID", orderId);
                SetCell(header, h, "VENDOR_CODE", line.value(0, QStringLiteral("VENDOR_CODE")));
                SetCell(header, h, "vendor_name", line.value(0, QStringLiteral("VENDOR_NAME")));
                SetCell(header, h, "Vendor_id", line.value(0, QStringLiteral("VENDOR_ID")));
                SetCell(header, h, "SOURCE_LINE_ID", lineId);
                SetCell(header, h, "SC_INV_ITEM_ID", line.value(0, QStringLiteral("ITEM_ID")));
                SetCell(header, h, "SC_INV_ITEM_CODE", itemCode);
                SetCell(header, h, "SC_INV_ITEM_NAME", line.value(0, QStringLiteral("ITEM_NAME")));
                SetCell(header, h, "OPERATE_DOC_NAME", QStringLiteral("SC"));
                SetCell(header, h, "OPERATE_DOC_CODE", orderCode);
                SetCell(header, h, "INV_DOC_CODE", docCode);
                SetCell(header, h, "CUR_STATE", QStringLiteral("NEW"));

                // With either parameter on, a material reserved for other operators is skipped and
                // the rest are still picked. The document can therefore cover only part of the
                // open materials.
                const bool operatorCheck = gp.GetSys711095() || gp.GetSys711085();
                for (int m = 0; m < materials.rowCount(); ++m) {
                    QString names;
                    if (operatorCheck && !dm_.CheckItemOperator(CellText(materials, m, "CODE"), names))
                        continue;
                    TdmUpdata::PickRequest rq;
                    rq.docId = docId;
                    rq.sourceLineId = lineId;
                    rq.gateQty = kit;
                    rq.needed = CellNum(materials, m, "NEED_QTY");
                    rq.allotted = CellNum(materials, m, "QTY_ALLOTED");
                    // Only the part not yet issued is requested, while the full need goes along as
                    // the source quantity: need 100 with 30 allotted requests 70 and records 100.
                    rq.requested = rq.needed - rq.allotted;
                    rq.sourceLineQty = rq.needed;
                    rq.engComment = CellText(line, 0, "EngComment");
                    rq.planCode = QStringLiteral("O_") + orderCode;
                    rq.soLineId = line.value(0, QStringLiteral("SOURCE_LINE_id")).toInt();
                    rq.itemId = materials.value(m, QStringLiteral("INV_ITEM_ID")).toInt();
                    dm_.PickStockLots(rq, lines);
                }
                // All materials add their lines to the same set, so an empty set after the loop
                // means that every one was skipped or gave no line. No document is stored then.
                if (lines.rowCount() == 0)
                    outcome = Outcome::NoLines;
            }
            if (outcome == Outcome::Stored) {
                // A line without location gets no key from the picking.
                for (int r = 0; r < lines.rowCount(); ++r)
                    if (lines.value(r, QStringLiteral("id")).toInt() <= 0)
                        SetCell(lines, r, "id", dm_.GetNextID(StockDocDetail, QStringLiteral("ID")));
                StoreGenerated(dm_, header, lines, QStringLiteral("SC"), orderId);
                tx.commit();
            }
        }
    } catch (const db::DbError&) {
        // The transaction object was destroyed when the exception left the try block, so the
        // unlock runs outside the failed transaction. The error goes on to the caller once the
        // form is free to close.
        pending_ = false;
        dm_.UnlockSourceDoc(QStringLiteral("SC"), orderId);
        throw;
    }
    // The block above was left without a commit, so nothing was stored. The messages wait until
    // this point because a dialog inside the transaction would keep the line's row locked for as
    // long as it is open.
    if (outcome != Outcome::Stored) {
        dm_.UnlockSourceDoc(QStringLiteral("SC"), orderId);
        pending_ = false;
        if (outcome == Outcome::NothingOpen)
            Show(Section, "MSG09");
        else if (outcome == Outcome::NoLines)
            Say(QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
        else
            Say(QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
        return Result::Refused;
    }
    // The code now belongs to a stored document; without this call it would be treated like that
    // of a refusal and given back.
    code.Stored();
    // Remembered so that Close can remove the document if it is left unsubmitted, without waiting
    // for the order lock to lapse.
    ownDocs_.insert(docId);
    lineId_ = lineId;
    orderId_ = orderId;
    generatedKit_ = kit;
    LoadDocument(docId);
    return Result::Done;
}

void ScIssue::LoadDocument(int docId)
{
    load(docId);
}

void ScIssue::Forget()
{
    clear();
}

// The unsubmitted subcontract documents to page through, in ascending id order: those of the
// current line, or of all lines when showAll_ is set. Submitted ones drop out because their state
// is no longer 'NEW'.
QVariantList ScIssue::documentKeys()
{
    QVariantList keys;
    QString sql = QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE Transaction_type = 'O' AND "
                                 "OPERATE_TYPE = 'SC' AND CUR_STATE = 'NEW'");
    QVariantList values;
    if (!showAll_) {
        sql += QStringLiteral(" AND SOURCE_LINE_ID = ?");
        values << lineId_;
    }
    db::Query q = dm_.Data_01().query(sql + QStringLiteral(" ORDER BY ID"), values);
    while (q.next())
        keys << q.value(0);
    return keys;
}

db::DataSet ScIssue::LotChoices(int row)
{
    return ItemLotChoices(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt());
}

db::DataSet ScIssue::ItemLotChoices(TdmUpdata& dm, int itemId)
{
    db::DataSet choices;
    // The 14 is a position in the select list and stands for ItemClass. A column inserted before
    // it in ItemLotChoicesSelect would silently change the sort.
    choices.load(dm.Data_01(), ItemLotChoicesSelect(dm) + QStringLiteral(" ORDER BY 14, d.CREATION_DATE, l.CODE"), {itemId});
    return choices;
}

// Lists the stocked locations of an item together with the posted receipt lines that still have a
// rest there; a location with two such lots gives two rows. With the order switch off, a location
// without a lot is kept with inLineID 0 and lot quantity 0. With it on, the inner join leaves such
// a location out. The single bound value is the item id.
QString ScIssue::ItemLotChoicesSelect(TdmUpdata& dm)
{
    const bool byOrder = dm.IsSys201040On();
    QString sql = QStringLiteral(
        "SELECT wh.CODE AS WAREHOUSE_CODE, ar.CODE AS WAREHOUSE_AREA_CODE, l.CODE AS LOCATION_CODE, "
        "l.current_Number, COALESCE(d.Qty_LotCanUse, 0) AS Qty_LotCanUse, COALESCE(d.id, 0) AS inLineID, "
        "d.CREATION_DATE, m.vendor_name, d.VenUnitChgeRate, d.Price_of_Unit, d.Ven_Item_Pay_Unit, d.DateCanbeUsedTo, "
        "d.locLotCode, COALESCE(d.ItemClass, '1') AS ItemClass, d.SoLineID, ");
    // CanUse is shown to the operator but also steers the code: ApplyLotChoice compares it with
    // the refusing text, so the two must stay identical. A made item is refused unless its sales
    // order is in state '8' or '9'; a sales order that is not found counts as refusing too, since
    // a null state falls through to ELSE.
    if (byOrder)
        sql += QStringLiteral("CASE WHEN COALESCE(i.ITEM_SOURCE_TYPE, 'PO') NOT IN ('WIP', 'SC') THEN '可以选择' "
                              "WHEN so.CURRENT_STATE IN ('8', '9') THEN '可以选择_请核对' ELSE '订单占用不可挪用' END AS CanUse ");
    else
        sql += QStringLiteral("'可以选择' AS CanUse ");
    sql += QStringLiteral("FROM inv_warehouse_LOCATION l LEFT JOIN inv_warehouse wh ON wh.ID = l.WH_ID "
                          "LEFT JOIN inv_warehouse_AREA ar ON ar.ID = l.AREA_ID LEFT JOIN inv_items i ON i.ID = l.ITEM_ID ")
           + (byOrder ? QStringLiteral("JOIN ") : QStringLiteral("LEFT JOIN "))
           + QStringLiteral("inv_material_transactions_Detail d ON d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE AND d.ITEM_ID = l.ITEM_ID "
                            "AND d.Qty_LotCanUse > 0 AND ")
           + InPostedStockIn(QStringLiteral("d.doc_ID"))
           // Only goods made for a sales order are held by their order line; bought ones are anyone's.
           + (byOrder ? QStringLiteral(" AND (d.SoLineID > 0 OR COALESCE(i.ITEM_SOURCE_TYPE, 'PO') NOT IN ('WIP', 'SC'))")
                      : QString())
           + QStringLiteral(" LEFT JOIN inv_material_transactions_main m ON m.ID = d.doc_ID ");
    if (byOrder)
        sql += QStringLiteral("LEFT JOIN OM_So_Lines sl ON sl.id = d.SoLineID LEFT JOIN OM_So_Headers so ON so.id = sl.HEADER_ID ");
    sql += QStringLiteral("WHERE l.ITEM_ID = ? AND l.current_Number > 0");
    return sql;
}

// Checks the positions and the header before anything is changed. The work itself is in
// ApplyLotChoice, which gets its data set and document id as arguments and so does not depend on
// this object.
ScIssue::Result ScIssue::ChooseLot(int row, const db::DataSet& choices, int choiceRow)
{
    if (row < 0 || row >= lines().rowCount() || choiceRow < 0 || choiceRow >= choices.rowCount())
        return Result::Refused;
    if (header().rowCount() == 0 || CellText(header(), 0, "VENDOR_CODE").isEmpty()) {
        Show(WipSection, "MSG28");
        return Result::Refused;
    }
    return ApplyLotChoice(dm_, lines(), docId_, row, choices, choiceRow) ? Result::Done : Result::Refused;
}

// Puts the chosen lot on a document line and, if the lot is too small, offers a second line for
// the rest. It returns false only for a lot held by a sales order. Declining the second line still
// returns true, and the line keeps the smaller quantity.
bool ScIssue::ApplyLotChoice(TdmUpdata& dm, db::DataSet& l, int docId, int row, const db::DataSet& choices, int choiceRow)
{
    const QString canUse = CellText(choices, choiceRow, "CanUse");
    if (canUse == QStringLiteral("订单占用不可挪用")) {
        // The line keeps the location it had.
        dm.Op().showMessage(canUse, TdmUpdata::ProgramTitle());
        return false;
    }
    const double locationQty = CellNum(choices, choiceRow, "current_Number");
    const double lotRest = CellNum(choices, choiceRow, "Qty_LotCanUse");
    // A choice without a lot carries 0 here, and the whole location quantity then counts as the
    // lot. With a lot rest of 40 in a location of 100 the limit is 40; without a lot it is 100.
    const double lot = lotRest > 0 ? lotRest : locationQty;
    const double needed = CellNum(l, row, "QTY_NEEDED");
    SetCell(l, row, "Trans_QUANTITY", lot >= needed ? needed : lot);
    SetCell(l, row, "Trans_Location_QUANTITY", locationQty);
    SetCell(l, row, "Qty_LotCanUse", lot);
    SetCell(l, row, "WAREHOUSE_CODE", CellText(choices, choiceRow, "WAREHOUSE_CODE"));
    SetCell(l, row, "WAREHOUSE_AREA_CODE", CellText(choices, choiceRow, "WAREHOUSE_AREA_CODE"));
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", CellText(choices, choiceRow, "LOCATION_CODE"));
    SetCell(l, row, "locLotCode", choices.value(choiceRow, QStringLiteral("locLotCode")));
    SetCell(l, row, "intransLineID", choices.value(choiceRow, QStringLiteral("inLineID")).toInt());
    SetCell(l, row, "InvItemLotChangeRate", choices.value(choiceRow, QStringLiteral("VenUnitChgeRate")));
    SetCell(l, row, "InvItemLotUnitPrice", choices.value(choiceRow, QStringLiteral("Price_of_Unit")));
    SetCell(l, row, "Ven_Item_Pay_Unit", choices.value(choiceRow, QStringLiteral("Ven_Item_Pay_Unit")));
    SetCell(l, row, "ItemClass", CellText(choices, choiceRow, "ItemClass"));
    // With 70 needed and 40 in the lot, the line was set to 40 above, and agreeing adds a line for
    // the other 30.
    if (lot < needed
        && dm.Op().confirm(dm.GetMsg(QString::fromLatin1(WipSection), QStringLiteral("MSG11")), TdmUpdata::ProgramTitle())) {
        const int r = l.appendRow();
        const double rest = needed - lot;
        SetCell(l, r, "id", dm.GetNextID(StockDocDetail, QStringLiteral("ID")));
        SetCell(l, r, "doc_ID", docId);
        // The item and source data are copied, but not the warehouse, location or lot. The new
        // line has to get its own choice, which may split it again in the same way.
        for (const char* c : {"SOURCE_LINE_ID", "ITEM_ID", "ITEM_CODE", "ITEM_NAME", "UNIT_OF_ISSUE", "SOURCE_LINE_QTY",
                              "Price_of_Unit", "SPECIFICATION", "MAP_NO", "MRP_PLAN_CODE", "SoLineID", "EngComment"})
            SetCell(l, r, c, l.value(row, QString::fromLatin1(c)));
        SetCell(l, r, "QTY_NEEDED", rest);
        SetCell(l, r, "Trans_QUANTITY", rest);
        SetCell(l, r, "opState", QStringLiteral("Y"));
        SetCell(l, r, "Has_Change_Other", QStringLiteral("N"));
        SetCell(l, r, "Material_Source_type", QStringLiteral("INV"));
        SetCell(l, r, "ItemClass", CellText(choices, choiceRow, "ItemClass"));
        SetCell(l, r, "CREATION_DATE", dm.Today());
    }
    return true;
}

// With the parameter on, a quantity above the need is replaced by the need: entering 60 for a need
// of 50 stores 50. The false result tells the caller that the stored value is not the one entered.
bool ScIssue::SetQuantity(int row, double quantity)
{
    db::DataSet& l = lines();
    const double needed = CellNum(l, row, "QTY_NEEDED");
    if (dm_.GlobalParams().GetSys712075() && quantity > needed) {
        SetCell(l, row, "Trans_QUANTITY", needed);
        Say(QStringLiteral("出库数量不能大于需求数量，已修改为需求数量 ，若确实需要多出库，请修改系统参数的 712075"));
        return false;
    }
    SetCell(l, row, "Trans_QUANTITY", quantity);
    return true;
}

// Serves a line from material the subcontractor already holds instead of from stock. The header's
// Vendor_id is used as the department id. Only the first holding with a rest is used: for a need
// of 20 and a first rest of 12 the line becomes 12, even if a later holding has more.
bool ScIssue::UseDeptMaterial(int row)
{
    db::DataSet& l = lines();
    if (header().rowCount() == 0 || row < 0 || row >= l.rowCount())
        return false;
    db::DataSet dept;
    dept.load(dm_.Data_01(),
              QStringLiteral("SELECT id, wip_id, COALESCE(item_quantity, 0) - COALESCE(qry_used, 0) AS rest "
                             "FROM WIP_DEPT_ITEMS_content WHERE dept_id = ? AND inv_item_id = ? "
                             "AND COALESCE(item_quantity, 0) - COALESCE(qry_used, 0) > 0 ORDER BY id"),
              {header().value(0, QStringLiteral("Vendor_id")).toInt(), l.value(row, QStringLiteral("ITEM_ID")).toInt()});
    if (dept.rowCount() == 0) {
        Show(WipSection, "MSG12");
        return false;
    }
    // Nothing is reserved here. The holding may shrink before the document is submitted, so Post
    // tests its rest again in the statement that uses it.
    SetCell(l, row, "Trans_QUANTITY", std::min(CellNum(l, row, "QTY_NEEDED"), CellNum(dept, 0, "rest")));
    // This mark separates the two sources in Post: lines with 'WKSP' are kept out of the stock
    // posting and are taken from the holding named by WORKSHOP_ITEM_ID.
    SetCell(l, row, "Material_Source_type", QStringLiteral("WKSP"));
    SetCell(l, row, "WORKSHOP_ITEM_ID", dept.value(0, QStringLiteral("id")));
    SetCell(l, row, "opState", QStringLiteral("Y"));
    SetCell(l, row, "SoLineID", dept.value(0, QStringLiteral("wip_id")));
    return true;
}

// Has no path of its own: the quantities are set to zero and Submit decides, dropping the document
// when the validation answers -3. The result is therefore whatever Submit returns.
ScIssue::Result ScIssue::Cancel()
{
    if (!HasDocument())
        return Result::Refused;
    for (int r = 0; r < lines().rowCount(); ++r)
        SetCell(lines(), r, "Trans_QUANTITY", 0.0);
    return Submit();
}

// Takes the shown document through the state check, validation, the questions and Post. Locks, log
// and counters are handled only after Post has committed. After a declined question or a failed
// Post the document stays loaded and pending_ stays set, so the operator can correct it and submit
// again.
ScIssue::Result ScIssue::Submit()
{
    if (!HasDocument())
        return Result::Refused;
    db::Connection& conn = dm_.Data_01();
    const QString stored = conn.scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"),
                                       {docId_})
                               .toString()
                               .trimmed();
    // A deleted document ends here as well, since its state reads as empty text.
    if (stored != QLatin1String("NEW")) {
        // Handled by another client: nothing of this session waits any more.
        ownDocs_.remove(docId_);
        pending_ = false;
        Forget();
        Show("frmInv_In_Po", "MSG11");
        return Result::Refused;
    }
    // Validation works on copies: a refusal leaves the document shown as it was.
    db::DataSet header = this->header(), lines = this->lines();
    bool complete = false;
    const int valid = dm_.ValidateIssueLots(header, 0, lines, QStringLiteral("SC"), complete);
    if (valid == -1)
        return Result::Refused;
    const int orderId = orderId_;
    // The validation found nothing to post, so the document is removed rather than submitted. The
    // caller gets Dropped, which keeps this case apart from both a posting and a refusal.
    if (valid == -3) {
        DropUnsubmitted(dm_, docId_, QStringLiteral("SC"), orderId);
        ownDocs_.remove(docId_);
        pending_ = false;
        Forget();
        return Result::Dropped;
    }
    if (!dm_.Op().confirm(QStringLiteral("出库数量确认正确？，提交后将不能修改！数量正确吗？"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    // The voucher's price question comes before the transaction: nothing waits on the operator
    // while rows are locked.
    if (dm_.GlobalParams().GetSys801025() && !ScVoucher::ConfirmZeroPrices(dm_, lines))
        return Result::Refused;
    QString failure;
    // An empty failure text means the reason has already been shown, as the voucher does, so no
    // second message appears.
    if (!Post(header, lines, failure)) {
        if (!failure.isEmpty())
            dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Result::Failed;
    }
    // Released only after the commit, so the next client to lock the order finds the posted
    // quantities and the new line state.
    dm_.UnlockSourceDoc(QStringLiteral("SC"), orderId);
    dm_.LogOperation(10502, Msg(Section, "MSG02") + CellText(header, 0, "OPERATE_DOC_CODE"));
    pending_ = false;
    ownDocs_.remove(docId_);
    dm_.IncMenuWorkNum(QStringLiteral("InvInSO"));
    Forget();
    return Result::Done;
}

// Does the whole posting in one transaction: claim the document, move stock, hold the line, raise
// the allotted quantities, write the voucher and lines, then close the line and settle its
// allocation. Each early return skips the commit. The passed copies may be changed along the way
// even when the posting fails.
bool ScIssue::Post(db::DataSet& header, db::DataSet& lines, QString& failure)
{
    db::Connection& conn = dm_.Data_01();
    const int lineId = header.value(0, QStringLiteral("SOURCE_LINE_ID")).toInt();
    db::Transaction tx(conn);
    try {
        // Claimed first: of two clients submitting it, the second finds it submitted.
        if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                      {docId_})
            != 1) {
            failure = Msg("frmInv_In_Po", "MSG11");
            return false;
        }
        // An item may have been deleted since the document was generated. It is looked up before
        // any stock moves, and the message names the item code kept on the line.
        for (int r = 0; r < lines.rowCount(); ++r)
            if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = ?"), {lines.value(r, QStringLiteral("ITEM_ID"))})
                    .toInt()
                == 0) {
                failure = CellText(lines, r, "ITEM_CODE") + QLatin1Char(' ') + Msg("frmPO_PR", "MSG05");
                return false;
            }
        // Lots and locations first (a lot that gave less lowers its line); workshop lines take
        // from what the department holds instead.
        const auto fromWorkshop = [&lines](int r) { return CellText(lines, r, "Material_Source_type") == QLatin1String("WKSP"); };
        if (!PostStockOut(dm_, lines, failure, nullptr, [&fromWorkshop](int r) { return !fromWorkshop(r); }))
            return false;
        // What the line's rows still hold, read under the line's row: an issue lowers the
        // allocation by that much at most, for what it gives beyond the need no allocation held
        // (an ended line released its own). A line finished meanwhile (received, or its
        // material back) takes nothing more: the issue generated before is refused, never
        // posted onto it.
        if (conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = CUR_STATE WHERE id = ? AND "
                                     "COALESCE(CUR_STATE, 'NEW') IN ('NEW', '3')"),
                      {lineId})
            != 1) {
            failure = QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单");
            return false;
        }
        QList<int> materialLines{lineId};
        for (int r = 0; r < lines.rowCount(); ++r)
            materialLines << lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
        // Taken before the loop raises QTY_ALLOTED, because the settlement at the end works from
        // what the rows held up to now.
        AllocationMove move = AllocationMove::ScLines(dm_, materialLines);
        for (int r = 0; r < lines.rowCount(); ++r) {
            const int itemId = lines.value(r, QStringLiteral("ITEM_ID")).toInt();
            const QString code = CellText(lines, r, "ITEM_CODE");
            const double qty = CellNum(lines, r, "Trans_QUANTITY");
            // Lines with nothing to issue change no allotted quantity and need no material row.
            if (qty <= 0)
                continue;
            // Never more than the department still holds, whoever used it meanwhile.
            if (fromWorkshop(r)
                && conn.exec(QStringLiteral("UPDATE WIP_DEPT_ITEMS_content SET qry_used = COALESCE(qry_used, 0) + ? WHERE id = ? "
                                            "AND COALESCE(item_quantity, 0) - COALESCE(qry_used, 0) >= ? - 0.000001"),
                             {qty, lines.value(r, QStringLiteral("WORKSHOP_ITEM_ID")).toInt(), qty})
                       != 1) {
                failure = code + QStringLiteral(" 部门物料不足");
                return false;
            }
            const int materialLine = lines.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
            // Any result but 0 stops the posting. The message then distinguishes an item missing
            // from the line's materials from a row that exists but could not be updated.
            if (dm_.AddWipDeptAllotted(-9, materialLine, itemId, qty) != 0) {
                failure = code + (MaterialRowExists(materialLine, itemId) ? QStringLiteral(" QTY_ALLOTED")
                                                                          : QStringLiteral(" 不在此外协单的物料中，不能出库"));
                return false;
            }
        }
        // Written inside the same transaction, so a voucher that cannot be made also undoes the
        // stock and the allotted quantities.
        if (dm_.GlobalParams().GetSys801025()) {
            db::DataSet sc;
            sc.load(conn, QStringLiteral("SELECT SOURCE_LINE_id, QUANTITY, ITEM_CODE FROM SC_LINE_ALL WHERE id = ?"), {lineId});
            if (sc.rowCount() == 0
                || !ScVoucher::WriteIssueVoucher(dm_, header, 0, lines, sc.value(0, QStringLiteral("SOURCE_LINE_id")).toInt(),
                                                 CellNum(sc, 0, "QUANTITY"), CellText(sc, 0, "ITEM_CODE")))
                return false; // the voucher said why
        }
        // Comes after the stock posting, which may have lowered quantities, so the stored lines
        // show what was really issued.
        ApplyDocLines(dm_, lines);
        // Issued in full when no material is left short by more than half the last digit kept:
        // one material issued beyond its need never covers another's shortfall. An open line
        // taken out of 'NEW' so gives back the rest below that its rows still held, once.
        const QString issued = QString(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '3', DATE_ACTUAL_START = %1 WHERE id = ? "
                                               "AND COALESCE(CUR_STATE, 'NEW') IN ('NEW', '3') "
                                               "AND NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ")
                                + ScMaterialRows()
                                + QStringLiteral(" AND COALESCE(NEED_QTY, 0) + COALESCE(Qty_add, 0) - COALESCE(QTY_ALLOTED, 0) > ?)"))
                                   .arg(conn.dialect().now());
        // Bound in the order of the text: the line, the line again for its materials, then the
        // tolerance. Need 10, addition 2 and 12 allotted leaves 0, which closes the line; 9
        // allotted leaves 3 and keeps it open for a further issue.
        const QVariantList values{lineId, lineId, OpenThreshold(dm_.GlobalParams().GetSys711901())};
        conn.exec(issued, values);
        // What the document took off the allocation, with that rest, in one statement: the items
        // locked once, in ID order, as the work-order issue takes them.
        if (failure = move.Settle(); !failure.isEmpty())
            return false;
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        failure = e.message();
        return false;
    }
}

// Stops the issue of a line whose materials may still be short: it becomes '3' and its remaining
// allocation is released, with no stock moved. All questions come before the transaction, so the
// conditions checked first are checked again inside it.
ScIssue::Result ScIssue::EndLine(int lineId)
{
    db::Connection& conn = dm_.Data_01();
    // Has no condition on the line, so an unsubmitted subcontract document of any line blocks the
    // ending. The same text is run before the questions and again under the hold.
    const QString anyUnsubmitted = QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE "
                                                  "Transaction_type = 'O' AND OPERATE_TYPE = 'SC' AND CUR_STATE = 'NEW'");
    if (conn.scalar(anyUnsubmitted).toInt() > 0) {
        Show(Section, "MSG10");
        return Result::Refused;
    }
    db::DataSet line;
    line.load(conn,
              QStringLiteral("SELECT a.PO_CODE, b.ITEM_CODE FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.id "
                             "WHERE b.id = ? AND ")
                  + QString::fromLatin1(OpenLineWhere),
              {lineId});
    if (lineId <= 0 || line.rowCount() == 0) {
        Show(Section, "MSG11");
        return Result::Refused;
    }
    const QString orderCode = CellText(line, 0, "PO_CODE");
    const QString materialRows = QStringLiteral(
        "SELECT w.INV_ITEM_ID, i.CODE, COALESCE(w.NEED_QTY, 0) - COALESCE(w.QTY_ALLOTED, 0) AS rest "
        "FROM WIP_SubItems_ALL w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.WIP_ID = ? AND ")
        + ScMaterialRows("w") + QStringLiteral(" ORDER BY w.id");
    const TGlobalParams& gp = dm_.GlobalParams();
    if (gp.GetSys711095() || gp.GetSys711085()) {
        // Only for the question: what is released is read again under the line's hold.
        db::DataSet shown;
        shown.load(conn, materialRows, {lineId});
        QStringList others;
        for (int r = 0; r < shown.rowCount(); ++r) {
            // Collects each name once, and an item refused without a name is not listed. Unlike in
            // Generate, such materials are not skipped; the operator is asked and the line ends
            // with all its rows.
            QString names;
            if (!dm_.CheckItemOperator(CellText(shown, r, "CODE"), names) && !names.isEmpty() && !others.contains(names))
                others << names;
        }
        if (!others.isEmpty()) {
            const QString names = others.join(u',');
            if (!dm_.Op().confirm(QStringLiteral("相关物料设置了特定的出入库操作人员:") + names + QStringLiteral(",确定要继续操作？"),
                                  TdmUpdata::ProgramTitle()))
                return Result::Refused;
            dm_.LogOperation(10502, QStringLiteral("将包括其它操作员控制物料的外协单结束出库") + orderCode
                                        + QStringLiteral(",所属：") + names);
        }
    }
    if (!dm_.Op().confirm(Msg(Section, "MSG13"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    {
        db::Transaction tx(conn);
        // Claimed first, so that a line ended twice releases its allocation once; an add or a
        // delete of another client waits for this hold, or went in before it.
        AllocationMove move = AllocationMove::ScLines(dm_, {lineId});
        // Repeats the condition for an open line in a form an UPDATE accepts, with the order's
        // state in a subquery. No changed row means that the line or its order moved on while the
        // questions were open.
        if (conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '3' WHERE id = ? AND CUR_STATE = 'NEW' AND HEADER_ID IN "
                                     "(SELECT id FROM SC_HEADERS_ALL WHERE STATUS_CODE = '5')"),
                      {lineId})
            != 1) {
            tx.rollback();
            Say(QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
            return Result::Refused;
        }
        // A document generated during the question still takes the rows' material.
        if (conn.scalar(anyUnsubmitted).toInt() > 0) {
            tx.rollback();
            Show(Section, "MSG10");
            return Result::Refused;
        }
        // The rollback also takes back the claim, so a line whose allocation could not be released
        // remains open and can be ended again.
        if (const QString refusal = move.Settle(); !refusal.isEmpty()) {
            tx.rollback();
            Say(refusal);
            return Result::Failed;
        }
        tx.commit();
    }
    // Logged after the commit, so there is no entry for an ending that was refused or rolled back.
    dm_.LogOperation(10502, QStringLiteral("在外协出库时手工停止了:") + orderCode + QLatin1Char(' ') + CellText(line, 0, "ITEM_CODE")
                                + QStringLiteral("的领料"));
    return Result::Done;
}

// Returns false while a generated document is neither submitted nor cancelled. Otherwise it
// removes abandoned documents, moves orders without open lines on, and refreshes the menu count.
bool ScIssue::Close()
{
    db::Connection& conn = dm_.Data_01();
    if (pending_) {
        Say(QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此外协单被锁2小时！"));
        return false;
    }
    // After the pending check: the document the form still holds keeps its lines.
    dm_.PurgeEmptyStockDocs(QList<int>(ownDocs_.cbegin(), ownDocs_.cend()));
    const db::Dialect& d = conn.dialect();
    // Only this session's documents and those whose order lock lapsed: another client's
    // document in the making stays.
    QString which = QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m LEFT JOIN SC_HEADERS_ALL h "
                                   "ON h.id = m.SOURCE_HEADER_ID WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SC' "
                                   "AND m.CUR_STATE = 'NEW' AND (h.InvDocTime IS NULL OR %1 >= 60")
                        .arg(d.diffMinutes(QStringLiteral("h.InvDocTime"), d.now()));
    QVariantList values;
    // The own ids go inside the bracket opened before the lock condition. The tests for type and
    // 'NEW' state therefore apply to them too, and a document submitted in the meantime is not
    // deleted.
    for (int id : std::as_const(ownDocs_)) {
        which += QStringLiteral(" OR m.ID = ?");
        values << id;
    }
    which += QLatin1Char(')');
    {
        db::Transaction tx(conn);
        // The lines go first, because the next statement deletes only headers that have none left.
        // Both statements contain the selection once and so take the same bound values.
        conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID IN (%1)").arg(which), values);
        conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID IN (%1) AND NOT EXISTS (SELECT 1 FROM "
                                 "inv_material_transactions_Detail x WHERE x.doc_ID = inv_material_transactions_main.ID)")
                      .arg(which),
                  values);
        // Applies to every firmed order, not just the ones handled here: with lines '3' and '3' an
        // order becomes '6', with '3' and 'NEW' it stays '5'. An order without lines also
        // qualifies.
        conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '6' WHERE STATUS_CODE = '5' AND NOT EXISTS "
                                 "(SELECT 1 FROM SC_LINE_ALL b WHERE b.HEADER_ID = SC_HEADERS_ALL.id AND b.CUR_STATE = 'NEW')"));
        tx.commit();
    }
    // Cleared after the commit, so if the cleanup throws, the ids are still there for the next
    // attempt to close.
    ownDocs_.clear();
    dm_.RecountWorkNum(QStringLiteral("InvOutSO"));
    return true;
}

} // namespace tarn::purchasing
