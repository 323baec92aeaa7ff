/*
 * Derives the rows of a reference company from a row number n, which the SQL turns into a class, a
 * code, an item and a quantity. Generate runs the steps in a fixed order because later ones read
 * what earlier ones stored: components need items, lots need locations and areas, stock-out lines
 * need lots. Keys are computed rather than looked up, so a numbering changed in one step must be
 * changed in the steps that repeat it. Facts then reads the result back from the tables instead of
 * trusting the requested sizes.
 */
#include "RefCompany.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <cmath>
#include <stdexcept>

namespace tarn::bench {

namespace {

// Key ranges of the generated rows.
constexpr int MiddleKeyBase = 1000;
// The three category levels share one table, so their ids need separate ranges: by default 1 to 5,
// 1001 to 1020 and 100001 to 100100.
constexpr int SmallKeyBase = 100000;
// Stock-out documents share a table with the stock-in documents, which are numbered from 1.
constexpr int OutDocKeyBase = 1000000;
// Must stay above the highest lot id, because the on-hand sums tell lots from stock-out lines by
// id alone.
constexpr int OutLineKeyBase = 10000000;

} // namespace

// Adding 10^width puts a 1 in front of the padded digits, and SUBSTR drops it again: 7 at width 4
// becomes 10007, then 0007. From 10^width upward the leading digit is lost, so 12345 at width 4
// gives 2345. The text n goes in without parentheses and must bind at least as tightly as the plus
// sign.
QString Padded(const QString& n, int width)
{
    return QStringLiteral("SUBSTR(CAST(%1 + %2 AS VARCHAR(20)), 2)").arg(QString::number(qint64(std::pow(10, width))), n);
}

// Small classes grow from 100 to 300 through middlesPerTop alone, and locations follow to 60,000.
// Since items and madeItems grow together, every sixth item is still a made one, and a class still
// holds 150 items. Twelve middle classes per top class fit the two digits of the prefix.
RefCompanySize RefCompanySize::Large()
{
    RefCompanySize s;
    s.middlesPerTop *= 3;
    s.items *= 3;
    s.madeItems *= 3;
    s.lots *= 3;
    s.consumingLines *= 3;
    s.workOrders *= 3;
    s.poLines *= 3;
    s.customers *= 3;
    s.soLines *= 3;
    return s;
}

// A step that throws does not reach its commit, but the steps before it stay stored. A second run
// on the same database would compute the same keys again, so start over from a fresh one.
RefCompanyFacts RefCompany::Generate()
{
    // Sizes that cannot be generated are refused before anything is written.
    if (const QString problem = size_.SalesProblem(); !problem.isEmpty())
        throw std::invalid_argument("reference company: " + problem.toStdString());
    for (void (RefCompany::*step)() : {&RefCompany::Categories, &RefCompany::Items, &RefCompany::ProductBoms,
                                       &RefCompany::Warehouses, &RefCompany::Locations, &RefCompany::StockLots,
                                       &RefCompany::ConsumingLines, &RefCompany::WorkOrders,
                                       &RefCompany::PurchaseOrders, &RefCompany::Processes, &RefCompany::Calendars,
                                       &RefCompany::Customers,
                                       &RefCompany::SalesOrders}) {
        db::Transaction tx(conn_);
        (this->*step)();
        tx.commit();
    }
    // Statistics for the planner, as a company database that has been in use has them.
    conn_.exec(QStringLiteral("ANALYZE"));
    return Facts();
}

// Small class g (1..Smalls) lies in middle class (g - 1) / K + 1, which lies in top class
// (middle - 1) / M + 1; its prefix is top digit, two middle digits, small digit.
namespace {

// SQL texts, not values. middle and top are numbers counted over the whole company, m and k are
// positions within the parent class, and whCode and prefix are the code texts built from them.
struct ClassExpr {
    QString middle, top, m, k, prefix, whCode;
};

// Relies on integer division in SQL. With 5 small classes per middle and 4 middles per top, g = 23
// gives middle 22 / 5 + 1 = 5, top 4 / 4 + 1 = 2, m = 1 and k = 3, hence whCode 201 and prefix
// 2013. The argument g may be any SQL expression, as it is used only inside parentheses here.
ClassExpr ClassOf(const QString& g, const RefCompanySize& s)
{
    ClassExpr e;
    const QString K = QString::number(s.smallsPerMiddle), M = QString::number(s.middlesPerTop);
    e.middle = QStringLiteral("((%1 - 1) / %2 + 1)").arg(g, K);
    e.top = QStringLiteral("((%1 - 1) / %2 + 1)").arg(e.middle, M);
    // The doubled sign becomes the SQL modulo once the markers are filled. A single percent sign
    // followed by a space is no marker to QString::arg, so the finished expression can go into
    // further arg texts.
    e.m = QStringLiteral("((%1 - 1) %% %2 + 1)").arg(e.middle, M).replace(QStringLiteral("%%"), QStringLiteral("%"));
    e.k = QStringLiteral("((%1 - 1) %% %2 + 1)").arg(g, K).replace(QStringLiteral("%%"), QStringLiteral("%"));
    e.whCode = QStringLiteral("CAST(%1 AS VARCHAR(4)) || %2").arg(e.top, Padded(e.m, 2));
    e.prefix = QStringLiteral("%1 || CAST(%2 AS VARCHAR(4))").arg(e.whCode, e.k);
    return e;
}

} // namespace

void RefCompany::Categories()
{
    const int middles = size_.tops * size_.middlesPerTop;
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) "
                                          "SELECT n, 0, CAST(n AS VARCHAR(4)) || '_大类' || CAST(n AS VARCHAR(4)) FROM s"),
               {size_.tops});
    // ClassOf expects a small class, so middle class n is represented by its first one: n = 5
    // gives g = 21, which lies in middle 5.
    const ClassExpr mid = ClassOf(QStringLiteral("((n - 1) * %1 + 1)").arg(size_.smallsPerMiddle), size_);
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) "
                                          "SELECT %1 + n, %2, %3 || '_中类' || CAST(n AS VARCHAR(6)) FROM s")
                               .arg(MiddleKeyBase)
                               .arg(mid.top, Padded(mid.m, 2)),
               {middles});
    const ClassExpr small = ClassOf(QStringLiteral("n"), size_);
    // The parent is the id the middle insert gave out: small class 23 gets id 100023, parent 1005
    // and a label starting with its digit 3.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) "
                                          "SELECT %1 + n, %2 + %3, CAST(%4 AS VARCHAR(4)) || '_小类' || CAST(n AS VARCHAR(6)) "
                                          "FROM s")
                               .arg(SmallKeyBase)
                               .arg(MiddleKeyBase)
                               .arg(small.middle, small.k),
               {size_.Smalls()});
}

