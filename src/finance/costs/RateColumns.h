// The rate grids' columns shared by the vendor and process rate forms: each element as its
// rate ("费率") and its type ("费用类型") chosen from the form's list.
#pragma once
#include "finance/costs/CostRates.h"
#include "platform/ui/DataSetModel.h"

class QHBoxLayout;
class QToolButton;
namespace tarn::ui {
class ListForm;
}

namespace tarn::finance {

QList<ui::GridColumn> RateColumns(const QList<CostRates::Element>& elements,
                                  const QList<QPair<QString, QString>>& types);
QList<QPair<QString, QString>> VendorRateTypes();  // F, Q, M
QList<QPair<QString, QString>> ProcessRateTypes(); // F, Q, T
// A button of a rate page, at the end of its button row.
QToolButton* RateButton(QHBoxLayout* row, const QString& name, const QString& text);
// Lists the rows of `columns` of `table` whose CODE contains `code` (all when blank), numbered
// by code: the number (RN) is the list's key.
void ListByCode(ui::ListForm& list, const QString& table, const QString& columns, const QString& code);

} // namespace tarn::finance
