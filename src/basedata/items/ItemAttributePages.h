// The read-only pages of an item's attributes that the item searches show beside the rows they
// find (basic data, stock and planning attributes): the rows of each page, columns of inv_items.
#pragma once
#include "platform/ui/RowInspector.h"

namespace tarn::basedata {

inline constexpr int ItemAttributePageCount = 3;
// The rows of a page (0 basic, 1 stock, 2 planning), read-only.
QList<ui::InspectorRow> ItemAttributeRows(int page);
// "基本信息", "库存属性", "计划属性".
QString ItemAttributePageTitle(int page);

} // namespace tarn::basedata
