/*
 * Works out what an engineering BOM node costs, in two forms that share the price and quantity
 * formulas. For the page, LoadCostTab clears the four row sets, refills those of the node's kind
 * and computes price, quantity and money in memory; the footer methods sum whatever was loaded
 * last, so they belong after it. For the list, CostLines prices the node itself and AppendLines
 * recurses below it, moving from the engineering tables to the product tables where a part has no
 * children of its own.
 */
#include "basedata/boms/TBomCostData.h"
#include "basedata/SharedNames.h"
#include "basedata/routings/TBomRoutingData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/Rounding.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

// A null cell adds 0, and a missing column makes the whole sum 0. The latter is the case after
// LoadCostTab has cleared a set without refilling it, so that its footer reads 0.00.
double Sum(const db::DataSet& rows, const char* column)
{
    const int col = rows.columnIndex(QString::fromLatin1(column));
    double sum = 0;
    if (col < 0)
        return 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        sum += rows.value(r, col).toDouble();
    return sum;
}

// The columns a component row of the page and a cost line read from a BOM row and its item.
const QString CostComponentColumns = QStringLiteral(
    "b.ID AS NODE_ID, i.ID AS ITEM_ID, i.CODE AS INV_ITEM_CODE, i.NAME, i.NAME_Eng, i.SPECIFICATION, i.UNIT_OF_ISSUE, "
    "i.ITEM_SOURCE_TYPE, i.ITEM_VERTION, i.INV_PRICE_UNIT, i.SellPrice AS sellPrice, i.BOM_ID, b.COMPONENT_QUANTITY, "
    "b.PLANNING_FACTOR, b.PRODUCT_QTY, b.COMPONENT_YIELD_FACTOR, b.QUANTITY_RELATED");

// One row detached from its query, so that AppendLines can recurse without holding a cursor.
// QUANTITY_RELATED is left out: it counts in StdQty but not in a cost line.
struct LineRow {
    qint64 nodeId = 0;
    int itemId = 0;
    int bomId = 0;
    QString code, name, model, unit, sourceType;
    double componentQty = 0, planning = 0, productQty = 0, yield = 0;
};

// The cursor must stand on a row of a statement that selects CostComponentColumns, as the fields
// are looked up by those aliases.
LineRow ReadLine(const db::Query& q)
{
    LineRow r;
    r.nodeId = q.integer(QStringLiteral("NODE_ID"));
    r.itemId = q.integer(QStringLiteral("ITEM_ID"));
    r.bomId = q.integer(QStringLiteral("BOM_ID"));
    r.code = q.text(QStringLiteral("INV_ITEM_CODE"));
    r.name = q.text(QStringLiteral("NAME"));
    r.model = q.text(QStringLiteral("SPECIFICATION"));
    r.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
    r.sourceType = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
    r.componentQty = q.number(QStringLiteral("COMPONENT_QUANTITY"));
    r.planning = q.number(QStringLiteral("PLANNING_FACTOR"));
    r.productQty = q.number(QStringLiteral("PRODUCT_QTY"));
    r.yield = q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"));
    return r;
}

// Stored kinds match without regard to case or surrounding blanks: " wip" counts as WIP.
bool IsKind(const QString& sourceType, const char* kind)
{
    return sourceType.trimmed().compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

} // namespace

TBomCostData::TBomCostData(TdmUpdata& dm) : dm_(dm) {}

// With quantity 2, planning factor 1.1, product quantity 4 and yield 0.5, f is 2.2 / 0.5 = 4.4,
// then 4.4 / 4 = 1.1, and a related quantity of 0.5 gives 1.60. The related quantity is added
// last, so neither yield nor product quantity scales it. A yield above 1 still divides here,
// unlike in PlanParameter.
double TBomCostData::StdQty(double componentQty, double planningFactor, double productQty, double yield,
                            double quantityRelated)
{
    double f = componentQty * planningFactor;
    if (yield > 0)
        f /= yield;
    return RoundTo(quantityRelated + (productQty > 1 ? f / productQty : f), 2);
}

// Planning factor 1, product quantity 4 and yield 0.8 give 1 / 4 = 0.25 and 0.25 / 0.8 = 0.3125. A
// product quantity below 1, zero included, counts as 1, so there is no division by zero. The
// result is not rounded.
double TBomCostData::PlanParameter(double planningFactor, double productQty, double yield)
{
    double p = planningFactor / (productQty >= 1 ? productQty : 1);
    if (yield > 0 && yield <= 1)
        p /= yield;
    return p;
}

QString TBomCostData::Footer(double sum)
{
    return QString::number(sum, 'f', 2);
}

