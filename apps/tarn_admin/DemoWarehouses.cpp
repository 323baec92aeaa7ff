/*
 * Fills the demo's item and warehouse tables in two committed stages. Categories and items go in
 * first on the caller's connection and are committed, because the warehouse structure is then
 * generated from them through a data module with a connection of its own. On that second
 * connection a single transaction assigns the operators and books one opening receipt, with a line
 * and matching location stock for each item that finds a location. The location is looked up by
 * item code, so the codes, the category labels and the configured prefix length have to agree.
 */
#include "DemoWarehouses.h"
#include "DemoDay.h"
#include "basedata/warehouses/TFSetupWarehouseData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>

namespace tarn {

namespace {

// Answers the generation's two questions: yes, and 20 locations per area.
class GenerationAnswers : public QuietOperator {
public:
    bool confirm(const QString&, const QString&) override { return true; }
    std::optional<QString> askText(const QString&, const QString&, bool, int) override { return QStringLiteral("20"); }
};

// A node of the category tree; parent is the id of another row, 0 at the top. The digits before
// the underscore are what the node adds to the code: 101 gives 1, 111 gives 01 and 121 gives 1, so
// items of 121 start with 1011.
struct WarehouseCategory {
    int id;
    int parent;
    const char* label;
};

// Class prefix: top digit, two middle digits, small digit; item codes add four digits.
const WarehouseCategory WarehouseCategories[] = {
    {101, 0, "1_原材料"},   {111, 101, "01_钢材"}, {121, 111, "1_圆钢"},         {122, 111, "2_板材"},
    {112, 101, "02_轴承"},  {123, 112, "1_深沟球轴承"}, {102, 0, "2_成品"}, {113, 102, "01_减速机"},
    {124, 113, "1_减速机总成"},
};

// type is the id of the item's small category and must fit the first four digits of code. received
// is used both as the lot quantity and as the stock put on the location.
struct WarehouseItem {
    int id;
    int type;
    const char* code;
    const char* name;
    const char* spec;
    const char* unit;
    const char* source;
    double received;
};

const WarehouseItem WarehouseItems[] = {
    {11, 121, "10110001", "圆钢", "45# φ40", "KG", "PO", 500},
    {12, 121, "10110002", "圆钢", "45# φ60", "KG", "PO", 300},
    {13, 122, "10120001", "钢板", "Q235 δ10", "KG", "PO", 800},
    {14, 123, "10210001", "深沟球轴承", "6208", "PCS", "PO", 200},
    {15, 123, "10210002", "深沟球轴承", "6310", "PCS", "PO", 120},
    {16, 124, "20110001", "减速机总成", "JSQ-300", "PCS", "WIP", 12},
};

} // namespace

void AddDemoWarehouses(db::Connection& conn)
{
    const DemoDays days(conn);
    // The first category, 101, stands for the whole set, since all of them are committed together.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_type_New WHERE id = ?"), {WarehouseCategories[0].id}).toInt() > 0)
        return;
    {
        // The block ends this transaction before the second connection opens; that connection
        // could not count on seeing uncommitted categories and items.
        db::Transaction tx(conn);
        // The table lists a parent before its children, so each parentID written here already
        // exists.
        for (const WarehouseCategory& c : WarehouseCategories)
            conn.exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) VALUES (?, ?, ?)"),
                      {c.id, c.parent, QString::fromUtf8(c.label)});
        // KG items are measured by weight (重量), the others by count (个数). They are stamped with
        // day offset -45, ahead of the receipt at -15, so that no item is younger than its own
        // stock.
        for (const WarehouseItem& i : WarehouseItems)
            conn.exec(QStringLiteral("INSERT INTO inv_items (ID, PARENT, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, "
                                     "UNIT_OF_ISSUE_TYPE, ITEM_SOURCE_TYPE, type_ID, CREATION_DATE, CREATED_BY) "
                                     "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                      {i.id, QString::fromLatin1(i.code), QString::fromUtf8(i.name), QString::fromUtf8(i.spec),
                       QString::fromUtf8(i.unit),
                       QString::fromUtf8(i.unit) == QLatin1String("KG") ? QStringLiteral("重量") : QStringLiteral("个数"),
                       QString::fromLatin1(i.source), i.type, days.stamp(-45, 9)});
        // 王五 of 仓储部 keeps the warehouses.
        conn.exec(QStringLiteral("UPDATE Detail SET BUSINESS_TYPE = '6' WHERE ID = 4"));
        tx.commit();
    }

    // The structure, generated from the categories on a connection of its own.
    GenerationAnswers answers;
    TdmUpdata dm(answers, QDir::tempPath());
    dm.AttachConnection(db::Connection::open(conn.params()));
    dm.GlobalParams().SetSys103031(2);
    // Class digits 1 + 2 + 1 make a prefix of four: 10110001 is class 1011, number 0001. This has
    // to be set before the generation and the location lookup below.
    dm.GlobalParams().SetItemCodePrefixLength(4);
    dm.GlobalParams().SetUserID(1);
    basedata::TFSetupWarehouseData structure(dm);
    structure.GenerateFromCategories();

    db::Connection& c = dm.Data_01();
    db::Transaction tx(c);
    c.exec(QStringLiteral("UPDATE inv_warehouse SET ADDRESS_Name = '一号厂房' WHERE ADDRESS_Name IS NULL"));
    // Ids and codes are read out completely first, so that no result is still being fetched while
    // the loop below draws keys and inserts on the same connection.
    db::Query wh = c.query(QStringLiteral("SELECT ID, CODE FROM inv_warehouse ORDER BY CODE"));
    QStringList codes;
    std::vector<int> keys;
    while (wh.next()) {
        keys.push_back(wh.integer(QStringLiteral("ID")));
        codes << wh.text(QStringLiteral("CODE"));
    }
    // One operator row per warehouse, copied from Detail 4. As an INSERT from a SELECT it adds
    // nothing if that person does not exist.
    for (int key : keys)
        c.exec(QStringLiteral("INSERT INTO inv_warehouse_Oper (ID, WH_ID, Opid, opCode, opName) "
                              "SELECT ?, ?, ID, CODE, English_NAME FROM Detail WHERE ID = 4"),
               {dm.GetNextID(QStringLiteral("inv_warehouse_Oper"), QStringLiteral("ID")), key});
    // The department holds its warehouses as one comma-separated text in code order: codes A and B
    // become "A,B".
    c.exec(QStringLiteral("UPDATE dept SET WHCODE = ? WHERE CODE = '104'"), {codes.join(QLatin1Char(','))});

    // One receipt of every item onto the location its code points to, each line a lot.
    const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                          "INV_DOC_CODE, OPERATE_DOC_CODE, CUR_STATE, CREATION_DATE, CREATED_BY) VALUES (?, 'I', 'OTHER', '期初入库', "
                          "?, ?, '5', ?, 4)"),
           {doc, QStringLiteral("RK%1%2").arg(days.digits(-15), QStringLiteral("001")),
            QStringLiteral("QC-%1-01").arg(days.digits(-15, QStringLiteral("yyMM"))), days.stamp(-15, 9)});
    // Each item is put away before the next one's location is looked up, so the lookup can take
    // the earlier placements into account.
    for (const WarehouseItem& i : WarehouseItems) {
        QString location;
        dm.FreeLocationForItem(QString::fromLatin1(i.code), location);
        // An item without a location gets neither a line nor stock, and no line key is drawn for
        // it.
        if (location.isEmpty())
            continue;
        const int line = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID"));
        // Item and location details come from the tables by item id and location code. Nothing has
        // been drawn from the lot yet, so the three quantities are equal: item 11 has 500 in each,
        // under a lot name ending in -11.
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                              "SPECIFICATION, UNIT_OF_ISSUE, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, intransLineID, "
                              "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, ItemClass, opState, "
                              "Has_Change_Other, locLotCode, CREATION_DATE, CREATED_BY) "
                              "SELECT ?, ?, i.ID, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, ?, ?, ?, 0, w.CODE, a.CODE, "
                              "l.CODE, '1', 'Y', 'Y', ?, ?, 4 FROM inv_items i, inv_warehouse_LOCATION l "
                              "JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID JOIN inv_warehouse w ON w.ID = l.WH_ID "
                              "WHERE i.ID = ? AND l.CODE = ?"),
               {line, doc, i.received, i.received, i.received, QStringLiteral("L%1-%2").arg(days.digits(-15)).arg(i.id),
                days.stamp(-15, 9), i.id, location});
        // The location receives the same quantity as the lot line, which keeps the two in step. A
        // non-zero result throws before the commit, so a receipt without its stock is not
        // committed.
        if (dm.PutItemOnLocation(location, i.id, QStringLiteral("1"), QString::fromUtf8(i.unit), i.received) != 0)
            throw db::DbError(QStringLiteral("the demo stock could not be put on %1").arg(location));
    }
    tx.commit();
}

} // namespace tarn
