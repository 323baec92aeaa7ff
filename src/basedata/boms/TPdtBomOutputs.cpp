/*
 * Builds three sheets for a product BOM node (a multi-level list, an indented tree and a cost
 * list) and copies a product structure into the engineering BOM tables. Each sheet is made in the
 * same order: ReadRoot finds the node, ReadStructure loads its rows, a recursive walk fills
 * blocks, cells or lines, and ReportLoops empties the result if the walk met a loop. ReadStructure
 * must run before a walk, because it also clears the loops and vendor prices the walks share. The
 * Export methods read under Guard and pass the finished result to a workbook, while the Write
 * methods let database errors reach their caller. The copy works inside the database, with keys
 * reserved beforehand.
 */
#include "basedata/boms/TPdtBomOutputs.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>
#include <functional>

namespace tarn::basedata {

namespace {

using CostLine = TBomCostData::CostLine;

// Source types are compared only in this form, so " wip " and "WIP" count as the same type.
QString Kind(const QString& sourceType)
{
    return sourceType.trimmed().toUpper();
}

// A bought item (an empty source type counts as bought).
bool PdtBought(const QString& sourceType)
{
    const QString kind = Kind(sourceType);
    return kind.isEmpty() || kind == QLatin1String("PO");
}

// A walk adds this text to loops_ for the component that closes a loop; ReportLoops shows it.
QString LoopText(const QString& code)
{
    return QStringLiteral("编码:") + code + QStringLiteral("递归调用!");
}

// The component rows a walk may reach from the anchor nodes (binds: two node IDs): the rows
// below a node and the active nodes of their items, each node once, so a loop ends the
// recursion.
const QString Reachable = QStringLiteral(
    "WITH RECURSIVE n(id) AS ("
    " SELECT ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID IN (?, ?)"
    " UNION SELECT CASE WHEN k.k = 0 THEN b.ID ELSE i.BOM_ID END FROM n"
    " JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = n.id AND b.Ptype = 1"
    " JOIN inv_items i ON i.ID = b.INV_ITEM_ID"
    " CROSS JOIN (SELECT 0 AS k UNION ALL SELECT 1 AS k) k"
    " WHERE k.k = 0 OR i.BOM_ID > 0)");

// The aliases b (product BOM row) and i (its item) must exist in each query that takes this list,
// and Row::Read fetches the columns by these names. An item without an active node gives 0 in
// SUB_BOM, so the walks only need to test for a value above 0.
const QString RowColumns = QStringLiteral(
    "b.ID, b.PARENT, i.ID AS ITEM_ID, COALESCE(i.BOM_ID, 0) AS SUB_BOM, i.CODE, i.NAME, i.NAME_Eng, i.SPECIFICATION, "
    "i.UNIT_OF_ISSUE, i.ITEM_VERTION, i.ITEM_SOURCE_TYPE, b.COMPONENT_QUANTITY, b.PRODUCT_QTY, b.PLANNING_FACTOR, "
    "b.COMPONENT_YIELD_FACTOR");

// The product structure below a node to copy (bind: the node), following PARENT through
// component rows.
const QString CopyTree = QStringLiteral(
    "WITH RECURSIVE s(id) AS (SELECT ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"
    " UNION SELECT b.ID FROM BOM_BILL_OF_MATERIALS_PDT b JOIN s ON b.PARENT = s.id WHERE b.Ptype = 1)");
// The new key of each node (binds: first key, the root): the root takes the first.
const QString NodeKeys = QStringLiteral(
    ", m(id, nid) AS (SELECT id, ? + ROW_NUMBER() OVER (ORDER BY CASE WHEN id = ? THEN 0 ELSE 1 END, id) - 1 FROM s)");
// The new key of each routing row of the structure (bind: first key).
const QString RoutingKeys = QStringLiteral(
    ", t(id, nid) AS (SELECT p.id, ? + ROW_NUMBER() OVER (ORDER BY p.id) - 1"
    " FROM BOM_PDT_items_Technics p JOIN s ON p.BOM_PDT_ID = s.id)");

// The same list serves as the INSERT columns and, through AliasedColumns, as the SELECT columns,
// which keeps both sides in the same order. A name added here must therefore exist in both BOM
// tables. Keys, parent, item texts and audit columns are left out because CopyNodeToEngineering
// sets them itself.
const QString PdtNodeColumns = QStringLiteral(
    "COMMENT, INV_ITEM_ID, INV_ITEM_CODE, ASSEMBLY_TYPE, ASSEMBLY_COMMENT, CURRENT_LEVEL_CODE, COMPONENT_QUANTITY, "
    "PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, QUANTITY_RELATED, OPTIONAL, MUTUALLY_EXCLUSIVE_OPTIONS, "
    "BOM_ITEM_TYPE, INCLUDE_ON_SHIP_DOCS, REQUIRED_FOR_REVENUE, REQUIRED_TO_SHIP, SHIPPING_ALLOWED, "
    "INCLUDE_IN_COST_ROLLUP, CHECK_ATP, SO_BASIS, LOW_QUANTITY, HIGH_QUANTITY, "
    "remaining_ITEM_ID_1, remaining_item_code_1, remaining_item_NAME_1, remaining_item_UNIT_1, remaining_item_qty_1, "
    "remaining_ITEM_ID_2, remaining_item_code_2, remaining_item_NAME_2, remaining_item_UNIT_2, remaining_item_qty_2, "
    "remaining_ITEM_ID_3, remaining_item_code_3, remaining_item_NAME_3, remaining_item_UNIT_3, remaining_item_qty_3, "
    "TechCODE");

// Shared by both sides of the routing copy, so each name must exist in both routing tables. ID,
// Inv_item_id and CREATED_BY are missing here because the copy gives them new values.
const QString RoutingColumns = QStringLiteral(
    "NAME, CODE, UNIT_NAME, DifficultyNum, CHECK_LEVEL, DESCRIPTION, CHECKMUST, BarCodeOk, CHECKTECH_FIRST, "
    "NdTechCheck, TECH_MAP_NO, IS_KEY_TECH, TechFlowMinite, SN_NUM, QUANTITY, WIP_SameNum, UNIT_PRICE, MAKE_PRICE, "
    "SellPrice, needHour, HourPrice, VendorID, ndSendOut, VendorCode, VendorName, MinHours, SingleMinute, "
    "taxUnitPrice, SN_NUM_TechInPdt, Scrap_Rate, Weight, TechRemainder, Single_Compensate, SecrecyTECH, WorkerNum, "
    "lot_pass_count, cur_Stage, ImageID, TechType");

// Shared by both sides of the inspection copy. The row's own id and Technics_ID are not listed,
// since both are replaced by new keys.
const QString SpecColumns = QStringLiteral(
    "Inv_item_id, SAMPLE_TYPE, Tech_code, Tech_name, special_CODE, special_NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, "
    "RIGHT_VALUE, MAX_VALUE, MIN_VALUE, CHECK_LEVEL, cur_Stage, DESCRIPTION, CREATED_BY, ck_Num, AskChkNum, "
    "ChkBaseNum, ImageID");

// A text blank or NULL as NULL.
QString NonBlank(const QString& column)
{
    // The marker appears twice and arg fills both places. Only a blank text becomes NULL; any
    // other text is kept untrimmed.
    return QStringLiteral("CASE WHEN TRIM(COALESCE(%1, '')) = '' THEN NULL ELSE %1 END").arg(column);
}

} // namespace

// One product BOM row joined with its item. The quantities and factors belong to the row, while
// the texts, source type and active node come from the item.
struct TPdtBomOutputs::Row {
    qint64 id = 0;
    int itemId = 0;
    qint64 bomId = 0; // the item's active node
    QString code, name, nameEng, model, unit, version, sourceType;
    double qty = 0, productQty = 0, planning = 0, yield = 0;

