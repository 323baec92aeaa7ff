/*
 * Reads one configuration row and shapes a grid's reference columns by it: the row's number
 * decides how many fields stay, its texts become their titles. ApplyRefValueSetUp runs that read
 * over a plain column list and removes every reference column when the read fails.
 * RefValueColumnsInUse begins with a column for each field and lets the same path trim and title
 * them.
 */
#include "shared/RefValueColumns.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/RefValueColumnList.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn {

void ApplyRefValueLayout(RefValueGrid& grid, int layout, const QStringList& titles)
{
    const auto& fields = RefValueFields();
    if (layout < 0 || layout > int(fields.size()))
        return;
    // Layout 2 removes fields[2] to fields[5] and titles fields[0] and fields[1]; layout 0 removes
    // all six, which is also what a missing row gives.
    for (int i = layout; i < int(fields.size()); ++i)
        grid.removeColumn(fields[i]);
    for (int i = 0; i < layout; ++i) {
        if (!grid.hasField(fields[i]))
            throw db::DbError(QStringLiteral("field not found: %1").arg(fields[i]));
        grid.setTitle(fields[i], titles.value(i));
    }
}

void TdmUpdata::SetupRefValueColumns(RefValueGrid& grid)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT * FROM syscode_publish WHERE id = ?"), {511001});
    int layout = 0;
    QStringList titles;
    if (q.next()) {
        // The layout is a whole number: 2.6 is read as 3.
        const double n = q.number(QStringLiteral("float_value"));
        // The range is tested before the conversion, because turning a double beyond int's range
        // into an int is undefined. The -1 makes ApplyRefValueLayout return without touching the
        // grid.
        layout = std::isfinite(n) && std::abs(n) < 1e6 ? int(std::nearbyint(n)) : -1;
        for (int i = 1; i <= 6; ++i)
            titles << q.text(QStringLiteral("charField%1").arg(i));
    }
    ApplyRefValueLayout(grid, layout, titles);
}

bool ApplyRefValueSetUp(TdmUpdata& dm, QList<ui::GridColumn>& columns, const RefValueGuard& guarded)
{
    RefValueColumnList grid(columns);
    const auto read = [&] { dm.SetupRefValueColumns(grid); };
    bool done = false;
    if (guarded) {
        done = guarded(read);
    } else {
        try {
            read();
            done = true;
        } catch (const db::DbError& e) {
            dm.Op().showError(e.message());
        }
    }
    if (!done)
        DropRefValueColumns(columns);
    return done;
}

QList<ui::GridColumn> RefValueColumnsInUse(TdmUpdata& dm, bool editable, const RefValueGuard& guarded)
{
    QList<ui::GridColumn> columns;
    for (const QString& field : RefValueFields())
        columns << ui::GridColumn::number(field, field, editable);
    ApplyRefValueSetUp(dm, columns, guarded);
    return columns;
}

} // namespace tarn
