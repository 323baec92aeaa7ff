// The delivery's order page, document list, send-back to sales and clean-up at close.
#include "shared/StockLotCandidates.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BoundConditions.h"
#include "sales/delivery/SoDeliverySql.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmSchdule.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <cmath>

namespace tarn::sales {

using namespace delivery;

namespace {

// Pairs the stock-out header with its detail lines through doc_ID for the base class. A document
// can be edited only in state NEW, and '3' is the state it takes once submitted. The COALESCE in
// linesWhere makes a null Has_Change_Other count as 'N', so a line that never got the flag still
// shows.
ui::DocumentTables SoDeliveryTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("inv_material_transactions_main");
    t.linesTable = QStringLiteral("inv_material_transactions_Detail");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.editableStates = {QStringLiteral("NEW")};
    t.submittedState = QStringLiteral("3");
    // Posted lines are done with; the page shows and saves only those still to post.
    t.linesWhere = QStringLiteral("COALESCE(Has_Change_Other, 'N') <> 'Y'");
    return t;
}

// Order-grid titles that choose the column searched, with the label's message key
// (frmFi_Option); CSTNamePy is labelled by its own text.
struct SoDeliveryOrderColumn {
    // Spelling used for the column itself. The lookups return this text and not the caller's
    // title, so what reaches a statement or a data set lookup as a column name comes from these
    // tables.
    const char* field;
    // Message key, or nullptr where the label is literal text. Only OrderSearchColumnOf handles
    // nullptr; LineSearchColumnOf converts the key directly, so a new row in the lines table needs
    // one.
    const char* label;
};
// PURCHASE_ORDER_CODE is left out because it is the fallback of OrderSearchColumnOf for titles not
// found here.
constexpr SoDeliveryOrderColumn SoDeliveryOrderColumns[] = {
    {"ORDER_CODE", "MSG16"}, {"CUSTOMER_CODE", "MSG17"}, {"CUSTOMER_NAME", "MSG18"},
    {"SalesAgentName", "MSG20"}, {"CSTNamePy", nullptr},
};
// Lines-grid titles that choose the item search column, with the hint's key.
constexpr SoDeliveryOrderColumn SoDeliveryLineColumns[] = {
    {"INV_ITEM_NAME", "MSG07"}, {"cstItemCode", "MSG08"}, {"MAP_NO", "MSG09"}, {"INV_ITEM_CODE", "MSG10"},
};

// Order-line columns the lines grid may edit (the others are shown read-only).
const QStringList SoDeliveryEditableLineColumns = {QStringLiteral("TellSendQty")};

} // namespace

// The base class is built before dm_, so the key generator captures the parameter dm and not the
// member. It holds a reference, which is why dm must outlive this object. New rows take their ID
// from GetNextID for the table they go to.
TSoDeliveryDocs::TSoDeliveryDocs(TdmUpdata& dm, db::Connection& conn, SoOrderQuestions& questions)
    : ui::TableDocument(conn, SoDeliveryTables(),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("ID"))); }),
      dm_(dm), ask_(questions), orderColumn_(OrderSearchColumnOf(QStringLiteral("CUSTOMER_CODE"))),
      lineColumn_(LineSearchColumnOf(QStringLiteral("INV_ITEM_CODE")))
{
}

TSoDeliveryDocs::~TSoDeliveryDocs() = default;

QString TSoDeliveryDocs::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// --- The order page -------------------------------------------------------------------------

db::DataSet TSoDeliveryDocs::Customers()
{
    db::DataSet rows;
    // DISTINCT works on the pair of code and name: a customer whose released orders carry two
    // spellings of the name appears twice under the same code.
    rows.load(conn(), QStringLiteral("SELECT DISTINCT CUSTOMER_CODE, CUSTOMER_NAME FROM OM_So_Headers "
                                     "WHERE ORDER_TYPE = 1 AND CURRENT_STATE = '5' ORDER BY CUSTOMER_CODE"));
    return rows;
}

TSoDeliveryDocs::SearchColumn TSoDeliveryDocs::OrderSearchColumnOf(const QString& title)
{
    // Case does not matter: "order_code" gives ORDER_CODE with MSG16, while a title missing from
    // the table, such as "ORDER_DATE", falls through to PURCHASE_ORDER_CODE with MSG19. The label
    // may thus be a message key or, for CSTNamePy, the finished text, and the caller has to tell
    // them apart.
    for (const SoDeliveryOrderColumn& c : SoDeliveryOrderColumns)
        if (title.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(c.field),
                    c.label ? QString::fromLatin1(c.label) : QStringLiteral("客户助记码")};
    return {QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("MSG19")};
}

