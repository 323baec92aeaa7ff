/*
 * Builds the SQL text, the matching value lists and the small calculations behind the cost query
 * windows. A Select function returns a statement with positional placeholders and its Values
 * partner returns the values in the same order, so the two must be changed together. The
 * comparisons deliver thirteen cost elements in the order of ElementFields. The composition part
 * starts from one stock-out line: ProducerOf finds what made the lot it took, and IssuedLots goes
 * one level deeper, with the share travelling inside the node text. No state is kept between
 * calls.
 */
#include "finance/costs/CostQueries.h"
#include "finance/costs/CostRates.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"

namespace tarn::finance {

namespace {

// These five arrays are parallel: index i means the same overhead in each. Nine reads a column
// from one array and names the result from this one, so an entry moved in one array alone would
// put figures under the wrong heading.
const char* const NineOverheads[] = {"Depreciation", "Repairs", "Premiums", "BusinessCost", "lightWater",
                                     "OtherCost", "GasCost", "RentCost", "transport"};
// Read from SC_LINE_ALL and WIP_Main; for PO_LINE_ALL the plain names above serve as column names.
const char* const NineTatles[] = {"DepreciationTatle", "RepairsTatle", "PremiumsTatle", "BusinessCostTatle",
                                  "LightWaterTatle", "OtherCostTatle", "GasCostTatle", "RentCostTatle",
                                  "transportTatle"};
const char* const NineStd[] = {"StdDepreciation", "StdRepairs", "StdPremiums", "StdBusinessCost", "StdlightWater",
                               "StdOtherCost", "StdGasCost", "StdRentCost", "Stdtransport"};
// Per-unit amounts on the stock lines, which SalesProfitSelect multiplies by the delivered
// quantity.
const char* const NineUnits[] = {"Depreciation_Unit", "Repairs_Unit", "Premiums_Unit", "BusinessCost_Unit",
                                 "LightWater_Unit", "OtherCost_Unit", "GasCost_Unit", "RentCost_Unit",
                                 "transport_Unit"};
const char* const NineCaptions[] = {"折旧费", "修理费", "保险费", "业务费", "水电费", "其他费用", "燃气费", "租赁费", "运输费"};

// Wraps an SQL expression so that null counts as 0 and the result has two decimals. The expression
// is inserted once, so a placeholder inside it still takes exactly one bound value.
QString Money(const QString& expression)
{
    return QStringLiteral("ROUND(CAST(COALESCE(%1, 0) AS NUMERIC), 2)").arg(expression);
}

// Adds the nine columns unrounded, leaving the caller to round the total once. Nine amounts of
// 0.004 give 0.04 that way, though Nine shows them singly as 0.00. The COALESCE per column matters
// because one null would make the whole sum null.
QString Sum(const char* const* columns, const QString& alias)
{
    QStringList parts;
    for (int i = 0; i < 9; ++i)
        parts << QStringLiteral("COALESCE(%1.%2, 0)").arg(alias, QLatin1String(columns[i]));
    return parts.join(QStringLiteral(" + "));
}

// Rounds nine columns and renames them after NineOverheads, so the grids find one set of field
// names whichever table the figures come from.
QString Nine(const char* const* columns, const QString& alias)
{
    QStringList parts;
    for (int i = 0; i < 9; ++i)
        parts << QStringLiteral("%1 AS %2").arg(Money(alias + QLatin1Char('.') + QLatin1String(columns[i])),
                                                 QLatin1String(NineOverheads[i]));
    return parts.join(QStringLiteral(", "));
}

double Number(const QVariant& v)
{
    return v.toDouble();
}

} // namespace

QString CostQueries::Contains(const QString& text)
{
    return CostRates::ContainsPattern(text.trimmed());
}

// This order is what ties the parts together: the item window reads a row's actual figures by
// these names, and the comparisons then pair them with standard, estimate and caption by position.
QStringList CostQueries::ElementFields()
{
    QStringList f{QStringLiteral("MaterialPrice"), QStringLiteral("ScPrice"), QStringLiteral("ManPrice"),
                  QStringLiteral("MakePrice")};
    for (const char* c : NineOverheads)
        f << QLatin1String(c);
    return f;
}

// Must keep the length and order of ElementFields, as the two lists are matched by index.
QStringList CostQueries::ElementCaptions()
{
    QStringList f{QStringLiteral("材料费"), QStringLiteral("外协加工费"), QStringLiteral("人工费"), QStringLiteral("制造费用")};
    for (const char* c : NineCaptions)
        f << QString::fromUtf8(c);
    return f;
}

// The result takes its column names from the first branch of the union; the other two match by
// position, so a column added to one must go in at the same place in the others. The row number is
// the key because a purchase line and a work order can have the same id.
QString CostQueries::ItemCostSelect()
{
    const QString item = QStringLiteral("i.ID AS ITEM_ID, i.CODE, i.NAME, i.SPECIFICATION, i.ITEM_SOURCE_TYPE");
    // Nothing is read as subcontract cost for a purchase line; a constant 0 holds that column's
    // place. The overhead total is added up from the nine columns.
    const QString po = QStringLiteral("SELECT %1, 'PO' AS DocKind, p.id AS DOC_ID, p.QTY_ACCEPT, p.ACT_ACCEPT_DATE AS AcceptDate, "
                                      "%2 AS MaterialPrice, %3 AS ScPrice, %4 AS ManPrice, %5 AS MakePrice, %6 "
                                      "FROM PO_LINE_ALL p JOIN inv_items i ON i.ID = p.ITEM_ID "
                                      "WHERE i.CODE LIKE ? ESCAPE '\\' AND p.ACT_ACCEPT_DATE >= ? AND p.ACT_ACCEPT_DATE <= ?")
                           .arg(item, Money(QStringLiteral("p.MaterialPrice")), Money(QStringLiteral("0")),
                                Money(QStringLiteral("p.ManPrice")), Money(Sum(NineOverheads, QStringLiteral("p"))),
                                Nine(NineOverheads, QStringLiteral("p")));
    const QString sc = QStringLiteral("SELECT %1, 'SC', s.id, s.QTY_ACCEPT, s.ACT_ACCEPT_DATE, %2, %3, %4, %5, %6 "
                                      "FROM SC_LINE_ALL s JOIN inv_items i ON i.ID = s.ITEM_ID "
                                      "WHERE i.CODE LIKE ? ESCAPE '\\' AND s.ACT_ACCEPT_DATE >= ? AND s.ACT_ACCEPT_DATE <= ?")
                           .arg(item, Money(QStringLiteral("s.MaterialPrice")), Money(QStringLiteral("s.ScPriceTatle")),
                                Money(QStringLiteral("s.ManPriceTatle")), Money(Sum(NineTatles, QStringLiteral("s"))),
                                Nine(NineTatles, QStringLiteral("s")));
    // A work order is dated by its actual end and brings a stored overhead total, where the two
    // branches above add up the nine.
    const QString wip = QStringLiteral("SELECT %1, 'WIP', w.ID, w.QTY_ACCEPT, w.DATE_ACTUAL_END, %2, %3, %4, %5, %6 "
                                       "FROM WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                                       "WHERE i.CODE LIKE ? ESCAPE '\\' AND w.DATE_ACTUAL_END >= ? AND w.DATE_ACTUAL_END <= ?")
                            .arg(item, Money(QStringLiteral("w.MaterialPriceTatle")), Money(QStringLiteral("w.ScPriceTatle")),
                                 Money(QStringLiteral("w.ManPriceTatle")), Money(QStringLiteral("w.MakePriceTatle")),
                                 Nine(NineTatles, QStringLiteral("w")));
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY u.CODE, u.DocKind, u.DOC_ID) AS RN, u.* FROM (%1 UNION ALL %2 "
                          "UNION ALL %3) u")
        .arg(po, sc, wip);
}

QVariantList CostQueries::ItemCostValues(const QString& code, const QDateTime& from, const QDateTime& to)
{
    const QString pattern = Contains(code);
    // Pattern, start and end once per branch: nine values for nine placeholders.
    return {pattern, from, to, pattern, from, to, pattern, from, to};
}

// Returns thirteen rows, or none when the quantity is not above 0 (NaN fails the test too) or the
// item has no standard for that year. An empty list therefore means there is nothing to compare
// with, which is not the same as a standard of zero.
QList<CostElement> CostQueries::AgainstStandard(db::Connection& conn, int itemId, int year, double quantity,
                                                const QList<double>& actual)
{
    QList<CostElement> out;
    if (!(quantity > 0))
        return out;
    QStringList columns{QStringLiteral("stdMtrlPrice"), QStringLiteral("stdScPrice"), QStringLiteral("stdManPrice")};
    for (const char* c : NineStd)
        columns << QLatin1String(c);
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM inv_items_stdPrice WHERE ItemId = ? AND year = ?")
                                 .arg(columns.join(QStringLiteral(", "))),
                             {itemId, year});
    if (!q.next())
        return out;
    QList<double> standard;
    // Unit values are scaled first and rounded afterwards: 1.234 for a quantity of 10 gives 12.34.
    for (int i = 0; i < columns.size(); ++i)
        standard << RoundTo(Number(q.value(i)) * quantity, 2);
    // The table supplies twelve values without an overhead total. At this moment the nine
    // overheads lie at index 3 to 11; they are summed, and the insertion then moves them to 4 to
    // 12, in step with the captions.
    double make = 0;
    for (int i = 3; i < standard.size(); ++i)
        make += standard[i];
    standard.insert(3, RoundTo(make, 2));
    const QStringList captions = ElementCaptions();
    // value(i) yields 0 past the end of a list, so a short `actual` shows zeros instead of
    // failing.
    for (int i = 0; i < captions.size(); ++i)
        out.append({captions[i], actual.value(i), standard.value(i)});
    return out;
}