    // The query must already stand on a row and must have selected RowColumns.
    static Row Read(const db::Query& q)
    {
        Row r;
        r.id = q.integer(QStringLiteral("ID"));
        r.itemId = q.integer(QStringLiteral("ITEM_ID"));
        r.bomId = q.integer(QStringLiteral("SUB_BOM"));
        r.code = q.text(QStringLiteral("CODE"));
        r.name = q.text(QStringLiteral("NAME"));
        r.nameEng = q.text(QStringLiteral("NAME_Eng"));
        r.model = q.text(QStringLiteral("SPECIFICATION"));
        r.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
        r.version = q.text(QStringLiteral("ITEM_VERTION"));
        r.sourceType = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
        r.qty = q.number(QStringLiteral("COMPONENT_QUANTITY"));
        r.productQty = q.number(QStringLiteral("PRODUCT_QTY"));
        r.planning = q.number(QStringLiteral("PLANNING_FACTOR"));
        r.yield = q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"));
        return r;
    }
};

// The in-memory picture that ReadStructure fills and the walks only read. Since it does not change
// during a walk, references and pointers to its rows stay valid through the recursion.
struct TPdtBomOutputs::Structure {
    struct Operation {
        QString code, name;
        double quantity = 0;
    };
    QHash<qint64, std::vector<Row>> children;          // component rows by parent, in key order
    QHash<qint64, std::vector<Operation>> routing;     // by node, TechType then SN_NUM
    QHash<qint64, double> routingCost;                 // UNIT_PRICE + MAKE_PRICE by node

