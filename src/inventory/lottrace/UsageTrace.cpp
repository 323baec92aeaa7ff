#include "inventory/lottrace/UsageTrace.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSet>
#include <vector>

namespace tarn::inventory {

namespace {

// A stock line as the trace shows it, with what the walk needs behind the shown columns.
const QString TraceLineSelect = QStringLiteral(
    "SELECT d.id AS LINE_ID, m.Transaction_type, m.OPERATE_TYPE, m.DOC_CREATED_DATE, m.OPERATE_DOC_CODE, m.INV_DOC_CODE, "
    "d.ITEM_ID, d.ITEM_CODE, d.ITEM_NAME, d.UNIT_OF_ISSUE, i.SPECIFICATION, i.MAP_NO, d.WAREHOUSE_CODE, "
    "d.WAREHOUSE_AREA_CODE, d.WAREHOUSE_AREA_LOCATION_CODE, d.locLotCode, d.Trans_QUANTITY, d.QTY_ACCEPT, d.QTY_NEEDED, "
    "m.VENDOR_CODE, m.vendor_name, d.COMMENT, d.SOURCE_LINE_ID, d.intransLineID, "
    "CASE WHEN w.id IS NOT NULL THEN w.INV_ITEM_ID WHEN s.id IS NOT NULL THEN s.ITEM_ID "
    "WHEN o.id IS NOT NULL THEN o.INV_ITEM_ID ELSE 0 END AS CONSUMER_ITEM_ID "
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "LEFT JOIN inv_items i ON i.ID = d.ITEM_ID "
    "LEFT JOIN WIP_Main w ON UPPER(m.OPERATE_TYPE) = 'WIP' AND w.id = d.SOURCE_LINE_ID "
    "LEFT JOIN SC_LINE_ALL s ON UPPER(m.OPERATE_TYPE) = 'SC' AND s.id = d.SOURCE_LINE_ID "
    "LEFT JOIN OM_So_Lines o ON UPPER(m.OPERATE_TYPE) = 'SO' AND o.id = d.SOURCE_LINE_ID ");

// Positions in TraceLineSelect.
enum TraceColumn { TcLine = 0, TcType = 2, TcItem = 6, TcQty = 16, TcShown = 22, TcSource = 22, TcIntrans = 23, TcConsumer = 24 };

// Keys go into IN lists in blocks, so that a wide level stays within the bound-value limits.
constexpr int TraceKeyBlock = 500;

// Reads the lines of `condition` (with `%1` standing for the key list) for the keys, block by block.
std::vector<QVariantList> ReadTraceLines(db::Connection& c, const QString& condition, const QList<int>& keys,
                                         const QVariantList& before = {})
{
    std::vector<QVariantList> out;
    for (qsizetype at = 0; at < keys.size(); at += TraceKeyBlock) {
        const QList<int> block = keys.mid(at, TraceKeyBlock);
        QVariantList values = before;
        for (int k : block)
            values << k;
        db::DataSet rows;
        rows.load(c, TraceLineSelect + condition.arg(db::Placeholders(block.size())), values);
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVariantList row;
            for (int col = 0; col < rows.columnCount(); ++col)
                row << rows.value(r, col);
            out.push_back(row);
        }
    }
    return out;
}

// The standard quantity of each component per unit of each consumer, as TdmUpdata::GetBomLine
// gives it (the first row of the component under the consumer's product BOM node; 0 without
// one), for every consumer in one read per block of consumers.
void ReadBomLines(db::Connection& c, const QSet<QPair<int, int>>& pairs, QHash<QPair<int, int>, double>& known)
{
    QList<int> consumers;
    for (const QPair<int, int>& pair : pairs) {
        known.insert(pair, 0.0);
        if (!consumers.contains(pair.first))
            consumers << pair.first;
    }
    for (qsizetype at = 0; at < consumers.size(); at += TraceKeyBlock) {
        const QList<int> block = consumers.mid(at, TraceKeyBlock);
        QVariantList values;
        for (int k : block)
            values << k;
        db::DataSet rows;
        rows.load(c,
                  QStringLiteral("SELECT i.ID, b.INV_ITEM_ID, b.COMPONENT_QUANTITY, b.PLANNING_FACTOR, b.COMPONENT_YIELD_FACTOR, "
                                 "b.PRODUCT_QTY, b.QUANTITY_RELATED FROM inv_items i JOIN BOM_BILL_OF_MATERIALS_PDT b "
                                 "ON b.Ptype = 1 AND b.PARENT = COALESCE(i.BOM_ID, 0) WHERE i.ID IN (%1) ORDER BY i.ID, b.ID")
                      .arg(db::Placeholders(block.size())),
                  values);
        QSet<QPair<int, int>> taken; // the first row of a component counts
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QPair<int, int> pair{rows.value(r, 0).toInt(), rows.value(r, 1).toInt()};
            if (!pairs.contains(pair) || taken.contains(pair))
                continue;
            taken.insert(pair);
            known[pair] = TdmUpdata::ComponentQty({rows.value(r, 2).toDouble(), rows.value(r, 3).toDouble(),
                                                   rows.value(r, 4).toDouble(), rows.value(r, 5).toDouble(),
                                                   rows.value(r, 6).toDouble()});
        }
    }
}

