#include "sales/review/RefValueGridColumns.h"
#include "platform/db/DbError.h"
#include "shared/RefValueColumns.h"
#include "shared/TdmUpdata.h"
#include <QDebug>

namespace tarn::sales {

namespace {

// The set-up applied to a list of grid columns before the grid is built.
class RefValueColumnList : public RefValueGrid {
public:
    explicit RefValueColumnList(QList<ui::GridColumn>& columns) : columns_(columns) {}
    void removeColumn(const QString& field) override
    {
        columns_.removeIf([&](const ui::GridColumn& c) { return c.field.compare(field, Qt::CaseInsensitive) == 0; });
    }
    void setTitle(const QString& field, const QString& title) override
    {
        for (ui::GridColumn& c : columns_)
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                c.caption = title;
    }
    bool hasField(const QString& field) const override
    {
        return std::any_of(columns_.begin(), columns_.end(), [&](const ui::GridColumn& c) {
            return c.field.compare(field, Qt::CaseInsensitive) == 0;
        });
    }

private:
    QList<ui::GridColumn>& columns_;
};

} // namespace

QList<ui::GridColumn> WithRefValueTitles(TdmUpdata& dm, QList<ui::GridColumn> columns)
{
    RefValueColumnList grid(columns);
    try {
        dm.SetupRefValueColumns(grid);
    } catch (const db::DbError& e) {
        qWarning() << "reference-value titles:" << e.message();
    }
    return columns;
}

QList<ui::GridColumn> RefValueGridColumns(bool editable)
{
    QList<ui::GridColumn> columns;
    for (const QString& field : RefValueFields())
        columns << ui::GridColumn::number(field, field, editable);
    return columns;
}

} // namespace tarn::sales