bool TSoDeliveryDocs::OrdersStatement(const QString& text, QString* select, QVariantList* values)
{
    // Builds the statement without running it. On an empty text it returns before touching
    // *select, *values or orderText_, so the previous search stays remembered. Both pointers must
    // be valid when there is text.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        ask_.Say(QStringLiteral("请输入或选择查询关键字！"));
        return false;
    }
    orderText_ = trimmed;
    ui::BoundConditions where;
    where.add(QStringLiteral("ORDER_TYPE = 1 AND CURRENT_STATE = '5'"));
    where.contains({orderColumn_.column}, trimmed);
    *select = QStringLiteral("SELECT * FROM OM_So_Headers") + where.where();
    *values = where.values();
    return true;
}

// Reads the open lines with a zero CanOutQty, then fills that column in memory from per-item and
// per-line totals gathered in grouped queries. This keeps the number of reads constant however
// many lines the order has.
db::DataSet TSoDeliveryDocs::OpenLines(const QVariant& orderId)
{
    const bool withReturns = dm_.GlobalParams().GetSys201055();
    db::DataSet lines;
    lines.load(conn(),
               QStringLiteral("SELECT OM_So_Lines.*, CAST(0 AS DOUBLE PRECISION) AS CanOutQty FROM OM_So_Lines "
                              "WHERE HEADER_ID = ? AND %1 > 0 ORDER BY id")
                   .arg(OpenQtyExpr(withReturns)),
               {orderId});
    if (lines.rowCount() == 0)
        return lines;
    // Stock of the order's items, and the open lots made for each of its lines: two grouped
    // reads for the whole order.
    QHash<int, double> stock;
    // Totals an item over all its locations. Each line is later measured against that whole total,
    // so two lines for the same item do not share it out between them.
    db::Query s = conn().query(QStringLiteral("SELECT l.ITEM_ID, SUM(l.current_Number) FROM inv_warehouse_LOCATION l "
                                              "WHERE l.current_Number > 0 AND l.ITEM_ID IN "
                                              "(SELECT INV_ITEM_ID FROM OM_So_Lines WHERE HEADER_ID = ?) GROUP BY l.ITEM_ID"),
                               {orderId});
    while (s.next())
        stock.insert(s.value(0).toInt(), s.value(1).toDouble());
    // Keyed by order line id, unlike stock, which is keyed by item id. Both this and sourceType
    // stay empty when 201040 is off, which sends every line to the stock branch below.
    QHash<int, double> made;
    QHash<int, QString> sourceType;
    const bool ownGoods = dm_.IsSys201040On();
    if (ownGoods) {
        // The join also compares the item, so a lot recorded for the line but holding another item
        // adds nothing to what the line may deliver.
        db::Query m = conn().query(QStringLiteral("SELECT d.SoLineID, SUM(d.Qty_LotCanUse) "
                                                   "FROM inv_material_transactions_Detail d "
                                                   "JOIN inv_material_transactions_main h ON h.ID = d.doc_ID "
                                                   "JOIN OM_So_Lines s ON s.id = d.SoLineID AND s.INV_ITEM_ID = d.ITEM_ID "
                                                   "WHERE %1 AND h.OPERATE_TYPE IN ('WIP', 'SC') "
                                                   "AND s.HEADER_ID = ? GROUP BY d.SoLineID")
                                        .arg(PostedStockIn(QStringLiteral("h"))),
                                    {orderId});
        while (m.next())
            made.insert(m.value(0).toInt(), m.value(1).toDouble());
        db::Query t = conn().query(QStringLiteral("SELECT i.ID, i.ITEM_SOURCE_TYPE FROM inv_items i WHERE i.ID IN "
                                                  "(SELECT INV_ITEM_ID FROM OM_So_Lines WHERE HEADER_ID = ?)"),
                                   {orderId});
        while (t.next())
            sourceType.insert(t.value(0).toInt(), t.value(1).toString().trimmed());
    }
    for (int row = 0; row < lines.rowCount(); ++row) {
        auto num = [&](const char* column) { return lines.value(row, QString::fromLatin1(column)).toDouble(); };
        const int itemId = lines.value(row, QStringLiteral("INV_ITEM_ID")).toInt();
        const QString type = sourceType.value(itemId);
        double qty;
        // Cuts down to 3 decimals and never rounds up: 2.3456 becomes 2345.6, then 2345, then
        // 2.345. The 1e-7 rescues sums that land just under a step: 1.2339999999999 gives
        // 1233.9999999999, which would otherwise be cut to 1.233 instead of 1.234. A line without
        // lots of its own gets 0, even if the item is in stock.
        if (ownGoods && (type == QLatin1String("WIP") || type == QLatin1String("SC")))
            qty = std::floor(made.value(lines.value(row, QStringLiteral("id")).toInt()) * 1000 + 1e-7) / 1000;
        else
            qty = TdmSchdule::CanOutQtyOf(num("ORDER_QUANTITY"), num("CANCELLED_QUANTITY"), num("SHIPPED_QUANTITY"),
                                          stock.value(itemId));
        lines.setValue(row, QStringLiteral("CanOutQty"), qty);
    }
    // Filling CanOutQty marked the rows as changed. Merging the log makes these values the
    // baseline, so SaveOrderLines later sees the operator's edits and not this calculation.
    lines.mergeChangeLog();
    return lines;
}