double TBomCostData::ItemPriceUnit(int itemId, double invPriceUnit)
{
    return invPriceUnit > 0 ? invPriceUnit : dm_.GetAllotPrice(itemId);
}

// The inner COALESCE keeps one null price from voiding its operation; the outer one turns the null
// that SUM yields for a node without operations into 0.
double TBomCostData::RoutingCost(qint64 nodeId)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(UNIT_PRICE, 0) + COALESCE(MAKE_PRICE, 0)), 0) "
                               "FROM inv_items_Technics WHERE Inv_item_id = ?"),
                {nodeId})
        .toDouble();
}

// --- The page -----------------------------------------------------------------------------------

void TBomCostData::LoadMaterial(db::DataSet& rows, qint64 nodeId)
{
    // The three 0.0 columns exist in no table: they give the row set places for the figures that
    // the loop below fills in.
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT %1, 0.0 AS calItemPriceUnit, 0.0 AS Std_Qty, 0.0 AS Std_Money "
                             "FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                             "WHERE b.PARENT = ? ORDER BY i.CODE, b.ID")
                  .arg(CostComponentColumns),
              {nodeId});
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto num = [&](const char* column) { return rows.value(r, QString::fromLatin1(column)).toDouble(); };
        const double price = ItemPriceUnit(rows.value(r, QStringLiteral("ITEM_ID")).toInt(), num("INV_PRICE_UNIT"));
        const double qty = StdQty(num("COMPONENT_QUANTITY"), num("PLANNING_FACTOR"), num("PRODUCT_QTY"),
                                  num("COMPONENT_YIELD_FACTOR"), num("QUANTITY_RELATED"));
        rows.setValue(r, QStringLiteral("calItemPriceUnit"), price);
        rows.setValue(r, QStringLiteral("Std_Qty"), qty);
        // Money is the unrounded price times the quantity already rounded by StdQty: 3.333 x 1.60
        // = 5.3328. Rounding to 2 decimals comes with the footer's sum.
        rows.setValue(r, QStringLiteral("Std_Money"), price * qty);
    }
    rows.mergeChangeLog();
}

TBomCostData::Page TBomCostData::LoadCostTab(const QString& sourceType, qint64 nodeId)
{
    page_ = Page::None;
    // Cleared before the kind is looked at, so that a node of another kind, or none, does not keep
    // the figures of the node before it.
    for (db::DataSet* rows : {&wipTech_, &wipMaterial_, &scNode_, &scMaterial_})
        rows->setColumns({});
    if (nodeId <= 0)
        return page_;
    db::Connection& conn = dm_.Data_01();
    if (IsKind(sourceType, "WIP")) {
        page_ = Page::Wip;
        wipTech_.load(conn,
                      QStringLiteral("SELECT ID, CODE, NAME, UNIT_NAME, UNIT_PRICE, MAKE_PRICE, "
                                     "COALESCE(UNIT_PRICE, 0) + COALESCE(MAKE_PRICE, 0) AS calcuMoney, SellPrice "
                                     "FROM inv_items_Technics WHERE Inv_item_id = ? ORDER BY ")
                          + TBomRoutingData::OperationOrder(),
                      {nodeId});
        LoadMaterial(wipMaterial_, nodeId);
    } else if (IsKind(sourceType, "SC")) {
        page_ = Page::Sc;
        scNode_.load(conn,
                     QStringLiteral("SELECT b.ID AS NODE_ID, i.ID AS ITEM_ID, i.CODE AS INV_ITEM_CODE, i.NAME, "
                                    "i.UNIT_OF_ISSUE, 0.0 AS calcuUnitPrice, 0.0 AS calcuMoney "
                                    "FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.ID = ?"),
                     {nodeId});
        for (int r = 0; r < scNode_.rowCount(); ++r) {
            // Rounded before it is stored, so that unit price and money agree: the node itself
            // counts as a quantity of one.
            const double price = RoundTo(dm_.GetAllotPrice(scNode_.value(r, QStringLiteral("ITEM_ID")).toInt()), 2);
            scNode_.setValue(r, QStringLiteral("calcuUnitPrice"), price);
            scNode_.setValue(r, QStringLiteral("calcuMoney"), price);
        }
        scNode_.mergeChangeLog();
        LoadMaterial(scMaterial_, nodeId);
    }
    return page_;
}

TBomCostData::Footers TBomCostData::SumWipTechFooter() const
{
    return {Footer(Sum(wipTech_, "calcuMoney")), Footer(Sum(wipTech_, "SellPrice"))};
}

