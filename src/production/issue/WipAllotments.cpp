#include "production/issue/WipAllotments.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include <QStringList>
#include <QVariantList>

namespace tarn::production {

void WipAllotments::Write(db::Connection& conn) const
{
    // In slices within every database's limit of bound values.
    constexpr int Slice = 300;
    qsizetype rows = 0;
    QVariantList values;
    // The unary + keeps dept_id out of the index probe: each row is found by order and item,
    // not among all the order's lines.
    auto flush = [&] {
        if (rows == 0)
            return;
        conn.exec(QStringLiteral("WITH v(wip, item, q) AS (VALUES %1) UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = "
                                 "COALESCE(QTY_ALLOTED, 0) + v.q FROM v WHERE WIP_SubItems_ALL.WIP_ID = v.wip AND "
                                 "WIP_SubItems_ALL.INV_ITEM_ID = v.item AND +WIP_SubItems_ALL.dept_id >= 0")
                      .arg(db::TypedValues({QStringLiteral("INTEGER"), QStringLiteral("INTEGER"),
                                            QStringLiteral("DOUBLE PRECISION")},
                                           rows)),
                  values);
        rows = 0;
        values.clear();
    };
    for (const auto& [key, quantity] : sums_) {
        ++rows;
        values << key.first << key.second << quantity;
        if (rows == Slice)
            flush();
    }
    flush();
}

} // namespace tarn::production