// Finds the line's order, runs OpenLines for it and picks the line out, so the figure always
// agrees with the grid. It costs the reads of a whole order; for several lines of one order call
// OpenLines once. An unknown line gives 0, and so does a line with nothing open, because OpenLines
// leaves it out.
double TSoDeliveryDocs::CanOutQty(int soLineId)
{
    const QVariant order = conn().scalar(QStringLiteral("SELECT HEADER_ID FROM OM_So_Lines WHERE id = ?"), {soLineId});
    if (!order.isValid())
        return 0;
    const db::DataSet lines = OpenLines(order);
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.value(row, QStringLiteral("id")).toInt() == soLineId)
            return lines.value(row, QStringLiteral("CanOutQty")).toDouble();
    return 0;
}

TSoDeliveryDocs::SearchColumn TSoDeliveryDocs::LineSearchColumnOf(const QString& title)
{
    // The column found here is looked up in the rows of an OpenLines set, not in a statement, so
    // it must be a column of OM_So_Lines.
    for (const SoDeliveryOrderColumn& c : SoDeliveryLineColumns)
        if (title.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(c.field), QString::fromLatin1(c.label)};
    return {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("MSG10")};
}

QVariant TSoDeliveryDocs::FindItemOrder(const QVariantList& orderIds, const QString& text)
{
    // Both sides are upper-cased, so "ab1" finds "XAB12".
    const QString wanted = text.trimmed().toUpper();
    if (wanted.isEmpty()) {
        ask_.Say(Msg(SoDeliverySection, "MSG06"));
        return {};
    }
    // The order of orderIds decides which match wins. OpenLines runs for each order until the
    // first hit, so a text that matches nothing reads them all. No message is given then; the null
    // result is the only sign.
    for (const QVariant& orderId : orderIds) {
        const db::DataSet lines = OpenLines(orderId);
        for (int row = 0; row < lines.rowCount(); ++row)
            if (lines.value(row, lineColumn_.column).toString().toUpper().contains(wanted))
                return orderId;
    }
    return {};
}

void TSoDeliveryDocs::SaveOrderLines(db::DataSet& lines)
{
    if (!lines.hasChanges())
        return;
    // Only the editable columns go to the order line, each row by its key.
    db::Transaction tx(conn());
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.rowState(row) != db::DataSet::RowState::Modified)
            continue;
        for (const QString& column : SoDeliveryEditableLineColumns) {
            const int c = lines.columnIndex(column);
            // Comparing with the value as loaded keeps unchanged columns out of the update, so a
            // change someone else saved to them meanwhile is not overwritten.
            if (c < 0 || lines.value(row, c) == lines.originalValue(row, c))
                continue;
            conn().exec(QStringLiteral("UPDATE OM_So_Lines SET %1 = ? WHERE id = ?").arg(column),
                        {lines.value(row, c), lines.value(row, QStringLiteral("id"))});
        }
    }
    tx.commit();
    // Comes after the commit on purpose: if an update throws, the rows are still marked Modified
    // and the next save sends them again.
    lines.mergeChangeLog();
}

// --- Documents ------------------------------------------------------------------------------

void TSoDeliveryDocs::ShowOrderDocs(const QVariant& orderId)
{
    // Sets the filter only; the list changes when documentKeys() is next called. A null orderId
    // has the same effect as ShowAllNewDocs.
    listOrder_ = orderId;
}

void TSoDeliveryDocs::ShowAllNewDocs()
{
    listOrder_ = QVariant();
}