void RefCompany::Items()
{
    // Distance between made items, 15000 / 2500 = 6. ProductBoms computes the same value, and both
    // must agree on which items are made.
    const int stride = size_.items / size_.madeItems;
    // Consecutive items go to consecutive classes, and seq rises by one after each full round.
    // Item 7523 is in class 23 with sequence 76, so its code is 20130076.
    const QString g = QStringLiteral("((n - 1) % %1 + 1)").arg(size_.Smalls());
    const QString seq = QStringLiteral("((n - 1) / %1 + 1)").arg(size_.Smalls());
    const ClassExpr e = ClassOf(g, size_);
    // BOM_ID starts at 0, meaning no product node; ProductBoms fills it for the made items. Both
    // price columns get the same value between 1 and 50.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, "
                                          "ITEM_SOURCE_TYPE, type_ID, INV_PRICE_UNIT, INV_PRICE, MRP_CUR_STOCK_NUM, BOM_ID) "
                                          "SELECT n, %1 || %2, '物料' || CAST(n AS VARCHAR(8)), 'S-' || CAST(n %% 97 AS VARCHAR(4)), "
                                          "'PCS', CASE WHEN n %% %3 = 0 THEN 'WIP' ELSE 'PO' END, %4 + %5, "
                                          "1 + (n * %6) %% 50, 1 + (n * %6) %% 50, 0, 0 FROM s")
                               .arg(e.prefix, Padded(seq, 4))
                               .arg(stride)
                               .arg(SmallKeyBase)
                               .arg(g)
                               .arg(Seed % 1000)
                               .replace(QStringLiteral("%%"), QStringLiteral("%")),
               {size_.items});
}

