// The values of the detail's statement: the key for every '?', or what the form gives for it.
#include "platform/ui/ListForm.h"

namespace tarn::ui {

void ListForm::setDetailValues(DetailValues values)
{
    detailValues_ = std::move(values);
}

QVariantList ListForm::detailValuesOf(const QVariant& key) const
{
    if (detailValues_)
        return detailValues_(key);
    // Every '?' of the statement stands for the key (a line query with grouped sub-queries).
    return QVariantList(detailSelect_.count(QLatin1Char('?')), key);
}

} // namespace tarn::ui
