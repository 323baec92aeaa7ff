/*
 * Fills the units of measure and the standard code lists from two constant tables. Each table has
 * its own guard: the unit types are added as one block when no type exists at all, the code lists
 * one by one where a list is still empty. Both parts share one transaction, committed at the end.
 */
#include "DemoUnits.h"
#include "DemoDay.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

struct DemoUnit {
    const char* name;
    // How many base units one of this unit holds, written to CHANGE_NUM: 打 is 12 PCS, G is 0.001
    // KG. The base unit itself has 1.
    double quantity;
    const char* description;
};

struct DemoUnitType {
    int id;
    const char* name;
    const char* comment;
    std::initializer_list<DemoUnit> units;
};

// PCS is the base unit of the pieces: the unit conversion of the items reads it by name.
const DemoUnitType UnitTypes[] = {
    {1, "个数", "按件计数", {{"PCS", 1, "件"}, {"打", 12, "12件"}, {"箱", 50, "每箱50件"}}},
    {2, "重量", "质量", {{"KG", 1, "千克"}, {"G", 0.001, "克"}, {"T", 1000, "吨"}}},
    {3, "长度", "长度", {{"M", 1, "米"}, {"CM", 0.01, "厘米"}, {"MM", 0.001, "毫米"}}},
};

struct UnitItem {
    const char* code;
    const char* text;
};

struct DemoCodeList {
    // The id of the list's row in DMLB; its items carry it in DMXM as Main_id.
    int category;
    std::initializer_list<UnitItem> items;
};

const DemoCodeList CodeLists[] = {
    {26, {{"01", "汽车运输"}, {"02", "铁路运输"}, {"03", "海运"}, {"04", "空运"}, {"05", "快递"}}},
    {38, {{"01", "盘盈入库单"}, {"02", "样品入库单"}, {"03", "退料入库单"}}},
    {40, {{"01", "盘亏出库单"}, {"02", "样品出库单"}, {"03", "报废出库单"}}},
    {42, {{"01", "深圳"}, {"02", "上海"}, {"03", "苏州"}, {"04", "天津"}, {"05", "佛山"}}},
    {44, {{"01", "电话"}, {"02", "传真"}, {"03", "电子邮件"}, {"04", "即时通讯"}}},
    {46, {{"01", "总经理"}, {"02", "采购经理"}, {"03", "销售代表"}, {"04", "工程师"}, {"05", "质量主管"}}},
    {50, {{"01", "划伤"}, {"02", "尺寸超差"}, {"03", "毛刺"}, {"04", "锈蚀"}}},
    {52, {{"01", "来料不良"}, {"02", "加工不良"}, {"03", "装配不良"}}},
    {54, {{"01", "返工"}, {"02", "让步接收"}, {"03", "退货"}, {"04", "报废"}}},
};

} // namespace

void AddDemoUnitsAndCodes(db::Connection& conn)
{
    const QString created = DemoDays(conn).stamp(-10, 9);
    db::Transaction tx(conn);
    // A single existing type, whatever its id, skips all three types together with their units and
    // the key row.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_TYPE")).toInt() == 0) {
        for (const DemoUnitType& type : UnitTypes) {
            conn.exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME, COMMENT, CREATION_DATE, CREATED_BY) "
                                     "VALUES (?, ?, ?, ?, 1)"),
                      {type.id, QString::fromUtf8(type.name), QString::fromUtf8(type.comment), created});
            for (const DemoUnit& unit : type.units)
                conn.exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM, DESCRIPTION, "
                                         "CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                          {type.id, QString::fromUtf8(type.name), QString::fromUtf8(unit.name), unit.quantity,
                           QString::fromUtf8(unit.description), created});
        }
        // Keys taken as GetNextID would have taken them.
        conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT 'BAS_UNIT_TYPE', MAX(ID) "
                                 "FROM BAS_UNIT_TYPE"));
    }
    for (const DemoCodeList& list : CodeLists) {
        // Checked per list, so one item already there keeps the whole list as it is while the
        // other lists are still filled.
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM DMXM WHERE Main_id = ?"), {list.category}).toInt() > 0)
            continue;
        // Dmlb is copied from the list's DMLB row. Where DMLB has no row of that id the SELECT
        // yields nothing, and the item is left out without an error.
        for (const UnitItem& item : list.items)
            conn.exec(QStringLiteral("INSERT INTO DMXM (Main_id, Dmlb, Xmbh, Xmnr) "
                                     "SELECT id, Dmlb, ?, ? FROM DMLB WHERE id = ?"),
                      {QString::fromUtf8(item.code), QString::fromUtf8(item.text), list.category});
    }
    tx.commit();
}

} // namespace tarn