void RefCompany::ProductBoms()
{
    const int stride = size_.items / size_.madeItems;
    const int made = size_.madeItems;
    const int per = size_.componentsPerItem;
    const int levels = size_.bomLevels;
    // Number of complete groups of one made item per level, 2500 / 7 = 357. Sub-assemblies are
    // picked from these groups only, so a computed number cannot run past the last made item.
    const int blocks = made / levels;
    // The product node of every made item j (item j * stride), active.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, "
                                          "INV_ITEM_CODE, COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, "
                                          "PLANNING_FACTOR, START_USE_DATE, STOP_USE_DATE) "
                                          "SELECT s.n, 0, 0, i.NAME, i.ID, i.CODE, 1, 1, 1, 1, '2024-01-01 00:00:00', "
                                          "'1899-12-30 00:00:00' FROM s JOIN inv_items i ON i.ID = s.n * %1")
                               .arg(stride),
               {made});
    // Gives each made item the id of its product node, as item j * stride has node j. This holds
    // only if items is a multiple of madeItems; otherwise there would be more multiples of the
    // stride than product nodes.
    conn_.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = ID / %1 WHERE ID %% %1 = 0")
                   .arg(stride)
                   .replace(QStringLiteral("%%"), QStringLiteral("%")));
    // Components: made item j lies on level (j - 1) % levels; its first two components are made
    // items of the next level (many parents share each), the others purchased items.
    const QString j = QStringLiteral("((n - 1) / %1 + 1)").arg(per);
    // Row n is component c of made item j: with 8 components, row 11 is component 3 of item 2.
    const QString c = QStringLiteral("((n - 1) %% %1 + 1)").arg(per);
    const QString level = QStringLiteral("((%1 - 1) %% %2)").arg(j).arg(levels);
    // Picks a group, shifted by 13 per component position, and in it the made item one level below
    // the parent. For j = 1 and c = 1 the group is 13, the made item 13 * 7 + 0 + 2 = 93 and the
    // item id 558; 92 % 7 = 1 confirms the next level. Going down exactly one level is what keeps
    // the structure free of cycles.
    const QString sub = QStringLiteral("((((%1 - 1) / %2 + %3 * 13) %% %4) * %2 + %5 + 2) * %6")
                            .arg(j).arg(levels).arg(c).arg(blocks).arg(level).arg(stride);
    // Scatters purchased components over the item ids. For j = 1 and c = 3 it yields 8880.
    const QString raw = QStringLiteral("(((%1 * 31 + %2 * 977 + %3) %% %4) + 1)").arg(j, c).arg(Seed).arg(size_.items);
    // A multiple of the stride is a made item, so it moves back by one to a purchased one: 8880
    // becomes 8879. This needs a stride of at least 2.
    const QString bought = QStringLiteral("(CASE WHEN %1 %% %2 = 0 THEN %1 - 1 ELSE %1 END)").arg(raw).arg(stride);
    // Items on the last level take purchased components in all positions, which ends the structure
    // there.
    const QString item = QStringLiteral("(CASE WHEN %1 < %2 AND %3 <= 2 THEN %4 ELSE %5 END)")
                             .arg(level).arg(levels - 1).arg(c, sub, bought);
    // Component nodes share the table with the product nodes and are numbered after them, from
    // 2501 by default. Ptype 1 marks a component, and parent is the product node's id, which
    // equals j.
    QString sql = Numbers() + QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, "
                                             "INV_ITEM_CODE, COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, "
                                             "PLANNING_FACTOR, QUANTITY_RELATED) "
                                             "SELECT %1 + x.n, x.parent, 1, i.NAME, i.ID, i.CODE, 1 + x.c %% 3, 1, 1, 1, 0 "
                                             "FROM (SELECT n, %2 AS parent, %3 AS c, %4 AS item FROM s) x "
                                             "JOIN inv_items i ON i.ID = x.item")
                              .arg(made)
                              .arg(j, c, item);
    conn_.exec(sql.replace(QStringLiteral("%%"), QStringLiteral("%")), {made * per});
}

void RefCompany::Warehouses()
{
    const int middles = size_.tops * size_.middlesPerTop;
    const ClassExpr mid = ClassOf(QStringLiteral("((n - 1) * %1 + 1)").arg(size_.smallsPerMiddle), size_);
    // The warehouse id is the middle class number and the area id the small class number, without
    // the category key bases. Locations fills in WH_ID and AREA_ID from the same numbers.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME, DESCRIPTION) "
                                          "SELECT n, %1, '中类' || CAST(n AS VARCHAR(6)), '大类' || CAST(%2 AS VARCHAR(4)) FROM s")
                               .arg(mid.whCode, mid.top),
               {middles});
    const ClassExpr small = ClassOf(QStringLiteral("n"), size_);
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) "
                                          "SELECT n, %1, CAST(%2 AS VARCHAR(4)), '小类' || CAST(n AS VARCHAR(6)) FROM s")
                               .arg(small.middle, small.k),
               {size_.Smalls()});
}

