/*
 * Supplies the data of the order progress query: sales orders, the item tree under an order line,
 * and the work orders or supply orders behind a node of that tree. RootOf gives the top node and
 * ComponentsOf the level below a BOM key; the node and its kind then go into WorkOrders or
 * SupplyOrders. The selects for orders and order lines are only built here, whereas the other
 * reads run on the connection. MarkPrinted is the one method that writes.
 */
#include "sales/progress/TSoOrderProgress.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "shared/SubItemKinds.h"
#include <QDateTime>

namespace tarn::sales {

namespace {

// ProgressNodeOf reads these columns by position, so their order must match its value(0) to
// value(4). A statement using them has to give inv_items the alias i.
const QString ProgressItemColumns = QStringLiteral("i.ID, i.CODE, i.NAME, i.BOM_ID, i.ITEM_SOURCE_TYPE");

ProgressNode ProgressNodeOf(db::Query& q, bool firstLevel)
{
    ProgressNode node;
    node.itemId = q.value(0);
    // Code "A01" and name "Bolt" give "A01__Bolt".
    node.text = q.value(1).toString().trimmed() + QStringLiteral("__") + q.value(2).toString().trimmed();
    // A key of 0 names no node.
    if (!q.value(3).isNull() && q.value(3).toLongLong() != 0)
        node.bomKey = q.value(3);
    node.kind = ProgressKindOf(q.value(4).toString(), firstLevel);
    return node;
}

// The rows of the node's item: by its BOM node where it has one (every item of that node),
// else by the item itself. `items` is the alias of inv_items, `itemColumn` the row's item.
QString ProgressItemMatch(const ProgressNode& node, const QString& items, const QString& itemColumn, QVariantList& values)
{
    // The value is appended together with its "?", so a caller must add its own values in the
    // order in which their placeholders appear in the finished statement.
    if (node.bomKey.isValid() && !node.bomKey.isNull()) {
        values << node.bomKey;
        return items + QStringLiteral(".bom_id = ?");
    }
    values << node.itemId;
    return itemColumn + QStringLiteral(" = ?");
}

const char* SupplyHeaders(ProgressKind kind)
{
    // Every kind other than Subcontracted, Made included, leads to the purchase tables.
    // SupplyLinesTable divides the kinds the same way, which keeps headers and lines paired.
    return kind == ProgressKind::Subcontracted ? "SC_HEADERS_ALL" : "PO_HEADERS_ALL";
}

const char* SupplyLinesTable(ProgressKind kind)
{
    return kind == ProgressKind::Subcontracted ? "SC_LINE_ALL" : "PO_LINE_ALL";
}

} // namespace

ProgressKind ProgressKindOf(const QString& sourceType, bool firstLevel)
{
    const QString type = sourceType.trimmed().toUpper();
    if (type == QLatin1String("WIP"))
        return ProgressKind::Made;
    if (type == QLatin1String("SC"))
        return ProgressKind::Subcontracted;
    if (type == QLatin1String("PO"))
        return ProgressKind::Purchased;
    // An empty or unknown source type depends on the level: subcontracted on the first, purchased
    // on those below.
    return firstLevel ? ProgressKind::Subcontracted : ProgressKind::Purchased;
}

ProgressSearch ProgressSearchOf(const QString& clickedColumn)
{
    static const QList<ProgressSearch> Map = {
        {QStringLiteral("ORDER_CODE"), QStringLiteral("MSG02")},
        {QStringLiteral("CUSTOMER_CODE"), QStringLiteral("MSG04")},
        {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("MSG05")},
        {QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("MSG06")},
        {QStringLiteral("SalesAgentName"), QStringLiteral("MSG07")},
    };
    // Case is ignored, and an unknown column falls back to the first entry, ORDER_CODE. The column
    // returned is the one spelled in the map, not the caller's text, which matters because Orders
    // writes it straight into the SQL.
    for (const ProgressSearch& search : Map)
        if (search.column.compare(clickedColumn, Qt::CaseInsensitive) == 0)
            return search;
    return Map.first();
}

QString TSoOrderProgress::InternetSearchRefusal()
{
    return QStringLiteral("为减少数据流量，外网查询需要输入查询内容！");
}

bool TSoOrderProgress::SearchRefused(bool viaInternet, const QString& searchText)
{
    // Spaces alone count as no search text. A query that does not come through the internet may
    // leave the text empty.
    return viaInternet && searchText.trimmed().isEmpty();
}

QueryStatement TSoOrderProgress::Orders(const ProgressFilter& filter)
{
    ui::BoundConditions c;
    // The upper bound is exclusive: from 1 May to 1 June covers the orders up to the end of 31
    // May, so a caller wanting the last day included passes the day after it.
    c.add(QStringLiteral("DATE_ORDERED >= ? AND DATE_ORDERED < ?"),
          {QDateTime(filter.from, QTime(0, 0)), QDateTime(filter.to, QTime(0, 0))});
    c.add(QStringLiteral("ORDER_TYPE IN (1, 10)"));
    c.add(QStringLiteral("CURRENT_STATE IN ('4', '5')"));
    // The same column is searched and sorted by; ID breaks ties, so the row numbers are
    // reproducible.
    const QString column = ProgressSearchOf(filter.searchColumn).column;
    c.contains({column}, filter.searchText);
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY %1, ID) AS RN, h.* FROM OM_So_Headers h").arg(column)
                + c.where(),
            c.values()};
}