struct UsageTraceNode {
    QVariantList line; // empty: a separator row
    QVariant bomQty;
    int parent = -1;
    std::vector<int> children;
};

} // namespace

db::DataSet UsageTrace::Vendors(const QDate& from, const QDate& to, const QString& itemCode)
{
    const QString code = itemCode.trimmed();
    QVariantList values{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))};
    QString sql = QStringLiteral(
        "SELECT DISTINCT m.VENDOR_CODE, m.vendor_name FROM inv_material_transactions_main m "
        "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE IN ('PO', 'SC') AND m.DOC_CREATED_DATE >= ? "
        "AND m.DOC_CREATED_DATE < ?");
    if (!code.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM inv_material_transactions_Detail d WHERE d.doc_ID = m.ID "
                              "AND d.ITEM_CODE = ?)");
        values << code;
    }
    db::DataSet rows;
    rows.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY m.VENDOR_CODE"), values);
    return rows;
}

db::DataSet UsageTrace::Receipts(const QDate& from, const QDate& to, const QString& vendorCode, const QString& itemCode)
{
    db::DataSet rows;
    if (vendorCode.trimmed().isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return rows;
    }
    QVariantList values{vendorCode.trimmed(), QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))};
    QString sql = QStringLiteral(
        "SELECT CASE WHEN m.opState = 'Y' THEN 'Y' ELSE 'N' END AS OP1, d.id, d.ITEM_ID, d.ITEM_CODE, d.ITEM_NAME, "
        "i.SPECIFICATION, i.MAP_NO, d.UNIT_OF_ISSUE, d.Trans_QUANTITY, d.QTY_ACCEPT, d.QTY_NEEDED, m.VENDOR_CODE, "
        "m.vendor_name, m.Transaction_type, m.OPERATE_TYPE, m.DOC_CREATED_DATE, m.OPERATE_DOC_CODE, m.INV_DOC_CODE, "
        "d.locLotCode, d.COMMENT FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID LEFT JOIN inv_items i ON i.ID = d.ITEM_ID "
        "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE IN ('PO', 'SC') AND m.VENDOR_CODE = ? "
        "AND m.DOC_CREATED_DATE >= ? AND m.DOC_CREATED_DATE < ? AND d.Trans_QUANTITY > 0");
    if (!itemCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND d.ITEM_CODE = ?");
        values << itemCode.trimmed();
    }
    rows.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY d.ITEM_CODE, d.id"), values);
    return rows;
}

void UsageTrace::TickAll(db::DataSet& receipts, bool ticked)
{
    for (int r = 0; r < receipts.rowCount(); ++r)
        receipts.setValue(r, QStringLiteral("OP1"), ticked ? QStringLiteral("Y") : QStringLiteral("N"));
}

