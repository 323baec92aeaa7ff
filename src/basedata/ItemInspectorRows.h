// What the inspectors of an item row show alike on the item master and the item maintenance
// form: the material rows of the stock page and the field hints of the message file.
#pragma once
#include "platform/ui/RowInspector.h"
#include <QList>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

// "材料品种" to "材料类别" (SOURCE_CLPZ ... SOURCE_CLType), in the order of the pages.
QList<ui::InspectorRow> ItemMaterialRows();

// The hints of the inspection and stock fields (sections frmtv_ItemBase and frmtv_ItemInv)
// on whichever of the inspectors shows each field.
void SetItemFieldHints(TdmUpdata& dm, const QList<ui::RowInspector*>& inspectors);

} // namespace tarn::basedata