// The quantity is just a gate here: the stored estimate figures are compared as they are and not
// multiplied by it. No estimate row gives an empty list.
QList<CostElement> CostQueries::AgainstEstimate(db::Connection& conn, const QString& sourceType, int document,
                                                double quantity, const QList<double>& actual)
{
    QList<CostElement> out;
    if (!(quantity > 0))
        return out;
    const QString type = sourceType.trimmed().toUpper();
    QString table, key, material, sc;
    if (type == QLatin1String("PO")) {
        table = QStringLiteral("Po_LINE_Cost");
        key = QStringLiteral("PoLid");
        material = QStringLiteral("MtrlPrice_SE");
        // The constant keeps thirteen columns in place, so the result can be read by index for
        // purchase lines as well.
        sc = QStringLiteral("0");
    } else {
        table = type == QLatin1String("SC") ? QStringLiteral("SC_LINE_Cost") : QStringLiteral("WIP_Main_Cost");
        key = type == QLatin1String("SC") ? QStringLiteral("ScLid") : QStringLiteral("Wipid");
        material = QStringLiteral("MtrlPrice_SE");
        sc = QStringLiteral("ScPrice_SE");
    }
    QStringList columns{material, sc, QStringLiteral("ManPrice_SE"), QStringLiteral("MakePrice_SE")};
    for (const char* c : NineOverheads)
        columns << QLatin1String(c) + QStringLiteral("_SE");
    QStringList read;
    for (const QString& c : columns)
        read << Money(c);
    // Table and key names cannot be bound, so they come from the literals chosen above; the
    // document id is bound.
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(read.join(QStringLiteral(", ")), table, key),
                             {document});
    if (!q.next())
        return out;
    const QStringList captions = ElementCaptions();
    for (int i = 0; i < captions.size(); ++i)
        out.append({captions[i], actual.value(i), Number(q.value(i))});
    return out;
}