    // A node without components yields one shared empty vector, so the result can be returned by
    // reference and the lookup adds no entry to the hash.
    const std::vector<Row>& Children(qint64 nodeId) const
    {
        static const std::vector<Row> none;
        const auto it = children.constFind(nodeId);
        return it == children.cend() ? none : *it;
    }
    // Returns a sorted copy and leaves the stored key order alone. The stable sort keeps rows with
    // equal codes in key order, so repeated outputs list them the same way.
    std::vector<Row> ByCode(qint64 nodeId) const
    {
        std::vector<Row> rows = Children(nodeId);
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.code < b.code; });
        return rows;
    }
};

// Adds no fields. As a type of its own it stops a component row from being passed where the
// selected node is expected, as in WriteCostHead.
struct TPdtBomOutputs::Root : Row {};

// Only a reference to dm is kept, so dm must outlive this object.
TPdtBomOutputs::TPdtBomOutputs(TdmUpdata& dm) : dm_(dm), outputs_(dm) {}

TPdtBomOutputs::~TPdtBomOutputs() = default;

QString TPdtBomOutputs::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

QString TPdtBomOutputs::BaseMsg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(BaseSection), QString::fromLatin1(key));
}

// --- Quantities -----------------------------------------------------------------------------------

std::optional<double> TPdtBomOutputs::UseQty(double componentQty, double planning, double productQty)
{
    // For a quantity of 2, a factor of 3 and a product quantity of 4 the result is 2 x 3 / 4 =
    // 1.5. The empty result differs from 0: it says that no usage can be given.
    if (planning > 0 && productQty > 0)
        return componentQty * planning / productQty;
    return std::nullopt;
}

// Factors of 1 or less are ignored here, unlike in UseQty. With quantity 6, product quantity 3 and
// planning 2 the result is 6 / 3 x 2 = 4; with planning 0.5 it stays at 6 / 3 = 2, where UseQty
// gives 1.
double TPdtBomOutputs::TreeQty(double componentQty, double planning, double productQty)
{
    double q = componentQty;
    if (productQty > 1)
        q /= productQty;
    if (planning > 1)
        q *= planning;
    return q;
}

// Planning 3, product quantity 2 and yield 0.75 give 1.5 / 0.75 = 2. A yield outside the range,
// such as 0 or 95, leaves 1.5 and also rules out a division by zero.
double TPdtBomOutputs::PlanParameter(double planning, double productQty, double yield)
{
    if (productQty <= 0)
        return 0;
    double p = planning / productQty;
    if (yield > 0 && yield <= 1)
        p /= yield;
    return p;
}

// --- Reading ----------------------------------------------------------------------------------------

bool TPdtBomOutputs::ReadRoot(qint64 nodeId, Root& root)
{
    // The inner join means that a node whose item does not exist is treated like a missing node.
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT %1 FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.ID = ?")
            .arg(RowColumns),
        {nodeId});
    if (nodeId <= 0 || !q.next()) {
        dm_.Op().showMessage(Msg("MSG16"), TdmUpdata::ProgramTitle());
        return false;
    }
    // Assigns only the Row part, which is all that Root holds.
    static_cast<Row&>(root) = Row::Read(q);
    return true;
}

