/*
 * Builds a small customs scenario: a vendor and a customer that need declarations, the code lists,
 * a motor made over several levels, an import order and two export orders. Small helpers insert
 * items, structure rows and orders, and AddDemoCustoms strings them together, passing ids from
 * step to step. Most rows are written with plain SQL, but the second export order also goes
 * through the real registration class. The declarations demo later builds on the items, the codes
 * and the registered order left here.
 */
#include "DemoCustoms.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "DemoText.h"
#include "customs/ExportRegistration.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// The codes double as lookup keys: the guard of AddDemoCustoms searches for V901, and
// AddExportOrder finds its customer by C901.
const QString CustomsVendor = QStringLiteral("V901");
const QString CustomsCustomer = QStringLiteral("C901");

// type is stored as TypeID and tells the lists apart, since a code can occur in several of them:
// 142 is a country under type 1 and a currency under type 5.
struct DemoCode {
    int type;
    const char* code;
    const char* shortName;
    const char* longName;
};

// A few codes of each type the forms use (1 to 8, 11 to 15).
const DemoCode Codes[] = {
    {1, "142", "中国", "中华人民共和国"}, {1, "502", "美国", "美利坚合众国"}, {1, "116", "日本", "日本国"},
    {2, "1", "CIF", "成本加保险费加运费"}, {2, "3", "FOB", "船上交货"},
    {3, "0615", "进料对口", "进料加工对口合同"}, {3, "0110", "一般贸易", "一般贸易"},
    {4, "01", "企业自用", "外资企业自用"}, {4, "02", "加工返销", "加工返销"},
    {5, "142", "人民币", "人民币"}, {5, "502", "美元", "美元"}, {5, "300", "欧元", "欧元"},
    {6, "2", "江海运输", "水路运输"}, {6, "5", "航空运输", "航空运输"}, {6, "4", "汽车运输", "公路运输"},
    {7, "503", "进料加工", "进料加工"}, {7, "101", "一般征税", "一般征税"},
    {8, "3", "全免", "全额免税"}, {8, "1", "照章征税", "照章征税"},
    {11, "3201940123", "华东机电", "华东机电设备有限公司"},
    {12, "3201940123", "华东机电", "华东机电设备有限公司"}, {12, "4403960001", "东莞保税", "东莞保税材料有限公司"},
    {13, "2201", "上海海关", "上海海关"}, {13, "2248", "外港海关", "上海外港海关"},
    {14, "2248", "外港海关", "上海外高桥港区"}, {14, "2233", "浦东机场", "上海浦东国际机场"},
    {15, "3201980077", "华东报关", "华东报关行有限公司"},
};

// Gives 1 for an empty table. The number is not reserved: two calls without an insert between them
// return the same one, so callers insert at once or count on from it themselves. The table name
// becomes part of the SQL text and cannot be a bound value.
int NextId(db::Connection& conn, const QString& table)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM %1").arg(table)).toInt();
}

// An item of the export motor, in the category of the demo's items of its kind.
int AddItem(db::Connection& conn, const char* code, const char* name, const char* spec, const QString& source, int bomId,
            const QDateTime& created)
{
    // The id is fixed before the insert because the caller needs it for structure rows, vendor
    // shares and order lines.
    const int id = NextId(conn, QStringLiteral("inv_items"));
    // source is bound twice, once as the item's own source type and once to look up the lowest
    // category among items of that type; with no such item the category is null. "PO" items are
    // measured in kilograms and not sold, while other sources count in pieces and get the sell
    // flag.
    conn.exec(QStringLiteral("INSERT INTO inv_items (ID, PARENT, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE, "
                             "type_ID, BOM_ID, SELL_ITEM_FLAG, CREATION_DATE, CREATED_BY) "
                             "SELECT ?, -1, ?, ?, ?, ?, ?, (SELECT MIN(type_ID) FROM inv_items WHERE ITEM_SOURCE_TYPE = ?), ?, ?, ?, 1"),
              {id, U(code), U(name), U(spec), source == QLatin1String("PO") ? U("千克") : U("台"), source, source, bomId,
               source == QLatin1String("PO") ? QStringLiteral("N") : QStringLiteral("Y"), created});
    return id;
}

// The item code is copied from inv_items, so the item has to be inserted first; an unknown itemId
// adds no row. A parent of 0 marks the head row of a structure, other values name the head row
// that the component belongs to.
void AddBomRow(db::Connection& conn, int id, int parent, int itemId, double qty)
{
    conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, "
                             "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, QUANTITY_RELATED) "
                             "SELECT ?, ?, 1, ID, CODE, ?, 1, 1, 1, 0 FROM inv_items WHERE ID = ?"),
              {id, parent, qty, itemId});
}