// Groups the delivered stock lines by item first and applies the code and period outside. The
// dates are compared with the item's latest delivery, while the sums run over its deliveries
// whatever their date.
QString CostQueries::SalesProfitSelect()
{
    QStringList units;
    QString unitSum;
    for (int i = 0; i < 9; ++i) {
        units << QStringLiteral("%1 AS %2").arg(Money(QStringLiteral("SUM(d.Trans_QUANTITY * d.%1)").arg(QLatin1String(NineUnits[i]))),
                                                QLatin1String(NineOverheads[i]));
        // These terms go inside one SUM. Without its COALESCE a null overhead would make the
        // line's whole cost null, and SUM would pass over that line.
        unitSum += QStringLiteral(" + COALESCE(d.%1, 0)").arg(QLatin1String(NineUnits[i]));
    }
    // TotalCost is built from material, labour and the nine overheads; MakePrice is a separate
    // figure and is not added to it.
    const QString sums =
        QStringLiteral("SELECT d.ITEM_ID, SUM(d.Trans_QUANTITY) AS Quantity, %1 AS Revenue, %2 AS MaterialPrice, "
                       "%3 AS ManPrice, %4 AS MakePrice, %5, %6 AS TotalCost, MAX(m.CREATION_DATE) AS LastDate "
                       "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                       "JOIN OM_So_Lines l ON l.id = d.SOURCE_LINE_ID AND l.INV_ITEM_ID = d.ITEM_ID "
                       "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' GROUP BY d.ITEM_ID")
            .arg(Money(QStringLiteral("SUM(l.UNIT_PRICE_NoTax * d.Trans_QUANTITY)")),
                 Money(QStringLiteral("SUM(d.Trans_QUANTITY * d.Price_Of_Unit_INV_Notax)")),
                 Money(QStringLiteral("SUM(d.Trans_QUANTITY * d.ManPrice_Unit)")),
                 Money(QStringLiteral("SUM(d.Trans_QUANTITY * d.MakePrice_Unit)")), units.join(QStringLiteral(", ")),
                 Money(QStringLiteral("SUM(d.Trans_QUANTITY * (COALESCE(d.Price_Of_Unit_INV_Notax, 0) + "
                                      "COALESCE(d.ManPrice_Unit, 0)%1))")
                           .arg(unitSum)));
    // A revenue of 0 gives a margin of 0 instead of a division by zero. Revenue 100 with a total
    // cost of 65 gives 35.
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY i.CODE) AS RN, i.CODE, i.NAME, i.SPECIFICATION, s.*, "
                          "CASE WHEN s.Revenue = 0 THEN 0 ELSE ROUND(CAST(100 * (s.Revenue - s.TotalCost) / s.Revenue "
                          "AS NUMERIC), 2) END AS Margin FROM (%1) s JOIN inv_items i ON i.ID = s.ITEM_ID "
                          "WHERE i.CODE LIKE ? ESCAPE '\\' AND s.LastDate >= ? AND s.LastDate <= ?")
        .arg(sums);
}