void RefCompany::Locations()
{
    const int per = size_.locationsPerArea;
    // Items per class, 15000 / 100 = 150. It is used as a divisor for the modulo, so there must be
    // at least one item per class.
    const int classItems = size_.items / size_.Smalls();
    // Locations are numbered area by area. Location 4575 is number 175 of area 23, gets code
    // 2013175 and holds item 23 + 100 * (174 % 150) = 2423, which Items also put in class 23. With
    // 200 locations for 150 items, the first 50 items of a class have two.
    const QString g = QStringLiteral("((n - 1) / %1 + 1)").arg(per);
    const QString i = QStringLiteral("((n - 1) % %1 + 1)").arg(per);
    const ClassExpr e = ClassOf(g, size_);
    // Location i of area g holds the item of class g with sequence (i - 1) % classItems + 1.
    QString sql = Numbers() + QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, "
                                             "current_Number, DegreeQty, Source_Input_num, UNIT_OF_ITEM) "
                                             "SELECT n, %1, %2, %3 || %4, %2 + %5 * ((%6 - 1) %% %7), 0, 0, 0, 'PCS' FROM s")
                              .arg(e.middle, g, e.prefix, Padded(i, 3))
                              .arg(size_.Smalls())
                              .arg(i)
                              .arg(classItems);
    conn_.exec(sql.replace(QStringLiteral("%%"), QStringLiteral("%")), {size_.Locations()});
}

void RefCompany::StockLots()
{
    // Rounds up, so a last, partly filled document still gets its header.
    const int docs = (size_.lots + size_.lotsPerDoc - 1) / size_.lotsPerDoc;
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                          "CUR_STATE, INV_DOC_CODE, CREATION_DATE) SELECT n, 'I', 'PO', '8', "
                                          "'RK' || CAST(n AS VARCHAR(8)), '2024-01-01 08:00:00' FROM s"),
               {docs});
    // Lots go round the locations in turn, so lot 20001 is on location 1 again. Quantities run
    // from 10 to 99 (lot 1 has 20), which leaves every lot open after ConsumingLines takes 3.
    QString sql = Numbers() + QStringLiteral(
                      "INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                      "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, QTY_ACCEPT, "
                      "Qty_LotCanUse, intransLineID, ItemClass, opState, Has_Change_Other, Material_Source_type, "
                      "locLotCode, CREATION_DATE) "
                      "SELECT x.n, (x.n - 1) / %1 + 1, l.ITEM_ID, i.CODE, i.NAME, w.CODE, a.CODE, l.CODE, x.q, x.q, x.q, "
                      "0, '1', 'Y', 'Y', 'PO', 'LOT' || CAST(x.n AS VARCHAR(8)), '2024-01-01 08:00:00' "
                      "FROM (SELECT n, (n - 1) %% %2 + 1 AS loc, 10 + (n * 7 + %3) %% 90 AS q FROM s) x "
                      "JOIN inv_warehouse_LOCATION l ON l.ID = x.loc JOIN inv_items i ON i.ID = l.ITEM_ID "
                      "JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID JOIN inv_warehouse w ON w.ID = l.WH_ID")
                      .arg(size_.lotsPerDoc)
                      .arg(size_.Locations())
                      .arg(Seed % 89);
    conn_.exec(sql.replace(QStringLiteral("%%"), QStringLiteral("%")), {size_.lots});
    // Lots are matched by location code, so codes must be unique. COALESCE gives a location
    // without lots 0 instead of null.
    conn_.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = COALESCE((SELECT SUM(d.Qty_LotCanUse) "
                              "FROM inv_material_transactions_Detail d WHERE d.WAREHOUSE_AREA_LOCATION_CODE = "
                              "inv_warehouse_LOCATION.CODE AND d.id <= ?), 0)"),
               {size_.lots});
}