// Loads all rows a walk can reach with one query, and the routings with a second one when asked.
// Clearing loops_ and vendorPrices_ first gives each output its own loop report and freshly read
// prices.
void TPdtBomOutputs::ReadStructure(qint64 fromNode, Structure& s, bool routings)
{
    db::Connection& conn = dm_.Data_01();
    loops_.clear();
    vendorPrices_.clear();
    // The anchor is the node and its item's active node: a node without components continues
    // in the active node.
    const qint64 active =
        conn.scalar(QStringLiteral("SELECT COALESCE(i.BOM_ID, 0) FROM BOM_BILL_OF_MATERIALS_PDT b "
                                   "JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.ID = ?"),
                    {fromNode})
            .toLongLong();
    // Reachable has two binds, so the node is given twice when its item has no active node; the IN
    // list then simply matches it once.
    const QVariantList anchor{fromNode, active > 0 ? active : fromNode};
    {
        db::Query q = conn.query(Reachable
                                     + QStringLiteral(" SELECT %1 FROM BOM_BILL_OF_MATERIALS_PDT b"
                                                      " JOIN (SELECT DISTINCT id FROM n) d ON d.id = b.PARENT"
                                                      " JOIN inv_items i ON i.ID = b.INV_ITEM_ID"
                                                      " WHERE b.Ptype = 1 ORDER BY b.PARENT, b.ID")
                                           .arg(RowColumns),
                                 anchor);
        while (q.next())
            s.children[q.integer(QStringLiteral("PARENT"))].push_back(Row::Read(q));
    }
    // The multi-level list shows no operations or prices and skips the second query.
    if (!routings)
        return;
    db::Query ops = conn.query(Reachable
                                   + QStringLiteral(" SELECT t.BOM_PDT_ID, t.CODE, t.NAME, t.QUANTITY, t.UNIT_PRICE, "
                                                    "t.MAKE_PRICE FROM BOM_PDT_items_Technics t"
                                                    " JOIN (SELECT DISTINCT id FROM n) d ON d.id = t.BOM_PDT_ID"
                                                    " ORDER BY t.BOM_PDT_ID, COALESCE(t.TechType, ''), t.SN_NUM, t.id"),
                               anchor);
    // The query order puts operations without a TechType first and settles equal SN_NUM values by
    // id. The cost entry of a node starts at 0 when it is first touched and then adds up over the
    // node's operations.
    while (ops.next()) {
        const qint64 node = ops.integer(QStringLiteral("BOM_PDT_ID"));
        s.routing[node].push_back(
            {ops.text(QStringLiteral("CODE")), ops.text(QStringLiteral("NAME")), ops.number(QStringLiteral("QUANTITY"))});
        s.routingCost[node] += ops.number(QStringLiteral("UNIT_PRICE")) + ops.number(QStringLiteral("MAKE_PRICE"));
    }
}

