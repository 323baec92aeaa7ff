/*
 * Builds the captioned rows under which the item searches show the columns of a found item. Both
 * entry points take the same zero-based page number: one picks the builder whose rows make up the
 * page, the other gives the page's title. The builders pass their pairs of column and caption
 * through one helper, which makes the rows read-only, and the order of the pairs is the order of
 * the rows. Nothing but the fixed titles is kept between calls.
 */
#include "basedata/items/ItemAttributePages.h"

namespace tarn::basedata {

namespace {

using ui::InspectorRow;

// The column name is plain ASCII, but the caption is Chinese and has to be read as UTF-8; read as
// Latin-1, each of its bytes would become a character of its own.
InspectorRow FoundItemField(const char* field, const char* caption)
{
    return InspectorRow::text(QString::fromLatin1(field), QString::fromUtf8(caption), true);
}

QList<InspectorRow> FoundItemBasicRows()
{
    return {FoundItemField("CODE", "项目编码"), FoundItemField("NAME", "项目名称"), FoundItemField("NAME_Eng", "英文名称"),
            FoundItemField("NamePy", "名称助记符"), FoundItemField("DESCRIPTION", "描述"), FoundItemField("DESCRIPTION_Eng", "英文描述"),
            FoundItemField("SPECIFICATION", "规格"), FoundItemField("MAP_NO", "图号"), FoundItemField("UNIT_OF_ISSUE", "单位"),
            FoundItemField("UNIT_OF_WAREHOUSE", "库存单位"), FoundItemField("UNIT_WEIGHT", "单位重量"), FoundItemField("WEIGHT_UOM_CODE", "重量单位"),
            FoundItemField("UNIT_VOLUME", "单位体积"), FoundItemField("VOLUME_UOM_CODE", "体积单位"), FoundItemField("ITEM_VERTION", "版本"),
            FoundItemField("ENGINEERING_ECN_CODE", "工程变更"), FoundItemField("ENG_ITEM_FLAG", "工程物料"), FoundItemField("SELL_ITEM_FLAG", "销售物料"),
            FoundItemField("KEYITEM", "关键物料"), FoundItemField("WareHouse_In_Check", "入库检验"), FoundItemField("CHECK_LEVEL", "检验水平"),
            FoundItemField("cur_Stage", "检验状态"), FoundItemField("CheckWIP_FIRST", "首件检验"), FoundItemField("CheckTech_NEED", "工序检验"),
            FoundItemField("COMMENTS", "备注")};
}

QList<InspectorRow> FoundItemStockRows()
{
    return {FoundItemField("ITEM_SOURCE_TYPE", "物料类别"), FoundItemField("ITEM_ZhouQi", "周期"), FoundItemField("ITEM_BaoZhiQi", "保质期"),
            FoundItemField("SHELF_LIFE_DAYS", "保质天数"), FoundItemField("SOURCE_CLPZ", "材料品种"), FoundItemField("SOURCE_CLGG", "材料规格"),
            FoundItemField("SOURCE_CLLendth", "长"), FoundItemField("SOURCE_CLWidth", "宽"), FoundItemField("SOURCE_CLThick", "厚"),
            FoundItemField("SOURCE_CLProportion", "比重"), FoundItemField("SOURCE_CLType", "材料类型"), FoundItemField("ABC_CODE", "ABC分类"),
            FoundItemField("ITEM_WAREHOUSE_TYPE", "存货类别"), FoundItemField("MRP_MAX_STOCK_NUM", "最大库存"),
            FoundItemField("MRP_MIN_STOCK_NUM", "安全库存"), FoundItemField("INV_PRICE", "存货价值"), FoundItemField("STOCK_NUM_TOLERANCE", "容差"),
            FoundItemField("START_AUTO_LOT_NUMBER", "批号起始"), FoundItemField("CONSUME_ITEM_FLAG", "消耗品"),
            FoundItemField("Ven_Item_Pay_Unit", "采购计价单位"), FoundItemField("VenUnitChgeRate", "换算率"), FoundItemField("STATUS_CODE", "使用状态"),
            FoundItemField("HaveRefValue", "可变参数")};
}

QList<InspectorRow> FoundItemPlanRows()
{
    return {FoundItemField("PREPROCESSING_LEAD_TIME", "前处理提前期"), FoundItemField("POSTPROCESSING_LEAD_TIME", "后处理提前期"),
            FoundItemField("FULL_LEAD_TIME", "全部提前期"), FoundItemField("FIXED_LEAD_TIME", "固定提前期"),
            FoundItemField("VARIABLE_LEAD_TIME", "变动提前期"), FoundItemField("ItemWipType", "制造类型"), FoundItemField("SAFETY_TIME", "安全时间"),
            FoundItemField("BOM_ID", "标准BOM"), FoundItemField("FI_KMCODE", "科目代码"), FoundItemField("FI_KMNAME", "科目名称"),
            FoundItemField("WIP_MIN_OUT_NUM", "车间最小发料量"), FoundItemField("PLAN_FACTOR_OM", "订单计划百分比"), FoundItemField("ID", "ID")};
}

} // namespace

QList<ui::InspectorRow> ItemAttributeRows(int page)
{
    switch (page) {
    case 0: return FoundItemBasicRows();
    case 1: return FoundItemStockRows();
    case 2: return FoundItemPlanRows();
    // A page outside 0 to 2 has no rows, just as its title is empty.
    default: return {};
    }
}

QString ItemAttributePageTitle(int page)
{
    // The titles stand in the order of the cases in ItemAttributeRows. The range test comes before
    // the array is read: page 2 gives the third title, 3 or -1 an empty text. A further page needs
    // a title here, a case there and a higher ItemAttributePageCount together, since a higher
    // count alone would let the index run past the array.
    static const char* const titles[] = {"基本信息", "库存属性", "计划属性"};
    return page >= 0 && page < ItemAttributePageCount ? QString::fromUtf8(titles[page]) : QString();
}

} // namespace tarn::basedata
