// What the inspectors of an item row show alike on the item master and the item maintenance
// form: the material rows of the stock page and the field hints of the message file.
#pragma once
#include "platform/ui/RowInspector.h"
#include <QList>
#include <QPair>
#include <QStringList>
#include <initializer_list>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

// The choices of a column whose stored values are shown as they are.
QList<QPair<QString, QString>> ItemChoices(std::initializer_list<const char*> values);
QList<QPair<QString, QString>> ItemChoices(const QStringList& values);
// "Y" shown "Yes", "N" shown "No".
QList<QPair<QString, QString>> ItemYesNo();

// "材料品种" to "材料类别" (SOURCE_CLPZ ... SOURCE_CLType), in the order of the pages.
QList<ui::InspectorRow> ItemMaterialRows();

// The hints of the inspection and stock fields (sections frmtv_ItemBase and frmtv_ItemInv)
// on whichever of the inspectors shows each field.
void SetItemFieldHints(TdmUpdata& dm, const QList<ui::RowInspector*>& inspectors);

} // namespace tarn::basedata