// Writes the header with cstState '0', the state of an order waiting for registration, and a
// single line for the product. The customer's id, code and name are copied from the row of C901,
// which has to exist by then.
int AddExportOrder(db::Connection& conn, const QString& code, int productId, double qty, const QDateTime& when)
{
    const int order = NextId(conn, QStringLiteral("OM_So_Headers"));
    conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_ID, CUSTOMER_CODE, "
                             "CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, DATE_ORDERED, cstState, "
                             "CREATION_DATE, CREATED_BY) SELECT ?, ?, 1, '4', id, CODE, name, ?, 'zhangsan', ?, '0', ?, 1 "
                             "FROM CONSUMER_Detail WHERE CODE = ?"),
              {order, code, QString(QStringLiteral("HK-") + code), when, when, CustomsCustomer});
    // The requested date lies 30 days after the order date, so an order at day -3 is wanted at day
    // 27. The declarations demo uses the same unit price of 1850 for its export lines.
    conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                             "UNIT_PRICE, ORDER_QUANTITY, REQUESTED_DATE_CUR) SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, 1850, ?, ? "
                             "FROM inv_items WHERE ID = ?"),
              {NextId(conn, QStringLiteral("OM_So_Lines")), order, qty, when.addDays(30), productId});
    return order;
}

} // namespace

