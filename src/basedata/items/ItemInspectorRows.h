// The inspector rows of an item (a row of inv_items), defined once for the item master and the
// item maintenance form: the editor of each column and its choices are the item's and the same
// on both forms; each form lists the columns it shows, in its order, with its own captions.
//
//   inspBase->setRows(ItemRows({{"NAME", "项目名称", true}, {"UNIT_OF_ISSUE", "计量单位"},
//                               {"ItemWipType", "制造加工类别", false, "离散加工|流水线加工"}}));
#pragma once
#include "platform/ui/RowInspector.h"
#include <QList>
#include <initializer_list>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

// A row as a form shows it: the column, the form's caption, read-only on this form, and for a
// column of choices the texts shown for its stored values ('|'-separated, in the values'
// order) where the form words them its own way.
struct ItemRowCaption {
    const char* field;
    const char* caption;
    bool readOnly = false;
    const char* choiceTexts = nullptr;
};

// The rows of these columns, in this order, each with the item's editor for the column: a pick
// list for units and accounts, the stored values of a column of choices, a whole number for
// lead times and days, a date for the last plan date, else a text (held to the
// column's size and kind by the inspector's limitTo).
QList<ui::InspectorRow> ItemRows(std::initializer_list<ItemRowCaption> rows);

// The run of rows both stock pages show alike: "周期（天）", the shelf life under the form's
// caption (the item master's "保质期", the maintenance's "保值期"), "助记码", the material rows
// "材料品种" to "材料类别", and "ABC码" to "存储期天数".
QList<ui::InspectorRow> ItemStockRunRows(const char* shelfLifeCaption);

// The hints of the inspection and stock fields (sections frmtv_ItemBase and frmtv_ItemInv)
// on whichever of the inspectors shows each field.
void SetItemFieldHints(TdmUpdata& dm, const QList<ui::RowInspector*>& inspectors);

} // namespace tarn::basedata