QString TSoOrderProgress::OrderLinesSelect()
{
    return QStringLiteral("SELECT * FROM OM_So_Lines WHERE HEADER_ID = ?");
}

bool TSoOrderProgress::RootOf(const QVariant& orderLine, ProgressNode* root)
{
    db::Query q = conn_.query(QStringLiteral("SELECT ") + ProgressItemColumns
                                  + QStringLiteral(" FROM OM_So_Lines l JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                                                   "WHERE l.ID = ?"),
                              {orderLine});
    // When the line or its item does not exist, root is left untouched. A root with an unknown
    // source type counts as purchased, because it is not built as first level.
    if (!q.next())
        return false;
    *root = ProgressNodeOf(q, false);
    return true;
}

std::vector<ProgressNode> TSoOrderProgress::ComponentsOf(const QVariant& bomKey, bool firstLevel)
{
    std::vector<ProgressNode> nodes;
    // A node's BOM key stays invalid when its item has none or has 0, so descending by that key
    // ends here with an empty level.
    if (bomKey.isNull() || !bomKey.isValid())
        return nodes;
    db::Query q = conn_.query(QStringLiteral("SELECT ") + ProgressItemColumns
                                  + QStringLiteral(" FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON "
                                                   "i.ID = b.INV_ITEM_ID WHERE b.PARENT = ? AND b.Ptype = 1 ORDER BY b.ID"),
                              {bomKey});
    while (q.next())
        nodes.push_back(ProgressNodeOf(q, firstLevel));
    return nodes;
}

db::DataSet TSoOrderProgress::WorkOrders(const ProgressNode& node, const QVariant& orderLine)
{
    QVariantList values;
    const QString match = ProgressItemMatch(node, QStringLiteral("b"), QStringLiteral("a.INV_ITEM_ID"), values);
    // The order line comes after the value added by ProgressItemMatch, just as its placeholder
    // follows the match in the WHERE clause.
    values << orderLine;
    db::DataSet rows;
    rows.load(conn_,
              QStringLiteral("SELECT a.* FROM WIP_Main a JOIN inv_items b ON b.id = a.INV_ITEM_ID WHERE ") + match
                  + QStringLiteral(" AND a.SOURCE_LINE_id = ? ORDER BY a.id"),
              values);
    return rows;
}

db::DataSet TSoOrderProgress::Operations(const QVariant& workOrder)
{
    db::DataSet rows;
    rows.load(conn_, QStringLiteral("SELECT * FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY ID DESC"), {workOrder});
    return rows;
}

db::DataSet TSoOrderProgress::WorkOrderComponents(const QVariant& workOrder)
{
    // Not a subcontract line's material, which shares the table.
    db::DataSet rows;
    rows.load(conn_,
              QStringLiteral("SELECT * FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ") + WipComponentRows()
                  + QStringLiteral(" ORDER BY id"),
              {workOrder});
    return rows;
}

db::DataSet TSoOrderProgress::SupplyOrders(ProgressKind kind, const ProgressNode& node, const QVariant& orderLine)
{
    QVariantList values;
    const QString match = ProgressItemMatch(node, QStringLiteral("b"), QStringLiteral("a.ITEM_ID"), values);
    // The line's id as a whole element of the list: ",5,12," holds ",12,", ",112," does not.
    values << QStringLiteral("%,%1,%").arg(orderLine.toLongLong());
    db::DataSet rows;
    // The stored list is brought to one form before the comparison: "5_12" and "5, 12" both become
    // ",5,12,", and a NULL becomes ",,", which matches no id. Selecting the headers with IN
    // instead of a join returns an order once even if several of its lines match.
    rows.load(conn_,
              QStringLiteral("SELECT * FROM %1 WHERE id IN (SELECT a.HEADER_ID FROM %2 a JOIN inv_items b ON "
                             "b.id = a.ITEM_ID WHERE ")
                      .arg(QLatin1String(SupplyHeaders(kind)), QLatin1String(SupplyLinesTable(kind)))
                  + match
                  + QStringLiteral(" AND ',' || REPLACE(REPLACE(COALESCE(a.SOLine_IDStr, ''), '_', ','), ' ', '') || ',' "
                                   "LIKE ?) ORDER BY id"),
              values);
    return rows;
}

db::DataSet TSoOrderProgress::SupplyLines(ProgressKind kind, const QVariant& order)
{
    db::DataSet rows;
    // A table name cannot be bound as a parameter, so it is put into the text from the fixed names
    // of SupplyLinesTable.
    rows.load(conn_, QStringLiteral("SELECT * FROM %1 WHERE HEADER_ID = ? ORDER BY id").arg(QLatin1String(SupplyLinesTable(kind))),
              {order});
    return rows;
}

void TSoOrderProgress::MarkPrinted(const QVariant& order)
{
    conn_.exec(QStringLiteral("UPDATE OM_So_Headers SET hadPrinted = 'Y' WHERE ID = ?"), {order});
}

db::DataSet TSoOrderProgress::PrintRows(const QVariant& order)
{
    db::DataSet rows;
    // Each row is one order line with the header fields repeated. An order without lines yields no
    // rows, while one whose customer record is missing still appears, with telephone and fax NULL.
    rows.load(conn_,
              QStringLiteral(
                  "SELECT b.ID AS HEADER_ID, b.ORDER_CODE, b.DATE_ORDERED, b.CUSTOMER_CODE, b.CUSTOMER_NAME, "
                  "b.PURCHASE_ORDER_CODE, b.SalesAgentName, b.COMMENT, b.SITE_SHIP_TO, a.TELEPHONE, a.FAX, "
                  "c.id AS LINE_ID, c.LINE_NUMBER, c.INV_ITEM_CODE, c.INV_ITEM_NAME, c.SPECIFICATION, c.MAP_NO, "
                  "c.UNIT_CODE, c.cstItemCode, c.ORDER_QUANTITY, c.REQUESTED_DATE_CUR, c.DESCRIPTION "
                  "FROM OM_So_Headers b JOIN OM_So_Lines c ON c.HEADER_ID = b.ID "
                  "LEFT JOIN CONSUMER_Detail a ON a.id = b.CUSTOMER_ID WHERE b.ID = ? ORDER BY c.id"),
              {order});
    return rows;
}

} // namespace tarn::sales
