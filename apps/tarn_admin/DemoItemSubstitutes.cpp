/*
 * Picks pairs of purchased items that share a name and records each as the other's substitute. The
 * pairs are read through the caller's connection before the item maintenance class writes the rows
 * on its own. Nothing is added if the substitute table has a row.
 */
#include "DemoItemSubstitutes.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "basedata/items/TItemTechData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <utility>
#include <vector>

namespace tarn {

void AddDemoItemSubstitutes(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_replace")).toInt() > 0)
        return;
    std::vector<std::pair<qint64, qint64>> pairs;
    {
        // Takes the lowest ID of each name and pairs it with the next higher one, so a name yields
        // one pair: IDs 5, 8 and 9 give only 5 and 8.
        db::Query q = conn.query(QStringLiteral(
            "SELECT a.ID AS first_id, MIN(b.ID) AS second_id FROM inv_items a JOIN inv_items b "
            "ON b.NAME = a.NAME AND b.ID > a.ID AND b.ITEM_SOURCE_TYPE = 'PO' "
            "WHERE a.ITEM_SOURCE_TYPE = 'PO' AND NOT EXISTS (SELECT 1 FROM inv_items c WHERE c.NAME = a.NAME "
            "AND c.ITEM_SOURCE_TYPE = 'PO' AND c.ID < a.ID) GROUP BY a.ID ORDER BY a.ID LIMIT 3"));
        while (q.next())
            pairs.emplace_back(q.value(QStringLiteral("first_id")).toLongLong(), q.value(QStringLiteral("second_id")).toLongLong());
    }
    // Without a shared name, the two lowest IDs are paired; fewer than two items leave nothing to
    // write.
    if (pairs.empty()) {
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items ORDER BY ID LIMIT 2"));
        std::vector<qint64> ids;
        while (q.next())
            ids.push_back(q.value(QStringLiteral("ID")).toLongLong());
        if (ids.size() == 2)
            pairs.emplace_back(ids[0], ids[1]);
    }

    // Written as the item maintenance form writes them, on a connection of its own.
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-8, 10));
    basedata::TItemTechData data(dm);
    // Each pair is written in both directions, so three pairs make six rows.
    for (const auto& [first, second] : pairs)
        for (const auto& [item, substitute] : {std::pair(first, second), std::pair(second, first)}) {
            data.LoadSubstitutes(item);
            const int row = data.InsertSubstitute();
            if (row < 0)
                throw db::DbError(QStringLiteral("the demo substitutes could not be written"));
            // Ratio and remark are set before ChooseSubstitute, the last call made for the row; no
            // separate post follows.
            data.Substitutes().setValue(row, QStringLiteral("Replace_proportion"), 1.0);
            data.Substitutes().setValue(row, QStringLiteral("COMMENTS"), QStringLiteral("同材料不同规格，可互相替代"));
            if (!data.ChooseSubstitute(row, substitute))
                throw db::DbError(QStringLiteral("the demo substitutes could not be written"));
        }
}

} // namespace tarn
