/*
 * Extends the warehouses' category tree and files a set of bought, made and subcontracted items in
 * it, giving them codes built from the category labels. The order inside the one transaction
 * matters: the code rule and categories come first, because each item's code is derived from the
 * labels stored above it. DemoItemIds later finds the items again by category and by an ID above
 * 100, the floor that the insertion keeps to.
 */
#include "DemoItems.h"
#include "DemoDay.h"
#include "basedata/items/TItemCodeRule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/Pinyin.h"

namespace tarn {

namespace {

// A parent of 0 marks a top category; other parents are entries of this table or of the
// warehouses' tree. The characters at the start of a label feed the item code, so relabelling a
// category changes the codes of its items.
struct DemoCategory {
    int id;
    int parent;
    const char* label;
};

// Beside the warehouses' demo tree (101 1_原材料 / 111 01_钢材 ..., 102 2_成品 / 113 01_减速机 ...).
const DemoCategory Categories[] = {
    {114, 101, "03_标准件"},     {125, 114, "1_螺栓"},       {126, 114, "2_螺母"},
    {103, 0, "3_半成品"},        {115, 103, "01_轴类"},      {127, 115, "1_输入轴"},  {128, 115, "2_输出轴"},
    {116, 103, "02_箱体"},       {129, 116, "1_铸件箱体"},
    {104, 0, "4_外协件"},        {117, 104, "01_热处理"},    {130, 117, "1_调质件"},
    {118, 104, "02_表面处理"},   {131, 118, "1_镀锌件"},
    {119, 102, "02_齿轮箱"},     {132, 119, "1_齿轮箱总成"},
};

// type is a category id, from the table above or one of the warehouses' own 121 to 124. source
// decides most of the defaults set on insertion.
struct DemoItem {
    int type;
    const char* name;
    const char* spec;
    const char* mapNo; // empty for bought items
    const char* unit;
    const char* source;
};

// Order matters, since numbers are given out per category in this sequence. The third item of
// category 131, 镀锌压板, is the one the item inquiry demo looks up as 40210003, so a new item is
// better added after the existing ones of its category.
const DemoItem Items[] = {
    // Bought: raw materials and standard parts.
    {121, "圆钢", "40Cr φ50", "", "KG", "PO"},           {121, "圆钢", "45# φ80", "", "KG", "PO"},
    {121, "圆钢", "20CrMnTi φ45", "", "KG", "PO"},       {122, "钢板", "Q235 δ6", "", "KG", "PO"},
    {122, "钢板", "Q345 δ12", "", "KG", "PO"},           {122, "钢板", "65Mn δ3", "", "KG", "PO"},
    {123, "深沟球轴承", "6205-2RS", "", "PCS", "PO"},      {123, "深沟球轴承", "6306", "", "PCS", "PO"},
    {123, "深沟球轴承", "6312", "", "PCS", "PO"},          {125, "六角头螺栓", "M8×25 8.8级", "", "PCS", "PO"},
    {125, "六角头螺栓", "M10×40 8.8级", "", "PCS", "PO"},  {125, "六角头螺栓", "M12×50 10.9级", "", "PCS", "PO"},
    {125, "内六角螺钉", "M6×20 12.9级", "", "PCS", "PO"},  {126, "六角螺母", "M8 8级", "", "PCS", "PO"},
    {126, "六角螺母", "M10 8级", "", "PCS", "PO"},         {126, "六角螺母", "M12 10级", "", "PCS", "PO"},
    {126, "锁紧螺母", "M16 尼龙", "", "PCS", "PO"},       {126, "法兰螺母", "M10 带齿", "", "PCS", "PO"},
    {123, "圆锥滚子轴承", "30208", "", "PCS", "PO"},
    // Made: shafts, housings and assemblies.
    {127, "输入轴", "JSQ-300 φ40×260", "JSQ300-01-01", "PCS", "WIP"},
    {127, "输入轴", "JSQ-500 φ55×310", "JSQ500-01-01", "PCS", "WIP"},
    {127, "输入轴", "CLX-80 φ35×220", "CLX80-01-01", "PCS", "WIP"},
    {128, "输出轴", "JSQ-300 φ60×340", "JSQ300-01-02", "PCS", "WIP"},
    {128, "输出轴", "JSQ-500 φ80×400", "JSQ500-01-02", "PCS", "WIP"},
    {128, "输出轴", "CLX-80 φ50×280", "CLX80-01-02", "PCS", "WIP"},
    {128, "中间轴", "JSQ-500 φ65×360", "JSQ500-01-03", "PCS", "WIP"},
    {128, "中间轴", "CLX-120 φ55×300", "CLX120-01-03", "PCS", "WIP"},
    {129, "箱体", "JSQ-300 HT250", "JSQ300-02-01", "PCS", "WIP"},
    {129, "箱盖", "JSQ-300 HT250", "JSQ300-02-02", "PCS", "WIP"},
    {129, "箱体", "JSQ-500 HT250", "JSQ500-02-01", "PCS", "WIP"},
    {129, "箱盖", "JSQ-500 HT250", "JSQ500-02-02", "PCS", "WIP"},
    {129, "箱体", "CLX-80 HT200", "CLX80-02-01", "PCS", "WIP"},
    {124, "减速机总成", "JSQ-500", "JSQ500-00", "PCS", "WIP"},
    {124, "减速机总成", "JSQ-300B 立式", "JSQ300B-00", "PCS", "WIP"},
    {132, "齿轮箱总成", "CLX-80", "CLX80-00", "PCS", "WIP"},
    {132, "齿轮箱总成", "CLX-120", "CLX120-00", "PCS", "WIP"},
    {132, "齿轮箱总成", "CLX-120B 加长", "CLX120B-00", "PCS", "WIP"},
    // Subcontracted: heat and surface treatment.
    {130, "调质输入轴", "JSQ-300 HB220-250", "JSQ300-01-01T", "PCS", "SC"},
    {130, "调质输出轴", "JSQ-300 HB220-250", "JSQ300-01-02T", "PCS", "SC"},
    {130, "调质输入轴", "JSQ-500 HB240-270", "JSQ500-01-01T", "PCS", "SC"},
    {130, "调质输出轴", "JSQ-500 HB240-270", "JSQ500-01-02T", "PCS", "SC"},
    {130, "渗碳齿轮轴", "CLX-80 HRC58-62", "CLX80-01-01T", "PCS", "SC"},
    {130, "渗碳齿轮轴", "CLX-120 HRC58-62", "CLX120-01-01T", "PCS", "SC"},
    {131, "镀锌端盖", "JSQ-300 Zn8", "JSQ300-03-01Z", "PCS", "SC"},
    {131, "镀锌端盖", "JSQ-500 Zn8", "JSQ500-03-01Z", "PCS", "SC"},
    {131, "镀锌压板", "CLX-80 Zn12", "CLX80-03-02Z", "PCS", "SC"},
    {131, "发黑垫圈", "φ40×2 发黑", "CLX80-03-03F", "PCS", "SC"},
    {131, "镀铬轴套", "φ30×45 硬铬", "JSQ300-03-04C", "PCS", "SC"},
    {131, "喷塑罩壳", "JSQ-500 RAL5015", "JSQ500-03-05P", "PCS", "SC"},
    {130, "高频淬火轴", "CLX-120 HRC50-55", "CLX120-01-02T", "PCS", "SC"},
};

struct DemoOffcut {
    int id;
    const char* code;
    const char* name;
    const char* unit;
};

// The first entry is repeated as literals where made items are inserted (id 1, YL01, KG), so
// change both places together.
const DemoOffcut Offcuts[] = {{1, "YL01", "钢屑", "KG"}, {2, "YL02", "圆钢料头", "KG"}, {3, "YL03", "钢板边角料", "KG"}};

// The labels from the top down to a category.
QStringList LabelsOf(db::Connection& conn, int id)
{
    // Climbs from the category to the top, putting each label in front. For 131 it passes 118 and
    // 104 and returns 4_外协件, 02_表面处理, 1_镀锌件. The limit of 8 levels ends the climb even if parents
    // form a circle.
    QStringList labels;
    for (int depth = 0; id > 0 && depth < 8; ++depth) {
        db::Query q = conn.query(QStringLiteral("SELECT parentID, Label FROM inv_items_type_New WHERE id = ?"), {id});
        // An unknown id ends the climb with the labels gathered so far, possibly none.
        if (!q.next())
            break;
        labels.prepend(q.text(QStringLiteral("Label")));
        id = q.integer(QStringLiteral("parentID"));
    }
    return labels;
}

} // namespace

void AddDemoItems(db::Connection& conn)
{
    // The first category stands for the whole set: once it exists, neither the rule nor any items
    // are written again.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_type_New WHERE id = ?"), {Categories[0].id}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    // The demo's code rule: three labels of 1, 2 and 1 characters, four-digit numbers.
    conn.exec(QStringLiteral("UPDATE syscode_publish SET charField1 = 'C', float_value = 1 WHERE id = 103027"));
    // These rows store the rule in the database, while the rule object below holds the same 1, 2,
    // 1 and 4 for this run. Keep the two in step, or later items would be numbered differently
    // from the demo's.
    conn.exec(QStringLiteral("UPDATE syscode_publish SET float_value = 2 WHERE id = 103028"));
    conn.exec(QStringLiteral("UPDATE syscode_publish SET float_value = 1 WHERE id = 103029"));
    conn.exec(QStringLiteral("UPDATE syscode_publish SET float_value = 4 WHERE id = 103031"));
    basedata::TItemCodeRule rule;
    rule.threeLabels = true;
    rule.x = 1, rule.y = 2, rule.z = 1, rule.width = 4;

    // One stamp shared by the categories and items, for their creation and also the items' last
    // update.
    const QString created = DemoDays(conn).stamp(-45, 9);
    for (const DemoCategory& c : Categories)
        conn.exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label, CREATED_BY, CREATION_DATE) "
                                 "VALUES (?, ?, ?, 1, ?)"),
                  {c.id, c.parent, QString::fromUtf8(c.label), created});
    for (const DemoOffcut& o : Offcuts)
        conn.exec(QStringLiteral("INSERT INTO ReMainder (id, RemCode, RemName, RemUnit, curQty, Position) VALUES (?, ?, ?, ?, 0, ?)"),
                  {o.id, QString::fromLatin1(o.code), QString::fromUtf8(o.name), QString::fromUtf8(o.unit),
                   QStringLiteral("废料区")});

    // Numbering continues after the highest ID but not below 100. As the insert uses ++id, an
    // empty table starts at 101, which satisfies the ID > 100 test in DemoItemIds.
    qint64 id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_items")).toLongLong();
    id = qMax<qint64>(id, 100);
    for (const DemoItem& i : Items) {
        // The code is requested right before its row is inserted and on the same connection, so
        // that the numbering can take the earlier items of this transaction into account.
        // Collecting the codes ahead of the inserts would break that. If the labels give no
        // prefix, an empty one is used.
        const QString code = rule.NextCode(conn, rule.Prefix(LabelsOf(conn, i.type)).value_or(QString()));
        const QString name = QString::fromUtf8(i.name);
        const QString source = QString::fromLatin1(i.source);
        const bool made = source == QLatin1String("WIP");
        const bool bought = source == QLatin1String("PO");
        // KG counts as weight, any other unit as a number of pieces.
        const QString unitType = QString::fromUtf8(i.unit) == QLatin1String("KG") ? QStringLiteral("重量") : QStringLiteral("个数");
        // The values must follow the column order, with -1, 1 and 'II' fixed in the text. Lead
        // time is 7 for bought, 10 for made and 5 for subcontracted items. An empty map number is
        // stored as NULL, as are the offcut fields of items that are not made. The first Y or N
        // after the pinyin initials, the selling flag, depends on the category (124 or 132) and
        // not on the source.
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, PARENT, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, "
                                 "UNIT_OF_ISSUE_TYPE, ITEM_SOURCE_TYPE, type_ID, VenUnitChgeRate, FULL_LEAD_TIME, NamePy, "
                                 "SELL_ITEM_FLAG, ABC_CODE, KEYITEM, WareHouse_In_Check, CHECK_LEVEL, ItemWipType, "
                                 "RemainderCtrl, RemainderId, RemainderCode, RemainderUnit, CREATION_DATE, CREATED_BY, "
                                 "LAST_UPDATE_DATE, LAST_UPDATED_BY) "
                                 "VALUES (?, -1, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 'II', ?, ?, ?, ?, ?, "
                                 "?, 1, ?, 1)"),
                  {++id, code, name, QString::fromUtf8(i.spec), *i.mapNo ? QVariant(QString::fromLatin1(i.mapNo)) : QVariant(),
                   QString::fromUtf8(i.unit), unitType, source, i.type, bought ? 7 : made ? 10 : 5,
                   PinyinInitials(name).left(30), i.type == 124 || i.type == 132 ? QStringLiteral("Y") : QStringLiteral("N"),
                   bought ? QStringLiteral("C") : QStringLiteral("B"), made ? QStringLiteral("Y") : QStringLiteral("N"),
                   bought ? QStringLiteral("N") : QStringLiteral("Y"), made ? QVariant(QStringLiteral("D")) : QVariant(),
                   made ? QStringLiteral("Y") : QStringLiteral("N"), made ? QVariant(1) : QVariant(),
                   made ? QVariant(QStringLiteral("YL01")) : QVariant(), made ? QVariant(QStringLiteral("KG")) : QVariant(),
                   created, created});
    }
    tx.commit();
}

// Returns the item IDs ordered by code, not in the order of insertion. The categories 121 to 124
// are shared with the warehouses' items, so the ID > 100 condition is what keeps the low-numbered
// ones out.
QList<qint64> DemoItemIds(db::Connection& conn)
{
    QList<qint64> ids;
    QVariantList types;
    QStringList marks;
    // One placeholder is added per bound id, so the IN list fits the table when categories are
    // added. The ids themselves are bound and only question marks are put into the SQL text.
    for (const DemoCategory& c : Categories) {
        types << c.id;
        marks << QStringLiteral("?");
    }
    // The made ones filed in the warehouses' categories too (124 减速机总成, 121 ... by source).
    db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE ID > 100 AND (type_ID IN (%1) OR type_ID IN "
                                            "(121, 122, 123, 124)) ORDER BY CODE")
                                 .arg(marks.join(QLatin1Char(','))),
                             types);
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

} // namespace tarn