TBomCostData::Footers TBomCostData::SumWipMaterialFooter() const
{
    return {Footer(Sum(wipMaterial_, "Std_Money")), Footer(Sum(wipMaterial_, "sellPrice"))};
}

TBomCostData::Footers TBomCostData::SumScMaterialFooter() const
{
    return {Footer(Sum(scMaterial_, "Std_Money")), Footer(Sum(scMaterial_, "sellPrice"))};
}

// --- The cost list -------------------------------------------------------------------------------

namespace {

// Quantity 2 with p 0.3125 gives q 0.625, and at price 8 a cost of 5. The quantities of the levels
// above are not multiplied in: q relates to the direct parent.
TBomCostData::CostLine MakeLine(const LineRow& row, int level, double price)
{
    TBomCostData::CostLine line;
    line.level = level;
    line.code = row.code;
    line.name = row.name;
    line.model = row.model;
    line.unit = row.unit;
    line.componentQty = row.componentQty;
    line.p = TBomCostData::PlanParameter(row.planning, row.productQty, row.yield);
    line.q = row.componentQty * line.p;
    line.sourceType = row.sourceType;
    line.price = price;
    line.cost = price * line.q;
    return line;
}

// Gathers the rows before returning, so that the query has ended when the recursion issues the
// next ones.
std::vector<LineRow> ReadLines(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    std::vector<LineRow> rows;
    db::Query q = conn.query(sql, values);
    while (q.next())
        rows.push_back(ReadLine(q));
    return rows;
}

} // namespace

std::vector<TBomCostData::CostLine> TBomCostData::CostLines(qint64 nodeId)
{
    std::vector<CostLine> out;
    const std::vector<LineRow> self =
        ReadLines(dm_.Data_01(),
                  QStringLiteral("SELECT %1 FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                 "WHERE b.ID = ?")
                      .arg(CostComponentColumns),
                  {nodeId});
    // An unknown node, or one whose item is missing from the join, gives an empty list and not a
    // line of zeros.
    if (self.empty())
        return out;
    const LineRow& n = self.front();
    out.push_back(MakeLine(n, 0, IsKind(n.sourceType, "WIP") ? RoutingCost(nodeId) : dm_.GetAverageVendorPrice(n.itemId)));
    AppendLines(out, 1, nodeId, n.bomId, false);
    return out;
}

// Adds each row before descending into it, which gives the depth-first order. `parentId` is a key
// of the engineering or of the product table depending on `pdt`, so the two must change together.
void TBomCostData::AppendLines(std::vector<CostLine>& out, int level, qint64 parentId, int bomId, bool pdt)
{
    // Ends the recursion should the structure loop back on itself; rows of deeper levels are left
    // out.
    if (level > BomDepthGuard)
        return;
    db::Connection& conn = dm_.Data_01();
    const QString engineering = QStringLiteral(
        "SELECT %1 FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.PARENT = ? "
        "ORDER BY i.CODE, b.ID").arg(CostComponentColumns);
    const QString product = QStringLiteral(
        "SELECT %1 FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.PARENT = ? "
        "AND b.Ptype = 1 ORDER BY i.CODE, b.ID").arg(CostComponentColumns);
    std::vector<LineRow> rows = ReadLines(conn, pdt ? product : engineering, {parentId});
    // A made part without children of its own: the components of its item's active product BOM
    // (a sub-assembly of a product BOM is a product row of its own).
    if (rows.empty() && bomId > 0 && !(pdt && bomId == parentId)) {
        // The item's BOM_ID is the key of its product BOM's top row, so its components are the
        // rows with that PARENT. The condition skips this when the same statement has just been
        // run for the same key.
        rows = ReadLines(conn, product, {bomId});
        // From here down the row keys belong to the product table, so prices and further children
        // must be read there too.
        pdt = true;
    }
    for (const LineRow& row : rows) {
        double price = 0;
        if (IsKind(row.sourceType, "WIP"))
            price = pdt ? conn.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(UNIT_PRICE, 0) + COALESCE(MAKE_PRICE, 0)), 0) "
                                                     "FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ?"),
                                      {row.nodeId}).toDouble()
                        : RoutingCost(row.nodeId);
        else
            price = dm_.GetAverageVendorPrice(row.itemId);
        out.push_back(MakeLine(row, level, price));
        // A purchased part ends its branch; other kinds are followed down, through their own
        // children or their product BOM.
        if (!IsKind(row.sourceType, "PO"))
            AppendLines(out, level + 1, row.nodeId, row.bomId, pdt);
    }
}

} // namespace tarn::basedata