QStringList UsageTrace::ResultColumns()
{
    return {QStringLiteral("ID"), QStringLiteral("LINE_ID"), QStringLiteral("Transaction_type"), QStringLiteral("OPERATE_TYPE"),
            QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("INV_DOC_CODE"),
            QStringLiteral("ITEM_ID"), QStringLiteral("ITEM_CODE"), QStringLiteral("ITEM_NAME"), QStringLiteral("UNIT_OF_ISSUE"),
            QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO"), QStringLiteral("WAREHOUSE_CODE"),
            QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("locLotCode"),
            QStringLiteral("Trans_QUANTITY"), QStringLiteral("QTY_ACCEPT"), QStringLiteral("QTY_NEEDED"),
            QStringLiteral("VENDOR_CODE"), QStringLiteral("vendor_name"), QStringLiteral("COMMENT"), QStringLiteral("bomQty")};
}

bool UsageTrace::Trace(const db::DataSet& receipts, db::DataSet& result)
{
    QList<int> ids;
    for (int r = 0; r < receipts.rowCount(); ++r)
        if (receipts.value(r, QStringLiteral("OP1")).toString() == QLatin1String("Y"))
            ids << receipts.value(r, QStringLiteral("id")).toInt();
    if (ids.isEmpty()) {
        result = db::DataSet();
        result.setColumns(ResultColumns());
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        return false;
    }
    result = Trace(ids);
    return true;
}