// After a database error the caller's result keeps its empty start value, which the Export methods
// take as the sign to stop. Other exceptions pass through.
void TPdtBomOutputs::Guard(const std::function<void()>& read)
{
    try {
        read();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
}

// A component that closes a loop can be met on several branches, so each text is shown once.
// loops_ is not cleared here, which lets Loops() still return the texts until the next
// ReadStructure. On true the callers throw their partial result away.
bool TPdtBomOutputs::ReportLoops()
{
    if (loops_.isEmpty())
        return false;
    loops_.removeDuplicates();
    dm_.Op().showMessage(loops_.join(QLatin1Char('\n')), TdmUpdata::ProgramTitle());
    return true;
}

// --- The multi-level list ----------------------------------------------------------------------------

TBomOutputs::ListKind TPdtBomOutputs::ListKind(bool english) const
{
    // The English titles are fixed, while the others come from the message texts.
    if (english)
        return {QStringLiteral("BOM OF PRODUCT(Act)"), QStringLiteral("BOM TYPE BOM OF PDT(Act)")};
    return {dm_.GetMsg(QStringLiteral("xlsheet"), QStringLiteral("MSG02")), BaseMsg("MSGA5")};
}

std::vector<TBomOutputs::ListBlock> TPdtBomOutputs::BomListBlocks(qint64 nodeId, bool english)
{
    std::vector<TBomOutputs::ListBlock> blocks;
    Root root;
    if (!ReadRoot(nodeId, root))
        return blocks;
    const qint64 start = root.bomId > 0 ? root.bomId : nodeId; // the list runs over the active node
    Structure s;
    ReadStructure(start, s, false);
    TBomOutputs::BlockHeader header{root.version, root.planning, root.unit, root.model,
                                    english ? root.nameEng : root.name, root.code};
    QVector<qint64> path;
    WriteBomBlock(s, start, header, english, path, blocks);
    if (ReportLoops())
        blocks.clear();
    return blocks;
}

// Writes all lines of its own block before it descends, so a block is complete and stands ahead of
// the blocks of its components. If A holds the made items B and C, the order is A, B, everything
// below B, then C.
void TPdtBomOutputs::WriteBomBlock(const Structure& s, qint64 nodeId, const TBomOutputs::BlockHeader& header,
                                   bool english, QVector<qint64>& path, std::vector<TBomOutputs::ListBlock>& out)
{
    const size_t at = out.size();
    out.push_back({header, {}});
    // These pointers lead into the Structure, not into the output vector, so they survive its
    // growth.
    std::vector<const Row*> made;
    for (const Row& r : s.Children(nodeId)) {
        out[at].lines.push_back({r.code, english ? r.nameEng : r.name, r.model, r.unit, r.sourceType, r.qty,
                                 r.productQty, r.planning, UseQty(r.qty, r.planning, r.productQty)});
        if (IsMadeOrSubcontracted(r.sourceType))
            made.push_back(&r);
    }
    // The path holds only the nodes above the current one. A component used on two separate
    // branches is written twice and is no loop; a loop exists only when its active node is already
    // among its own ancestors.
    path.push_back(nodeId);
    for (const Row* r : made) {
        // A component without an active node skips the loop test and still gets a block, with a
        // header and no lines.
        if (r->bomId > 0 && path.contains(r->bomId)) {
            loops_ << LoopText(r->code);
            continue;
        }
        WriteBomBlock(s, r->bomId, {r->version, r->planning, r->unit, r->model, english ? r->nameEng : r->name, r->code},
                      english, path, out);
    }
    path.pop_back();
}

// Runs without Guard, so a failed read raises db::DbError to the caller.
bool TPdtBomOutputs::WriteBomList(sheet::WorkbookWriter& book, qint64 nodeId, bool english)
{
    const std::vector<TBomOutputs::ListBlock> blocks = BomListBlocks(nodeId, english);
    if (blocks.empty())
        return false;
    outputs_.WriteListBlocks(book, blocks, english, ListKind(english));
    return true;
}

QString TPdtBomOutputs::ExportBomList(qint64 nodeId, bool english)
{
    std::vector<TBomOutputs::ListBlock> blocks;
    Guard([&] { blocks = BomListBlocks(nodeId, english); });
    if (blocks.empty())
        return {};
    return outputs_.WriteWorkbook(english ? QStringLiteral("输出英文BOM清单_ACT") : QStringLiteral("输出BOM清单_ACT"),
                                  [&](sheet::WorkbookWriter& book) {
                                      outputs_.WriteListBlocks(book, blocks, english, ListKind(english));
                                  });
}

// --- The tree -------------------------------------------------------------------------------------

std::vector<TPdtBomOutputs::Cell> TPdtBomOutputs::BomTreeCells(qint64 nodeId)
{
    std::vector<Cell> cells;
    Root root;
    if (!ReadRoot(nodeId, root))
        return cells;
    const qint64 start = root.bomId > 0 ? root.bomId : nodeId; // as the list
    int col = 0;
    Structure s;
    ReadStructure(start, s, true);
    // The eight titles fill columns 1 to 8 as WriteTreeBlock uses them: 1 and 2 for the parent, 3
    // to 5 for the component, 6 to 8 for the operations.
    for (const char* key : {"MSGA6", "MSGA7", "MSGA8", "MSGA9", "MSGB0", "MSGB1", "MSGB2", "MSGB3"})
        cells.push_back({1, ++col, BaseMsg(key)});
    QVector<qint64> path;
    WriteTreeBlock(s, start, root.name, root.code, 3, path, cells);
    if (ReportLoops())
        cells.clear();
    return cells;
}

// Lists the node's operations first and its components below them, each followed at once by its
// own block. With two operations and r = 3, the operations take rows 3 and 4 and the first
// component takes row 5. The returned row tells the caller where to go on.
int TPdtBomOutputs::WriteTreeBlock(const Structure& s, qint64 nodeId, const QString& name, const QString& code, int r,
                                   QVector<qint64>& path, std::vector<Cell>& out)
{
    out.push_back({r, 1, code});
    out.push_back({r, 2, name});
    int row = r;
    for (const Structure::Operation& op : s.routing.value(nodeId)) {
        out.push_back({row, 6, op.code});
        out.push_back({row, 7, op.name});
        out.push_back({row, 8, op.quantity});
        ++row;
    }
    // The parent's code and name are written again whenever its components do not directly follow
    // them: after its operations, and after the block of a component. A first component on row r
    // needs no repeat, because the parent already stands there.
    bool repeatParent = true;
    path.push_back(nodeId);
    for (const Row& c : s.ByCode(nodeId)) {
        const int at = row++;
        if (repeatParent && at != r) {
            out.push_back({at, 1, code});
            out.push_back({at, 2, name});
        }
        repeatParent = false;
        out.push_back({at, 3, c.code});
        out.push_back({at, 4, c.name});
        // Written as text with 15 significant digits, which hides binary rounding: 0.1 x 3 appears
        // as 0.3.
        out.push_back({at, 5, QString::number(TreeQty(c.qty, c.planning, c.productQty), 'g', 15)});
        // A component whose active node has no components stays a single row and opens no block.
        if (c.bomId <= 0 || s.Children(c.bomId).empty())
            continue;
        if (path.contains(c.bomId)) {
            loops_ << LoopText(c.code);
            continue;
        }
        row = WriteTreeBlock(s, c.bomId, c.name, c.code, row, path, out);
        repeatParent = true;
    }
    path.pop_back();
    // A node with neither operations nor components still takes up the row that holds its code.
    return std::max(row, r + 1);
}

void TPdtBomOutputs::WriteCells(sheet::WorkbookWriter& book, const std::vector<Cell>& cells)
{
    // Cells count rows and columns from 1, while the writer is given positions from 0.
    for (const Cell& c : cells)
        book.writeValue(c.row - 1, c.col - 1, c.value);
}

bool TPdtBomOutputs::WriteBomTree(sheet::WorkbookWriter& book, qint64 nodeId)
{
    const std::vector<Cell> cells = BomTreeCells(nodeId);
    WriteCells(book, cells);
    return !cells.empty();
}

QString TPdtBomOutputs::ExportBomTree(qint64 nodeId)
{
    std::vector<Cell> cells;
    Guard([&] { cells = BomTreeCells(nodeId); });
    if (cells.empty())
        return {};
    return outputs_.WriteWorkbook(QStringLiteral("输出树形BOM清单_ACT"),
                                  [&](sheet::WorkbookWriter& book) { WriteCells(book, cells); });
}

// --- The cost and quote list ---------------------------------------------------------------------------

double TPdtBomOutputs::RoutingCost(const Structure& s, qint64 nodeId)
{
    // A node without routing rows costs 0.
    return s.routingCost.value(nodeId);
}

// A made row is priced by its own routing, or by its item's active node's when the row has no
// components of its own; any other row by its item's average vendor price.
double TPdtBomOutputs::PriceOf(const Structure& s, qint64 nodeId, int itemId, const QString& sourceType, qint64 bomId)
{
    if (Kind(sourceType) == QLatin1String("WIP")) {
        // The fallback depends on components, not on routing: a made row without components takes
        // the active node's routing cost even if it has operations of its own. WriteCostLevel
        // picks the node to descend into by the same rule.
        const qint64 priced = s.Children(nodeId).empty() && bomId > 0 ? bomId : nodeId;
        return RoutingCost(s, priced);
    }
    // The price is kept per item, so an item used in many rows is asked for once per output.
    const auto it = vendorPrices_.constFind(itemId);
    if (it != vendorPrices_.cend())
        return *it;
    return vendorPrices_[itemId] = dm_.GetAverageVendorPrice(itemId);
}

// A cost line of a row: usage = plan parameter x quantity, cost = price x usage.
CostLine TPdtBomOutputs::CostLineOf(int level, const Row& r, double price)
{
    // With planning 3, product quantity 2, yield 0.75, quantity 4 and price 5, the parameter is 2,
    // the usage 8 and the cost 40. Only the row's own factors count; quantities of the levels
    // above are not multiplied in.
    const double p = PlanParameter(r.planning, r.productQty, r.yield);
    return {level, r.code, r.name, r.model, r.unit, r.qty, p, p * r.qty, r.sourceType, price, price * p * r.qty};
}

CostLine TPdtBomOutputs::WriteCostHead(const Structure& s, const Root& root)
{
    return CostLineOf(0, root, PriceOf(s, root.id, root.itemId, root.sourceType, root.bomId));
}

// Puts the line of a row directly before the lines below it, with rows sorted by code at each
// level. Bought rows are priced but not opened, even if their item has a structure.
void TPdtBomOutputs::WriteCostLevel(const Structure& s, int level, qint64 nodeId, qint64 activeNode,
                                    QVector<qint64>& path, std::vector<CostLine>& out)
{
    // A node without components of its own lists the rows of its item's active node.
    const qint64 from = s.Children(nodeId).empty() && activeNode > 0 ? activeNode : nodeId;
    path.push_back(from);
    for (const Row& r : s.ByCode(from)) {
        out.push_back(CostLineOf(level, r, PriceOf(s, r.id, r.itemId, r.sourceType, r.bomId)));
        if (PdtBought(r.sourceType))
            continue;
        // The path stores the node whose rows are listed, which may be the active node instead of
        // the row. The test must resolve the row in the same way as the call below would,
        // otherwise a loop through an active node would go unseen and the recursion would not end.
        if (path.contains(s.Children(r.id).empty() && r.bomId > 0 ? r.bomId : r.id)) {
            loops_ << LoopText(r.code);
            continue;
        }
        WriteCostLevel(s, level + 1, r.id, r.bomId, path, out);
    }
    path.pop_back();
}

std::vector<CostLine> TPdtBomOutputs::CostLines(qint64 nodeId)
{
    std::vector<CostLine> lines;
    Root root;
    if (!ReadRoot(nodeId, root))
        return lines;
    Structure s;
    // Starts at the selected node itself, unlike the list and the tree, so the node's own
    // components come before those of its item's active node. The routings are needed to price
    // made rows.
    ReadStructure(nodeId, s, true);
    lines.push_back(WriteCostHead(s, root));
    QVector<qint64> path;
    WriteCostLevel(s, 1, nodeId, root.bomId, path, lines);
    if (ReportLoops())
        lines.clear();
    return lines;
}

int TPdtBomOutputs::WriteCostSheet(sheet::WorkbookWriter& book, qint64 nodeId)
{
    return outputs_.WriteCostSheet(book, CostLines(nodeId), QStringLiteral("产品BOM成本清单(PO件采购成本，WIP及SC为加工成本)"));
}

QString TPdtBomOutputs::ExportCostSheet(qint64 nodeId)
{
    std::vector<CostLine> lines;
    // The lines are complete before the workbook is started, so an error or a loop leaves no
    // half-written file.
    Guard([&] { lines = CostLines(nodeId); });
    if (lines.empty())
        return {};
    return outputs_.WriteWorkbook(QStringLiteral("输出成本(报价)清单"), [&](sheet::WorkbookWriter& book) {
        outputs_.WriteCostSheet(book, lines, QStringLiteral("产品BOM成本清单(PO件采购成本，WIP及SC为加工成本)"));
    });
}

// --- Copy to the engineering BOM ---------------------------------------------------------------------

qint64 TPdtBomOutputs::CopyCommand(qint64 nodeId)
{
    const QString title = TdmUpdata::ProgramTitle();
    // A value of -1 stands for no usable node: a key of 0 or less, no such row, or a NULL Ptype.
    int ptype = -1;
    try {
        const QVariant v = nodeId > 0 ? dm_.Data_01().scalar(
                                            QStringLiteral("SELECT Ptype FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"), {nodeId})
                                      : QVariant();
        ptype = v.isNull() ? -1 : v.toInt();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), title);
        return 0;
    }
    if (ptype < 0) {
        dm_.ShowMsg(QString::fromLatin1(BaseSection), QStringLiteral("MSG12"));
        return 0;
    }
    // Only a node with Ptype 0 may be copied; the component rows read elsewhere here have Ptype 1.
    if (ptype != 0) {
        dm_.ShowMsg(QString::fromLatin1(BaseSection), QStringLiteral("MSG13"));
        return 0;
    }
    // The second question is asked only after the first is accepted.
    if (!dm_.Op().confirm(Msg("MSG46"), title) || !dm_.Op().confirm(Msg("MSG47"), title))
        return 0;
    const qint64 root = CopyToEngineering(nodeId);
    // CopyToEngineering has already shown its error, so nothing more is reported.
    if (root <= 0)
        return 0;
    dm_.ShowMsg(QString::fromLatin1(BaseSection), QStringLiteral("MSG64"));
    dm_.Op().showMessage(QStringLiteral("已经复制到工程BOM中,重新打开工程BOM模块就可以看到"), title);
    return root;
}