QVariantList TSoDeliveryDocs::documentKeys()
{
    QString sql = QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE ") + NewSalesStockOut;
    QVariantList values;
    if (!listOrder_.isNull()) {
        sql += QStringLiteral(" AND SOURCE_HEADER_ID = ?");
        values << listOrder_;
    }
    QVariantList keys;
    db::Query q = conn().query(sql + QStringLiteral(" ORDER BY ID"), values);
    while (q.next())
        keys << q.value(0);
    return keys;
}

void TSoDeliveryDocs::TickAll(bool on)
{
    // Changes the lines in memory; nothing is written to the database here.
    for (int row = 0; row < lines().rowCount(); ++row)
        lines().setValue(row, QStringLiteral("opState"), on ? QStringLiteral("Y") : QStringLiteral("N"));
}

int TSoDeliveryDocs::NewDocCount(const QVariant& orderId)
{
    // Counts in the database whatever documentKeys() is currently filtered to. A null orderId
    // compares equal to nothing and gives 0.
    return conn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ") + NewSalesStockOut +
                    QStringLiteral(" AND SOURCE_HEADER_ID = ?"),
                {orderId})
        .toInt();
}

// Must run before the detail lines are deleted, since both subqueries find the codes through those
// lines. The condition is inserted twice, hence the values passed twice: one bound docId becomes
// two. The caller supplies the transaction.
void TSoDeliveryDocs::DropBarcodes(const QString& lineCondition, const QVariantList& values)
{
    // A code is stored with its line's order line and id: both lists, read through the index
    // on (SoLId, TransLId), name exactly the codes of those lines.
    conn().exec(QStringLiteral("DELETE FROM OM_So_Lines_BarCode WHERE SoLId IN (SELECT d.SOURCE_LINE_ID FROM "
                               "inv_material_transactions_Detail d WHERE %1) AND TransLId IN (SELECT d.ID FROM "
                               "inv_material_transactions_Detail d WHERE %1)")
                    .arg(lineCondition),
                values + values);
}

void TSoDeliveryDocs::DropDocument(const QVariant& docId)
{
    // Only while still NEW: a document submitted meanwhile stays.
    db::Transaction tx(conn());
    // Codes, then lines, then header: each delete finds its rows through the ones removed after
    // it. All three repeat the NEW condition, so for a document already submitted none of them
    // matches.
    DropBarcodes(QStringLiteral("d.doc_ID IN (SELECT ID FROM inv_material_transactions_main WHERE ID = ? AND ") +
                     NewSalesStockOut + QStringLiteral(")"),
                 {docId});
    conn().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID IN "
                               "(SELECT ID FROM inv_material_transactions_main WHERE ID = ? AND ") +
                    NewSalesStockOut + QStringLiteral(")"),
                {docId});
    conn().exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = ? AND ") + NewSalesStockOut,
                {docId});
    tx.commit();
    // Done even when nothing was deleted, so that CleanUpOnClose no longer counts the document
    // among its own.
    generated_.remove(docId.toInt());
}

void TSoDeliveryDocs::remove()
{
    const QVariant docId = key();
    if (docId.isNull())
        return;
    DropDocument(docId);
    // Follows the delete, so if that throws the document is still shown.
    clear();
}

void TSoDeliveryDocs::submit()
{
    // The outcome is discarded; code that must react to it calls Submit itself.
    Submit(0);
}

// --- Send-back and close --------------------------------------------------------------------

