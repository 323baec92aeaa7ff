#include "production/issue/WipAllotments.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include <QStringList>
#include <QVariantList>
#include <set>

namespace tarn::production {

bool WipAllotments::Write(db::Connection& conn, std::pair<int, int>* missing) const
{
    // In slices within every database's limit of bound values.
    constexpr int Slice = 300;
    qsizetype rows = 0;
    QVariantList values;
    std::set<std::pair<int, int>> reached;
    // The order's own lines are those an issue document is built from: every kind but a
    // subcontract list (-9), so a repair order's one line (-3, the repaired item) takes its
    // issue as a BOM line does. The COALESCE keeps dept_id out of the index probe: each row is
    // found by order and item, not among all the order's lines.
    auto flush = [&] {
        if (rows == 0)
            return;
        db::Query q = conn.query(QStringLiteral("WITH v(wip, item, q) AS (VALUES %1) UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = "
                                                "COALESCE(QTY_ALLOTED, 0) + v.q FROM v WHERE WIP_SubItems_ALL.WIP_ID = v.wip AND "
                                                "WIP_SubItems_ALL.INV_ITEM_ID = v.item AND "
                                                "COALESCE(WIP_SubItems_ALL.dept_id, 0) <> -9 "
                                                "RETURNING WIP_SubItems_ALL.WIP_ID, WIP_SubItems_ALL.INV_ITEM_ID")
                                     .arg(db::TypedValues({QStringLiteral("INTEGER"), QStringLiteral("INTEGER"),
                                                           QStringLiteral("DOUBLE PRECISION")},
                                                          rows)),
                                 values);
        while (q.next())
            reached.insert({q.value(0).toInt(), q.value(1).toInt()});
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
    // What an order is issued and no line of it took (the line deleted since the document was
    // made) is recorded nowhere: the caller rolls the posting back. A department's material
    // handed back to the order it came from moves nothing when that order's line is gone.
    for (const auto& [key, quantity] : sums_)
        if (quantity > 0 && !reached.count(key)) {
            if (missing)
                *missing = key;
            return false;
        }
    return true;
}

} // namespace tarn::production