// Leans on rows made before it: a vendor without the customs flag as second source, items of both
// source types whose category is copied, and row 990001 of syscode_publish, which is updated and
// not inserted.
void AddDemoCustoms(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail WHERE CODE = ?"), {CustomsVendor}).toInt() > 0)
        return;
    const DemoDays days(conn);
    const QDateTime created = days.at(-20, 9);

    // The partners.
    conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, PARENT, CODE, name, CITY, COUNTRY, ndCstDecl, CREATION_DATE, "
                             "CREATED_BY) SELECT COALESCE(MAX(id), 0) + 1, -1, ?, ?, ?, ?, 'Y', ?, 1 FROM VENDOR_Detail"),
              {CustomsVendor, U("东莞保税材料有限公司"), U("东莞"), U("中国"), created});
    conn.exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, PARENT, CODE, name, CITY, IsExport, ndCstDecl, CREATION_DATE, "
                             "CREATED_BY) SELECT COALESCE(MAX(id), 0) + 1, -1, ?, ?, ?, 'Y', 'Y', ?, 1 FROM CONSUMER_Detail"),
              {CustomsCustomer, U("香港环球贸易有限公司"), U("香港"), created});
    // The insert worked the id out by itself, so it is read back by code for the vendor shares and
    // the import order.
    const int vendor = conn.scalar(QStringLiteral("SELECT id FROM VENDOR_Detail WHERE CODE = ?"), {CustomsVendor}).toInt();
    // The vendor with the lowest id that needs no declarations; a null flag counts as 'N'. Without
    // such a vendor the result is null, and the share rows meant for it are not inserted because
    // no id equals null.
    const QVariant other = conn.scalar(QStringLiteral("SELECT MIN(id) FROM VENDOR_Detail WHERE COALESCE(ndCstDecl, 'N') <> 'Y'"));

    // The code lists.
    int codeId = NextId(conn, QStringLiteral("CustomDeclOpLine"));
    // Ids rise in the order of the array, and the declarations demo takes the lowest id of a type
    // as its default. In an empty table the first entry of a type is therefore the one its
    // declarations show, such as CIF for type 2.
    for (const DemoCode& c : Codes)
        conn.exec(QStringLiteral("INSERT INTO CustomDeclOpLine (ID, TypeID, opcode, Shortname, Longname) VALUES (?, ?, ?, ?, ?)"),
                  {codeId++, c.type, U(c.code), U(c.shortName), U(c.longName)});
    conn.exec(QStringLiteral("UPDATE syscode_publish SET charField1 = ?, charField3 = ?, charField4 = ?, charField5 = ? "
                             "WHERE id = 990001"),
              {U("华东机电设备有限公司"), U("上海市嘉定区工业路88号"), QStringLiteral("201800"), QStringLiteral("021-59990000")});

    // The export motor: motor > stator > winding; copper wire in the winding, silicon steel in
    // the stator, each bought partly from the customs vendor.
    int node = NextId(conn, QStringLiteral("BOM_BILL_OF_MATERIALS_PDT"));
    // Items store the id of their structure and structure rows store the id of their item, so the
    // three head ids are settled before either exists. With 200 as the highest id, the heads get
    // 201 to 203 and the component rows 204 to 207.
    const int motorNode = node, statorNode = node + 1, windingNode = node + 2;
    const int copper = AddItem(conn, "EX2001", "漆包铜线", "QZ-2 1.2mm", QStringLiteral("PO"), 0, created);
    const int steel = AddItem(conn, "EX2002", "冷轧硅钢片", "50W470", QStringLiteral("PO"), 0, created);
    const int winding = AddItem(conn, "EX1111", "定子绕组", "Y2-132", QStringLiteral("WIP"), windingNode, created);
    const int stator = AddItem(conn, "EX1101", "定子组件", "Y2-132", QStringLiteral("WIP"), statorNode, created);
    const int motor = AddItem(conn, "EX1001", "出口电机总成", "Y2-132M-4 7.5kW", QStringLiteral("WIP"), motorNode, created);
    AddBomRow(conn, motorNode, 0, motor, 1);
    AddBomRow(conn, statorNode, 0, stator, 1);
    AddBomRow(conn, windingNode, 0, winding, 1);
    node += 3;
    // Levels are linked through the items: a component row names an item, whose BOM_ID leads to
    // the next head row. One motor takes one stator with 12.5 kg of steel and 3 windings of 2.4 kg
    // copper, so 7.2 kg of copper in total.
    AddBomRow(conn, node++, motorNode, stator, 1);
    AddBomRow(conn, node++, statorNode, winding, 3);
    AddBomRow(conn, node++, statorNode, steel, 12.5);
    AddBomRow(conn, node++, windingNode, copper, 2.4);
    // The shares of an item add up to 100: 70 and 30 for copper, 50 and 50 for steel. The vendor
    // id is wrapped in a QVariant so that the tuples have one type, which the braced list of the
    // loop requires.
    for (const auto& [itemId, vendorId, share, price] :
         {std::tuple{copper, QVariant(vendor), 70.0, 68.0}, std::tuple{copper, other, 30.0, 72.0},
          std::tuple{steel, QVariant(vendor), 50.0, 9.6}, std::tuple{steel, other, 50.0, 8.8}})
        conn.exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, "
                                 "PRICE1, CREATION_DATE) SELECT ?, id, CODE, name, ?, ?, ? FROM VENDOR_Detail WHERE id = ?"),
                  {itemId, share, price, created, vendorId});

    // The import order of the customs vendor, confirmed and waiting for its declaration.
    const int po = NextId(conn, QStringLiteral("PO_HEADERS_ALL"));
    conn.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, VENDOR_ORDER_NUM, "
                             "STATUS_CODE, COMMENTS, cstState, CREATION_DATE, CREATED_BY) "
                             "SELECT ?, ?, id, CODE, name, ?, '7', ?, '1', ?, 1 FROM VENDOR_Detail WHERE id = ?"),
              {po, QStringLiteral("PO%1-901").arg(days.digits(-6)), QStringLiteral("DG-%1").arg(days.digits(-6)),
               U("保税进口料件"), days.at(-6, 10), vendor});
    int line = NextId(conn, QStringLiteral("PO_LINE_ALL"));
    int lineNum = 1;
    // The quantity is bound twice, as ordered and as committed, and CostomQty starts at 0 because
    // nothing has been declared yet. The prices match the shares of V901 above.
    for (const auto& [itemId, qty, price] : {std::tuple{copper, 480.0, 68.0}, std::tuple{steel, 2500.0, 9.6}})
        conn.exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, "
                                 "UNIT_PRICE, QUANTITY, QUANTITY_COMMITTED, POR_RECEIVE_DATE, CLOSED_FLAG, CostomQty) "
                                 "SELECT ?, ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, ?, ?, ?, ?, 'N', 0 FROM inv_items WHERE ID = ?"),
                  {line++, po, lineNum++, price, qty, qty, days.at(8, 0), itemId});

    // Two export orders: one waiting for registration, one registered by the registration.
    AddExportOrder(conn, QStringLiteral("SO%1-901").arg(days.digits(-3)), motor, 40, days.at(-3, 11));
    const int registered = AddExportOrder(conn, QStringLiteral("SO%1-902").arg(days.digits(-9)), motor, 100, days.at(-9, 14));
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // Day -8 at 09:00 comes after the order's own time, day -9 at 14:00, so the registration does
    // not precede its order.
    AttachDemoModule(dm, conn, days.at(-8, 9));
    dm.LoadSysParams();
    customs::ExportRegistration registration(dm);
    registration.ComputeShares(registered);
    dm.Data_01().exec(QStringLiteral("UPDATE OM_So_Lines SET cstCode = '8501520000' WHERE HEADER_ID = ?"), {registered});
    // Runs between ComputeShares and Register, and reaches just the rows of this order flagged
    // 'Y'. The ELSE gives the steel code to whatever is not copper, so a third flagged component
    // would need a branch of its own.
    dm.Data_01().exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET cstcode = CASE WHEN ItemID = ? THEN '7408110000' "
                                     "ELSE '7225110000' END WHERE SO_HEADER_ID = ? AND ndcst = 'Y'"),
                      {copper, registered});
    // Stops the demo here, because AddDemoDeclarations looks for an order with cstState '1' and
    // cannot go on without one.
    if (registration.Register(registered) != customs::ExportRegistration::Registered::Done)
        throw std::runtime_error("demo customs: the export order was not registered");
}

} // namespace tarn
