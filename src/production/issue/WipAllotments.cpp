#include "production/issue/WipAllotments.h"
#include "platform/db/Connection.h"
#include <QStringList>
#include <QVariantList>

namespace tarn::production {

void WipAllotments::Write(db::Connection& conn) const
{
    // In slices within every database's limit of bound values.
    constexpr int Slice = 300;
    QStringList rows;
    QVariantList values;
    auto flush = [&] {
        if (rows.isEmpty())
            return;
        conn.exec(QStringLiteral("WITH v(wip, item, q) AS (VALUES %1) UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = "
                                 "COALESCE(QTY_ALLOTED, 0) + v.q FROM v WHERE WIP_SubItems_ALL.WIP_ID = v.wip AND "
                                 "WIP_SubItems_ALL.INV_ITEM_ID = v.item AND WIP_SubItems_ALL.dept_id >= 0")
                      .arg(rows.join(QLatin1Char(','))),
                  values);
        rows.clear();
        values.clear();
    };
    for (const auto& [key, quantity] : sums_) {
        rows << QStringLiteral("(CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS DOUBLE PRECISION))");
        values << key.first << key.second << quantity;
        if (rows.size() == Slice)
            flush();
    }
    flush();
}

} // namespace tarn::production