qint64 TPdtBomOutputs::CopyToEngineering(qint64 nodeId)
{
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        // In this table Inv_item_id holds the key of an engineering BOM node, the same link that
        // CopyRoutingToEngineering writes. The purge covers the whole table, not just this
        // product, and is undone with the rest if the copy fails.
        conn.exec(QStringLiteral("DELETE FROM inv_items_Technics WHERE Inv_item_id NOT IN (SELECT ID FROM BOM_BILL_OF_MATERIALS)"));
        // Returns 0 when there is nothing to copy, otherwise the first key of a block of exactly
        // that many keys. Each count must select the same rows as the later INSERT, or the new
        // keys would run past the reserved block.
        auto reserve = [&conn](const QString& countSql, const QString& table, const QString& key, qint64 node) {
            const int count = conn.scalar(countSql, {node}).toInt();
            if (count == 0)
                return 0;
            const int first = ReserveKeyBlock(conn, table, key, count);
            if (first <= 0)
                throw db::DbError(QStringLiteral("没有取得%1的%2个新键值").arg(table).arg(count));
            return first;
        };
        const int firstNode = reserve(CopyTree + QStringLiteral(" SELECT COUNT(*) FROM s"),
                                      QStringLiteral("BOM_BILL_OF_MATERIALS"), QStringLiteral("ID"), nodeId);
        // The structure includes its root, so a count of 0 means that the node itself does not
        // exist.
        if (firstNode <= 0)
            throw db::DbError(Msg("MSG16"));
        const int firstRouting =
            reserve(CopyTree + QStringLiteral(" SELECT COUNT(*) FROM BOM_PDT_items_Technics p JOIN s ON p.BOM_PDT_ID = s.id"),
                    QStringLiteral("inv_items_Technics"), QStringLiteral("ID"), nodeId);
        const int firstSpec = reserve(
            CopyTree + QStringLiteral(" SELECT COUNT(*) FROM BOM_PDT_items_Technics_special x"
                                      " JOIN BOM_PDT_items_Technics p ON p.id = x.Technics_ID JOIN s ON p.BOM_PDT_ID = s.id"),
            QStringLiteral("inv_items_special_Tech"), QStringLiteral("id"), nodeId);
        // The order runs from nodes to routing to inspection rows, so each new row refers to one
        // that is already written. Inspection rows hang on routing rows and are skipped when there
        // are none.
        CopyNodeToEngineering(nodeId, firstNode);
        if (firstRouting > 0) {
            CopyRoutingToEngineering(nodeId, firstNode, firstRouting);
            if (firstSpec > 0)
                CopySpecsToEngineering(nodeId, firstRouting, firstSpec);
        }
        tx.commit();
        // NodeKeys gives the root the first key, so this is the new engineering root.
        return firstNode;
    } catch (const db::DbError& e) {
        dm_.Op().showError(QStringLiteral("复制产品BOM到工程BOM失败，没有复制任何内容：") + e.message(),
                           TdmUpdata::ProgramTitle());
        return 0;
    }
}

