// Flag columns whose box stores values of the column's own ('NEW' ticked, 'OM_PLAN' not)
// rather than 'Y' / 'N'.
#include "platform/ui/DataSetModel.h"

namespace tarn::ui {

GridColumn GridColumn::tick(const QString& field, const QString& caption, const QString& ticked,
                            const QString& unticked, bool editable)
{
    GridColumn c = flag(field, caption, editable);
    c.checked = ticked;
    c.unchecked = unticked;
    return c;
}

bool GridColumn::isTicked(const QVariant& value) const
{
    return !value.isNull() && value.toString().trimmed().compare(checked.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace tarn::ui
