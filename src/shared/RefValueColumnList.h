// The reference values' set-up (TdmUpdata::SetupRefValueColumns) applied to a list of grid
// columns before the grid is built: unused reference columns taken out, the others titled.
#pragma once
#include "platform/ui/DataSetModel.h"
#include "shared/RefValueColumns.h"
#include <algorithm>

namespace tarn {

class RefValueColumnList final : public RefValueGrid {
public:
    explicit RefValueColumnList(QList<ui::GridColumn>& columns) : columns_(columns) {}
    void removeColumn(const QString& field) override
    {
        columns_.removeIf([&](const ui::GridColumn& c) { return same(c, field); });
    }
    void setTitle(const QString& field, const QString& title) override
    {
        for (ui::GridColumn& c : columns_)
            if (same(c, field))
                c.caption = title;
    }
    bool hasField(const QString& field) const override
    {
        return std::any_of(columns_.begin(), columns_.end(), [&](const ui::GridColumn& c) { return same(c, field); });
    }

private:
    static bool same(const ui::GridColumn& c, const QString& field)
    {
        return c.field.compare(field, Qt::CaseInsensitive) == 0;
    }
    QList<ui::GridColumn>& columns_;
};

// The columns without their reference values: when row 511001 cannot be read, none is shown
// rather than all of them under their field names.
inline void DropRefValueColumns(QList<ui::GridColumn>& columns)
{
    for (const QString& field : RefValueFields())
        RefValueColumnList(columns).removeColumn(field);
}

} // namespace tarn