// With first key 900, a root 51 and components 40 and 60, the root becomes 900, 40 becomes 901 and
// 60 becomes 902; both components then get PARENT 900. The parent is found by a left join because
// the root's own parent lies outside the structure, and an inner join would drop the root. Items
// are matched by code, which relies on one item per code; a row without a match is copied with
// empty item texts.
int TPdtBomOutputs::CopyNodeToEngineering(qint64 nodeId, int firstKey)
{
    // The same midnight value is used as creation and update date.
    const QVariant today = QDateTime(dm_.TodayDateOnly(), QTime(0, 0));
    const QVariant user = dm_.GlobalParams().GetUserID();
    return dm_.Data_01().exec(
        CopyTree + NodeKeys
            + QStringLiteral(" INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_VERTION, SPECIFICATION, MAP_NO, "
                             "CREATION_DATE, LAST_UPDATE_DATE, CREATED_BY, LAST_UPDATED_BY, LAST_LOGIN_ID, ")
            + PdtNodeColumns
            + QStringLiteral(") SELECT m.nid, CASE WHEN b.ID = ? THEN 0 ELSE mp.nid END, i.NAME, i.ITEM_VERTION, %1, %2, "
                             "?, ?, ?, ?, ?, ")
                  .arg(NonBlank(QStringLiteral("i.SPECIFICATION")), NonBlank(QStringLiteral("i.MAP_NO")))
            + AliasedColumns(PdtNodeColumns, QStringLiteral("b"))
            + QStringLiteral(" FROM BOM_BILL_OF_MATERIALS_PDT b JOIN m ON m.id = b.ID LEFT JOIN m mp ON mp.id = b.PARENT"
                             " LEFT JOIN inv_items i ON i.CODE = b.INV_ITEM_CODE"),
        {nodeId, firstKey, nodeId, nodeId, today, today, user, user, dm_.GlobalParams().GetLoginLogID()});
}

