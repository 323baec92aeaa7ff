// The columns of a workshop material-return request as the production lists and the
// warehouse receipt show it: the header, its item row (the work order) and the detail rows
// (the component balances and how they are accounted for).
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QList>

namespace tarn {

// Each entry pairs a field name of the dataset with the heading shown for it. A field renamed in
// the query has to be renamed here too, while a heading can change alone.
inline QList<ui::GridColumn> ReturnHeaderColumns()
{
    using ui::GridColumn;
    // The applicant (ASKED_byName) and the person who entered the request (CREATED_byName) are
    // separate columns, since they may differ. The approval steps appear as names, in the order 1,
    // 2, 3.
    return {GridColumn::text(QStringLiteral("DOC_CODE"), QStringLiteral("退库单号")),
            GridColumn::text(QStringLiteral("ASKED_byName"), QStringLiteral("申请人")),
            GridColumn::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核")),
            GridColumn::text(QStringLiteral("APPROVE2NAME"), QStringLiteral("物控")),
            GridColumn::text(QStringLiteral("APPROVE3NAME"), QStringLiteral("批准")),
            GridColumn::text(QStringLiteral("OPERATORNAME"), QStringLiteral("仓管员")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("申请时间")),
            GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("建立人")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("退库说明"))};
}

// Describes the work order row between the header and the component rows, and takes no editable
// flag, unlike the detail columns.
inline QList<ui::GridColumn> ReturnItemColumns()
{
    using ui::GridColumn;
    // Three quantities stand side by side and are told apart by their headings: QTY_BACK_ASK is
    // the plan, QTY_SCRAP_ACT the received and QTY_BACK_ACT the actually accepted quantity.
    return {GridColumn::text(QStringLiteral("WIP_code"), QStringLiteral("任务令号")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::number(QStringLiteral("QTY_BACK_ASK"), QStringLiteral("计划")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("QTY_SCRAP_ACT"), QStringLiteral("接收")),
            GridColumn::number(QStringLiteral("QTY_BACK_ACT"), QStringLiteral("实际接受")),
            GridColumn::text(QStringLiteral("dept_name"), QStringLiteral("发料部门"))};
}

// `editable`: the typed quantities and the remark (the request's own dialog).
inline QList<ui::GridColumn> ReturnDetailColumns(bool editable)
{
    using ui::GridColumn;
    // The flag reaches four columns: excess use, the two scrap quantities (QTY_SCRAP for work,
    // QTY_SOURCE for material) and the remark. QTY_NEED and QTY_BACK are passed without it even
    // when `editable` is true, so a new typed column must be given the flag explicitly.
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("QTY_NEED"), QStringLiteral("额定余料")),
            GridColumn::number(QStringLiteral("QTY_USED_IN_WIP"), QStringLiteral("超额使用"), editable),
            GridColumn::number(QStringLiteral("QTY_SCRAP"), QStringLiteral("工废"), editable),
            GridColumn::number(QStringLiteral("QTY_SOURCE"), QStringLiteral("料废"), editable),
            GridColumn::number(QStringLiteral("QTY_BACK"), QStringLiteral("退库数量")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), editable)};
}

} // namespace tarn