bool TSoDeliveryDocs::ReturnToSales(const QVariant& orderId)
{
    if (orderId.isNull()) {
        ask_.Say(Msg(SoDeliveryOptionSection, "MSG22"));
        return false;
    }
    // Sending the order back would leave its unsubmitted stock-out behind. The list is pointed at
    // this order so that the document page can show what stands in the way.
    if (NewDocCount(orderId) > 0) {
        ask_.Say(Msg(SoDeliveryOptionSection, "MSG23"));
        ShowOrderDocs(orderId);
        return false;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    // Either parameter turns the check on. Each open line's item must be one this operator may
    // handle; the first that is not ends the attempt, with the names CheckItemOperator filled in.
    if (gp.GetSys711095() || gp.GetSys711085()) {
        const db::DataSet lines = OpenLines(orderId);
        for (int row = 0; row < lines.rowCount(); ++row) {
            QString names;
            if (!dm_.CheckItemOperator(lines.value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed(), names)) {
                ask_.Say(QStringLiteral("相关产品设置了特定的出入库操作人员:") + names);
                return false;
            }
        }
    }
    // Asked after the refusals above, so the operator is not made to confirm something that cannot
    // happen.
    if (!ask_.Ask(Msg(SoDeliveryOptionSection, "MSG24")))
        return false;
    // An order another operator is delivering (its lock held) stays where it is.
    const int changed = conn().exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '4' WHERE ID = ? AND "
                                                   "CURRENT_STATE = '5' AND ") +
                                        OrderLockFree(conn()),
                                    {orderId});
    // State and lock are tested inside the update itself, leaving no gap between check and change.
    // Zero rows means the order left state '5' meanwhile or its lock is held; nothing was written
    // in either case.
    if (changed != 1) {
        ask_.Say(QStringLiteral("此销售订单已经有其他人在处理，若是生成出库单后异常退出，1小时后才能处理！"));
        return false;
    }
    dm_.RecountWorkNum(QString::fromLatin1(SoDeliveryReturnCounter));
    // Read for the log text only. The order has already moved, so a missing row skips the log
    // entry and the method still returns true.
    db::DataSet order;
    order.load(conn(), QStringLiteral("SELECT CUSTOMER_CODE, ORDER_CODE FROM OM_So_Headers WHERE ID = ?"), {orderId});
    if (order.rowCount() > 0)
        dm_.LogOperation(LogDelivered, QStringLiteral("把客户：") + order.value(0, 0).toString().trimmed() +
                                           QStringLiteral("的订单：") + order.value(0, 1).toString().trimmed() +
                                           QStringLiteral("返回销售"));
    return true;
}

QString TSoDeliveryDocs::CloseRefusalText()
{
    return QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此销售单被锁2小时！");
}

void TSoDeliveryDocs::CleanUpOnClose()
{
    dm_.RecountWorkNum(QString::fromLatin1(SoDeliveryCode));
    // The NEW documents generated here, and those whose order nobody holds any more (an
    // operator still preparing one keeps his order locked, so his document stays).
    QString mine;
    QVariantList values;
    // Builds one placeholder per generated document: ids 7 and 9 give "?, ?" with both values
    // bound.
    for (int id : std::as_const(generated_)) {
        mine += mine.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        values << id;
    }
    // With nothing generated the ID part is left out, as an empty IN () is not valid SQL. A null
    // SOURCE_HEADER_ID needs its own test because NOT IN yields unknown for null. The outer
    // parentheses keep all the alternatives under NewSalesStockOut, so a submitted document is not
    // touched. Documents generated here match by ID whether or not their order is locked.
    const QString condition =
        NewSalesStockOut + QStringLiteral(" AND (") +
        (mine.isEmpty() ? QString() : QStringLiteral("ID IN (%1) OR ").arg(mine)) +
        QStringLiteral("SOURCE_HEADER_ID IS NULL OR SOURCE_HEADER_ID NOT IN (SELECT ID FROM OM_So_Headers) OR "
                       "SOURCE_HEADER_ID IN (SELECT ID FROM OM_So_Headers WHERE ") +
        OrderLockFree(conn()) + QStringLiteral("))");
    {
        // The deletes share one condition and run from codes to lines to header, as in
        // DropDocument, because the first two look the headers up.
        db::Transaction tx(conn());
        DropBarcodes(QStringLiteral("d.doc_ID IN (SELECT ID FROM inv_material_transactions_main WHERE ") + condition +
                         QStringLiteral(")"),
                     values);
        conn().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID IN "
                                   "(SELECT ID FROM inv_material_transactions_main WHERE ") +
                        condition + QStringLiteral(")"),
                    values);
        conn().exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ") + condition, values);
        // Released orders with nothing arranged for the warehouse and quantity still open go
        // back to sales, unless someone is delivering them.
        conn().exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '4' WHERE ORDER_TYPE = 1 AND "
                                   "CURRENT_STATE = '5' AND ") +
                        OrderLockFree(conn()) +
                        QStringLiteral(" AND ID IN (SELECT HEADER_ID FROM OM_So_Lines GROUP BY HEADER_ID "
                                       "HAVING SUM(COALESCE(TellSendQty, 0)) = 0 AND "
                                       "SUM(COALESCE(ORDER_QUANTITY, 0) - COALESCE(SHIPPED_QUANTITY, 0)) > 0)"));
        tx.commit();
    }
    // Emptied only after the commit: if the clean-up throws, the ids are still there for another
    // attempt.
    generated_.clear();
    // Counted after the commit so that both work lists reflect the documents deleted and the
    // orders sent back.
    dm_.RecountWorkNum(QString::fromLatin1(SoDeliveryReturnCounter));
    dm_.RecountWorkNum(QString::fromLatin1(SoDeliveryCode));
}

} // namespace tarn::sales