// Needs lots >= 3 * consumingLines, which the default sizes meet exactly; a line whose lot 3k does
// not exist is dropped by the join. The insert has to precede the update of the lots, because each
// line records what its lot held before the issue.
void RefCompany::ConsumingLines()
{
    const int perDoc = size_.lotsPerDoc;
    const int docs = (size_.consumingLines + perDoc - 1) / perDoc;
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                          "CUR_STATE, INV_DOC_CODE, CREATION_DATE) SELECT %1 + n, 'O', 'WIP', '8', "
                                          "'CK' || CAST(n AS VARCHAR(8)), '2024-02-01 08:00:00' FROM s")
                               .arg(OutDocKeyBase),
               {docs});
    // Line k takes 3 from lot 3k.
    conn_.exec(Numbers() + QStringLiteral(
                               "INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                               "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, "
                               "QTY_NEEDED, Qty_LotCanUse, Trans_Location_QUANTITY, intransLineID, ItemClass, opState, "
                               "Has_Change_Other, Material_Source_type, locLotCode, CREATION_DATE) "
                               "SELECT %1 + s.n, %2 + (s.n - 1) / %3 + 1, d.ITEM_ID, d.ITEM_CODE, d.ITEM_NAME, "
                               "d.WAREHOUSE_CODE, d.WAREHOUSE_AREA_CODE, d.WAREHOUSE_AREA_LOCATION_CODE, 3, 3, "
                               "d.Qty_LotCanUse, 0, d.id, '1', 'Y', 'Y', 'INV', d.locLotCode, '2024-02-01 08:00:00' "
                               "FROM s JOIN inv_material_transactions_Detail d ON d.id = s.n * 3")
                               .arg(OutLineKeyBase)
                               .arg(OutDocKeyBase)
                               .arg(perDoc),
               {size_.consumingLines});
    // Computed from the received quantity rather than the remaining one, so repeating the
    // statement does not take another 3. Lot 3 goes from 34 to 31.
    conn_.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Trans_QUANTITY - 3 "
                              "WHERE id <= ? AND id % 3 = 0"),
               {3 * size_.consumingLines});
    // The on-hand is summed again from the reduced lots. The id limit keeps out the stock-out
    // lines, which carry the same location code and a copied lot quantity.
    conn_.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = COALESCE((SELECT SUM(d.Qty_LotCanUse) "
                              "FROM inv_material_transactions_Detail d WHERE d.WAREHOUSE_AREA_LOCATION_CODE = "
                              "inv_warehouse_LOCATION.CODE AND d.id <= ?), 0)"),
               {size_.lots});
}

// Optional tables are tested first, and their counts stay 0 when the table is absent.
RefCompanyFacts RefCompany::Facts()
{
    RefCompanyFacts f;
    f.items = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt();
    f.locations = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION")).toInt();
    f.lots = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d "
                                         "JOIN inv_material_transactions_main m ON m.id = d.doc_ID "
                                         "WHERE m.Transaction_type = 'I' AND d.Qty_LotCanUse > 0"))
                 .toInt();
    f.consumingLines = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d "
                                                   "JOIN inv_material_transactions_main m ON m.id = d.doc_ID "
                                                   "WHERE m.Transaction_type = 'O'"))
                           .toInt();
    if (conn_.tableExists(QStringLiteral("WIP_Main")))
        f.workOrders = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")).toInt();
    if (conn_.tableExists(QStringLiteral("PO_HEADERS_ALL")))
        f.purchaseOrders = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL")).toInt();
    // The one test on the order lines also stands for the customer and order header tables.
    if (conn_.tableExists(QStringLiteral("OM_So_Lines"))) {
        f.customers = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail")).toInt();
        f.salesOrders = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")).toInt();
        f.soLines = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")).toInt();
        f.soStates = conn_.scalar(QStringLiteral("SELECT COUNT(DISTINCT CURRENT_STATE) FROM OM_So_Headers")).toInt();
        f.soForecasts = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_TYPE = 10")).toInt();
    }
    f.onHand = conn_.scalar(QStringLiteral("SELECT SUM(current_Number) FROM inv_warehouse_LOCATION")).toDouble();
    // Starts at product node 1, on the top level, and goes from each component to its item and on
    // to that item's own product node. Purchased items have BOM_ID 0, match no node and end the
    // path, so the default sizes give 7. UNION ALL would not stop on a cycle.
    f.bomDepth = conn_.scalar(QStringLiteral(
                                  "WITH RECURSIVE walk(node, depth) AS (SELECT 1, 1 UNION ALL "
                                  "SELECT sub.ID, w.depth + 1 FROM walk w "
                                  "JOIN BOM_BILL_OF_MATERIALS_PDT c ON c.PARENT = w.node AND c.Ptype = 1 "
                                  "JOIN inv_items i ON i.ID = c.INV_ITEM_ID "
                                  "JOIN BOM_BILL_OF_MATERIALS_PDT sub ON sub.ID = i.BOM_ID AND sub.Ptype = 0) "
                                  "SELECT MAX(depth) FROM walk"))
                     .toInt();
    return f;
}

} // namespace tarn::bench