db::DataSet UsageTrace::Trace(const QList<int>& lineIds)
{
    db::Connection& c = dm_.Data_01();
    std::vector<UsageTraceNode> nodes;
    std::vector<int> roots;
    {
        QHash<int, QVariantList> starts;
        for (const QVariantList& line : ReadTraceLines(c, QStringLiteral("WHERE d.id IN (%1)"), lineIds))
            starts.insert(line.at(TcLine).toInt(), line);
        for (int id : lineIds) {
            const auto found = starts.constFind(id);
            if (found == starts.constEnd())
                continue;
            nodes.push_back({*found, QVariant(), -1, {}});
            roots.push_back(int(nodes.size()) - 1);
        }
    }
    // A lot is followed unless it has no key or no quantity, or it is already followed further
    // up the same branch (a repair order consuming its own product, any cycle in the data).
    auto follows = [&nodes](int n) {
        const QVariantList& line = nodes[n].line;
        const int lot = line.at(TcLine).toInt();
        if (lot < 1 || line.at(TcQty).toDouble() == 0)
            return false;
        for (int up = nodes[n].parent; up >= 0; up = nodes[up].parent)
            if (!nodes[up].line.isEmpty() && nodes[up].line.at(TcLine).toInt() == lot)
                return false;
        return true;
    };
    // The order a line belongs to ("type/source line").
    auto orderOf = [](const QVariantList& line) -> QString {
        return line.at(TcType).toString() + QLatin1Char('/') + QString::number(line.at(TcSource).toInt());
    };
    // Whether a line of the order stands further up the branch: its receipts are listed there
    // already (a repair order consuming its own product lot), and each row is listed once.
    auto orderAbove = [&nodes, &orderOf](int n, const QString& order) {
        for (int up = nodes[n].parent; up >= 0; up = nodes[up].parent)
            if (!nodes[up].line.isEmpty() && orderOf(nodes[up].line) == order)
                return true;
        return false;
    };
    QHash<int, std::vector<QVariantList>> issuesOfLot;
    QHash<QString, std::vector<QVariantList>> receiptsOfOrder; // "type/source line"
    QHash<QPair<int, int>, double> bomLines;
    std::vector<int> frontier;
    for (int r : roots)
        if (follows(r))
            frontier.push_back(r);
    while (!frontier.empty()) {
        // The issues of every lot of this level, in one read.
        QList<int> unread;
        for (int n : frontier) {
            const int lot = nodes[n].line.at(TcLine).toInt();
            if (!issuesOfLot.contains(lot) && !unread.contains(lot))
                unread << lot;
        }
        for (int lot : unread)
            issuesOfLot.insert(lot, {});
        for (QVariantList& line : ReadTraceLines(c,
                                                 QStringLiteral("WHERE m.Transaction_type = 'O' AND d.intransLineID IN (%1) "
                                                                "ORDER BY d.intransLineID, d.ITEM_CODE, d.id"),
                                                 unread))
            issuesOfLot[line.at(TcIntrans).toInt()].push_back(line);
        // The standard quantities of this level's issues, in one read.
        QSet<QPair<int, int>> unknownBom;
        for (int n : frontier) {
            const int lotItem = nodes[n].line.at(TcItem).toInt();
            for (const QVariantList& issue : issuesOfLot.value(nodes[n].line.at(TcLine).toInt())) {
                const QPair<int, int> key{issue.at(TcConsumer).toInt(), lotItem};
                if (key.first > 0 && key.second > 0 && !bomLines.contains(key))
                    unknownBom.insert(key);
            }
        }
        if (!unknownBom.isEmpty())
            ReadBomLines(c, unknownBom, bomLines);
        std::vector<int> orderIssues;
        QHash<QString, QList<int>> unreadOrders; // by type
        for (int n : frontier) {
            const QVariantList lotLine = nodes[n].line;
            const int lotItem = lotLine.at(TcItem).toInt();
            for (const QVariantList& issue : issuesOfLot.value(lotLine.at(TcLine).toInt())) {
                const double bom = bomLines.value({issue.at(TcConsumer).toInt(), lotItem}, 0.0);
                nodes.push_back({issue, bom, n, {}});
                const int issueNode = int(nodes.size()) - 1;
                nodes[n].children.push_back(issueNode);
                const QString type = issue.at(TcType).toString();
                const int source = issue.at(TcSource).toInt();
                if ((type == QLatin1String("WIP") || type == QLatin1String("SC")) && source >= 1) {
                    const QString key = orderOf(issue);
                    if (orderAbove(issueNode, key))
                        continue;
                    orderIssues.push_back(issueNode);
                    if (!receiptsOfOrder.contains(key)) {
                        receiptsOfOrder.insert(key, {});
                        unreadOrders[type] << source;
                    }
                } else {
                    nodes.push_back({QVariantList(), QVariant(), issueNode, {}});
                    nodes[issueNode].children.push_back(int(nodes.size()) - 1);
                }
            }
        }
        // The receipts of every order issued to on this level, one read per order kind.
        for (auto it = unreadOrders.constBegin(); it != unreadOrders.constEnd(); ++it)
            for (QVariantList& line : ReadTraceLines(c,
                                                     QStringLiteral("WHERE m.Transaction_type = 'I' AND d.Trans_QUANTITY > 0 "
                                                                    "AND m.OPERATE_TYPE = ? AND d.SOURCE_LINE_ID IN (%1) "
                                                                    "ORDER BY d.SOURCE_LINE_ID, d.ITEM_CODE, d.id"),
                                                     it.value(), {it.key()}))
                receiptsOfOrder[it.key() + QLatin1Char('/') + line.at(TcSource).toString()].push_back(line);
        std::vector<int> next;
        for (int issueNode : orderIssues) {
            for (const QVariantList& receipt : receiptsOfOrder.value(orderOf(nodes[issueNode].line))) {
                nodes.push_back({receipt, 1.0, issueNode, {}});
                const int receiptNode = int(nodes.size()) - 1;
                nodes[issueNode].children.push_back(receiptNode);
                if (follows(receiptNode))
                    next.push_back(receiptNode);
            }
        }
        frontier.swap(next);
    }

    db::DataSet result;
    result.setColumns(ResultColumns());
    int sequence = 0;
    std::vector<int> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        const int r = result.appendRow();
        result.setValue(r, 0, ++sequence);
        const UsageTraceNode& node = nodes[n];
        if (!node.line.isEmpty()) {
            for (int col = 0; col < TcShown; ++col)
                result.setValue(r, col + 1, node.line.at(col));
            result.setValue(r, QStringLiteral("bomQty"), node.bomQty);
        }
        stack.insert(stack.end(), node.children.rbegin(), node.children.rend());
    }
    result.mergeChangeLog();
    return result;
}

} // namespace tarn::inventory