// The map from old to new nodes is not stored but computed again. It matches the one
// CopyNodeToEngineering used only if firstKey is the same and the product structure has not
// changed in between.
int TPdtBomOutputs::CopyRoutingToEngineering(qint64 nodeId, int firstKey, int firstRoutingKey)
{
    return dm_.Data_01().exec(
        CopyTree + NodeKeys + RoutingKeys
            + QStringLiteral(" INSERT INTO inv_items_Technics (ID, Inv_item_id, CREATED_BY, ") + RoutingColumns
            + QStringLiteral(") SELECT t.nid, m.nid, ?, ") + AliasedColumns(RoutingColumns, QStringLiteral("p"))
            + QStringLiteral(" FROM BOM_PDT_items_Technics p JOIN t ON t.id = p.id JOIN m ON m.id = p.BOM_PDT_ID"),
        {nodeId, firstKey, nodeId, firstRoutingKey, dm_.GlobalParams().GetUserID()});
}

// Rebuilds the routing key map from the same first key as CopyRoutingToEngineering, so each
// inspection row finds its copied operation. The inspection rows themselves are numbered by their
// old id from firstSpecKey on.
int TPdtBomOutputs::CopySpecsToEngineering(qint64 nodeId, int firstRoutingKey, int firstSpecKey)
{
    return dm_.Data_01().exec(
        CopyTree + RoutingKeys + QStringLiteral(" INSERT INTO inv_items_special_Tech (id, Technics_ID, ") + SpecColumns
            + QStringLiteral(") SELECT ? + ROW_NUMBER() OVER (ORDER BY x.id) - 1, t.nid, ")
            + AliasedColumns(SpecColumns, QStringLiteral("x"))
            + QStringLiteral(" FROM BOM_PDT_items_Technics_special x JOIN t ON t.id = x.Technics_ID"),
        {nodeId, firstRoutingKey, firstSpecKey});
}

} // namespace tarn::basedata