QVariantList CostQueries::SalesProfitValues(const QString& code, const QDateTime& from, const QDateTime& to)
{
    return {Contains(code), from, to};
}

// Delivering 30 from a lot of 40 gives 0.75, and 1 from a lot of 3 gives 0.33. On false `share` is
// left as it was.
bool CostQueries::ShareOf(double delivered, double lotQuantity, double& share)
{
    if (!(lotQuantity > 0))
        return false;
    share = RoundTo(delivered / lotQuantity, 2);
    return true;
}

QString CostQueries::NodeText(const QString& code, const QString& name, bool hasShare, double share)
{
    QString text = code + QStringLiteral("__") + name;
    if (hasShare)
        text += QStringLiteral("_^") + QString::number(share, 'g', 12);
    return text;
}

// Searches from the end, because a code or name could contain the marker itself and the share is
// appended last.
bool CostQueries::ShareOfText(const QString& text, double& share)
{
    const int at = text.lastIndexOf(QStringLiteral("_^"));
    if (at < 0)
        return false;
    bool ok = false;
    share = text.mid(at + 2).toDouble(&ok);
    return ok;
}

// Goes from the stock-out line o to the receipt line l of its lot and to that receipt's document
// m. The left joins keep o when the lot is missing, so there are three outcomes: no line at all, a
// line with its item but no lot, or a found producer.
CostQueries::Producer CostQueries::ProducerOf(db::Connection& conn, int stockOutLine, double share)
{
    Producer p;
    db::Query q = conn.query(QStringLiteral("SELECT o.ITEM_ID, m.OPERATE_TYPE, l.SOURCE_LINE_ID, l.Trans_QUANTITY, l.ITEM_ID AS LOT_ITEM "
                                            "FROM inv_material_transactions_Detail o "
                                            "LEFT JOIN inv_material_transactions_Detail l ON l.id = o.intransLineID "
                                            "LEFT JOIN inv_material_transactions_main m ON m.ID = l.doc_ID WHERE o.id = ?"),
                             {stockOutLine});
    if (!q.next())
        return p;
    p.itemId = q.integer(QStringLiteral("ITEM_ID"));
    p.hasItem = p.itemId > 0;
    if (q.value(QStringLiteral("LOT_ITEM")).isNull())
        return p;
    p.found = true;
    p.kind = q.text(QStringLiteral("OPERATE_TYPE")).trimmed().toUpper();
    p.source = q.integer(QStringLiteral("SOURCE_LINE_ID"));
    p.lotQuantity = q.number(QStringLiteral("Trans_QUANTITY"));
    // Works from the rounded share: 0.75 of a lot of 40 is 30, while 0.33 of a lot of 3 is 0.99.
    p.attributable = p.lotQuantity * share;
    return p;
}

