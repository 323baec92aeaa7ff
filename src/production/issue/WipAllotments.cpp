#include "production/issue/WipAllotments.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shared/SubItemKinds.h"
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <set>
#include <vector>

namespace tarn::production {

namespace {

struct AllotRow {
    int id = 0;
    double need = 0;  // NEED_QTY: what the allocation counts the line to hold
    double extra = 0; // Qty_add: extra material approved on it
    double got = 0;   // QTY_ALLOTED
    double add = 0;   // what this posting records on it
};

// Spreads one order's issue of one item over its lines of that item, so that each line shows
// what left stock once: open lines first, in order, filled up to their need (as the allocation
// counts it), then up to their need with extra material, the last taking any excess; a document
// that issued each line what it showed closes them all. A hand-back (below 0) empties them from
// the last, the first taking what is left.
void SpreadAllotment(std::vector<AllotRow>& rows, double quantity)
{
    if (rows.empty())
        return;
    double rest = quantity;
    if (rest > 0) {
        for (const bool withExtra : {false, true})
            for (AllotRow& row : rows) {
                const double room = row.need + (withExtra ? row.extra : 0.0) - row.got - row.add;
                const double take = std::min(rest, std::max(0.0, room));
                row.add += take;
                rest -= take;
            }
        rows.back().add += rest;
    } else {
        for (size_t i = rows.size(); i-- > 1 && rest < -1e-9;) {
            const double back = std::min(-rest, std::max(0.0, rows[i].got));
            rows[i].add = -back;
            rest += back;
        }
        rows.front().add += rest;
    }
}

} // namespace

bool WipAllotments::Write(db::Connection& conn, std::pair<int, int>* missing) const
{
    // In slices within every database's limit of bound values.
    constexpr int Slice = 300;
    std::set<std::pair<int, int>> reached;
    // The order's own lines are those an issue document is built from: every kind but a
    // subcontract list (-9), so a repair order's one line (-3, the repaired item) takes its
    // issue as a BOM line does. The lines are read under their locks, then each written once.
    std::vector<std::pair<std::pair<int, int>, double>> all(sums_.begin(), sums_.end());
    for (size_t first = 0; first < all.size(); first += Slice) {
        const size_t end = std::min(all.size(), first + Slice);
        QVariantList keys;
        QStringList pairs;
        for (size_t k = first; k < end; ++k) {
            keys << all[k].first.first << all[k].first.second;
            pairs << QStringLiteral("(?, ?)");
        }
        std::map<std::pair<int, int>, std::vector<AllotRow>> byKey;
        {
            db::Query q = conn.query(QString(QStringLiteral("SELECT id, WIP_ID, INV_ITEM_ID, COALESCE(NEED_QTY, 0) AS need, "
                                                     "COALESCE(Qty_add, 0) AS extra, COALESCE(QTY_ALLOTED, 0) AS got FROM WIP_SubItems_ALL WHERE ")
                                      + WipComponentRows()
                                      + QStringLiteral(" AND (WIP_ID, INV_ITEM_ID) IN (%1) "
                                                       "ORDER BY WIP_ID, INV_ITEM_ID, "
                                                       "CASE WHEN COALESCE(CLOSEFLAG, 'N') = 'Y' THEN 1 ELSE 0 END, id"))
                                         .arg(pairs.join(QStringLiteral(", ")))
                                         + conn.dialect().forUpdate(),
                                     keys);
            while (q.next())
                byKey[{q.integer(QStringLiteral("WIP_ID")), q.integer(QStringLiteral("INV_ITEM_ID"))}].push_back(
                    {q.integer(QStringLiteral("id")), q.number(QStringLiteral("need")), q.number(QStringLiteral("extra")),
                     q.number(QStringLiteral("got")), 0});
        }
        QVariantList values;
        qsizetype rows = 0;
        auto flush = [&] {
            if (rows == 0)
                return;
            conn.exec(QStringLiteral("WITH v(id, q) AS (VALUES %1) UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = "
                                     "COALESCE(QTY_ALLOTED, 0) + v.q FROM v WHERE WIP_SubItems_ALL.id = v.id")
                          .arg(db::TypedValues({QStringLiteral("INTEGER"), QStringLiteral("DOUBLE PRECISION")}, rows)),
                      values);
            rows = 0;
            values.clear();
        };
        for (size_t k = first; k < end; ++k) {
            auto it = byKey.find(all[k].first);
            if (it == byKey.end())
                continue;
            reached.insert(all[k].first);
            SpreadAllotment(it->second, all[k].second);
            for (const AllotRow& row : it->second)
                if (row.add != 0) {
                    values << row.id << row.add;
                    if (++rows == Slice)
                        flush();
                }
        }
        flush();
    }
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
