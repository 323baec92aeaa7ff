// What the order lists of the customs forms share: the export orders of a customs state with
// their filter, columns and query.
#pragma once
#include <QString>

namespace tarn::ui { class ListForm; }

namespace tarn::customs {

// Sales orders whose cstState is `state` ('0' waiting for registration, '1' registered).
void ListExportOrders(ui::ListForm& list, const QString& state);

} // namespace tarn::customs