// WIP_ID is joined to either table, so the row filter at the end is what separates a work order's
// components from the material list of a subcontract line with the same number.
QString CostQueries::ComponentsSelect(bool subcontract)
{
    const QString plan = subcontract ? QStringLiteral("o.QUANTITY_COMMITTED") : QStringLiteral("o.PLAN_POR");
    // With 20 needed, 10 planned, 8 accepted and d = 4, the standard is 4 * 20 / 10 = 8 and the
    // actual is 20 * 4 / 8 = 10. A plan or accepted quantity of 0 gives 0 rather than a division
    // by zero.
    const QString standard = QStringLiteral("CASE WHEN %1 > 0 THEN ? * s.NEED_QTY / %1 ELSE 0 END").arg(plan);
    const QString actual = QStringLiteral("CASE WHEN o.QTY_ACCEPT > 0 THEN s.NEED_QTY * ? / o.QTY_ACCEPT ELSE 0 END");
    return QStringLiteral("SELECT s.id, i.CODE, i.NAME, i.SPECIFICATION, s.NEED_QTY, %1 AS StdQty, %2 AS ActQty, "
                          "%3 AS StdMoney, %4 AS ActMoney FROM WIP_SubItems_ALL s JOIN %5 o ON o.%6 = s.WIP_ID "
                          "LEFT JOIN inv_items i ON i.ID = s.INV_ITEM_ID WHERE s.WIP_ID = ? AND %7 ORDER BY s.id")
        .arg(Money(standard), Money(actual), Money(QStringLiteral("(%1) * i.INV_PRICE_UNIT").arg(standard)),
             Money(QStringLiteral("(%1) * i.INV_PRICE_UNIT").arg(actual)),
             subcontract ? QStringLiteral("SC_LINE_ALL") : QStringLiteral("WIP_Main"),
             subcontract ? QStringLiteral("id") : QStringLiteral("ID"),
             subcontract ? ScMaterialRows("s") : WipComponentRows("s"));
}

QVariantList CostQueries::ComponentsValues(int source, double d)
{
    // Both quantities and both amounts contain one placeholder each, hence `d` four times ahead of
    // the source id.
    return {d, d, d, d, source};
}

// The routing is reached through the item's BOM and matched by operation code. These are inner
// joins, so an operation whose code is not in the routing drops out of the list.
QString CostQueries::OperationsSelect()
{
    return QStringLiteral("SELECT l.ID, l.TECH_SN_NUM, l.TechCODE, l.TechNAME, %1 AS StdManPrice, %2 AS StdMakePrice "
                          "FROM WIP_LINES l JOIN WIP_Main w ON w.ID = l.MAIN_ID JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                          "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID AND t.CODE = l.TechCODE "
                          "WHERE l.MAIN_ID = ?")
        .arg(Money(QStringLiteral("t.UNIT_PRICE * ?")), Money(QStringLiteral("t.MAKE_PRICE * ?")));
}

QVariantList CostQueries::OperationsValues(int workOrder, double d)
{
    return {d, d, workOrder};
}

// Follows the chain one level down: the issues made to the producing work order or subcontract
// line, limited to items that are themselves made or subcontracted. Other producer kinds have no
// children, which ends the branch.
QList<QPair<int, QString>> CostQueries::IssuedLots(db::Connection& conn, const Producer& p, double share)
{
    QList<QPair<int, QString>> out;
    if (!p.found || (p.kind != QLatin1String("WIP") && p.kind != QLatin1String("SC")))
        return out;
    db::Query q = conn.query(QStringLiteral("SELECT o.id, o.Trans_QUANTITY, i.CODE, i.NAME, l.Trans_QUANTITY AS LOT_QTY "
                                            "FROM inv_material_transactions_Detail o "
                                            "JOIN inv_material_transactions_main m ON m.ID = o.doc_ID "
                                            "JOIN inv_items i ON i.ID = o.ITEM_ID "
                                            "LEFT JOIN inv_material_transactions_Detail l ON l.id = o.intransLineID "
                                            "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = ? AND o.SOURCE_LINE_ID = ? "
                                            "AND UPPER(i.ITEM_SOURCE_TYPE) IN ('WIP', 'SC') ORDER BY o.id"),
                             {p.kind, p.source});
    while (q.next()) {
        double s = 0;
        // The parent's share is multiplied in before dividing by the lot: with share 0.5, an issue
        // of 12 from a lot of 24 gives 6 / 24 = 0.25.
        const bool has = ShareOf(share * q.number(QStringLiteral("Trans_QUANTITY")), q.number(QStringLiteral("LOT_QTY")), s);
        out.append({q.integer(QStringLiteral("id")),
                    NodeText(q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")), has, s)});
    }
    return out;
}

} // namespace tarn::finance
