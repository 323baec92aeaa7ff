/*
 * Picks one untouched component line from each of up to two firmed orders, finds a purchased item
 * to stand in for its material and applies it through ComponentLines. The pair of item and
 * substitute is recorded in inv_items_replace before it is applied. A refused substitution throws,
 * while an order for which no purchased item is found is passed over. The note written with each
 * new pair is also what stops a later run.
 */
#include "DemoWipComponents.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "production/issue/ComponentLines.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/SubItemKinds.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// The mark of the substitutes this step writes.
const char* const DemoWipSubstituteNote = "任务令替代料";

} // namespace

void AddDemoWipComponents(db::Connection& conn)
{
    // Only pairs bearing this step's note count; substitutes entered in another way do not stop
    // it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_replace WHERE COMMENTS = ?"),
                    {QString::fromUtf8(DemoWipSubstituteNote)})
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 10, 10));
    SignInDemoOperator(dm, 4);
    dm.GlobalParams().SetSys711095(false);
    dm.GlobalParams().SetSys711085(false);
    dm.GlobalParams().SetSys712055(true);
    db::Connection& c = dm.Data_01();

    // One unissued line with a need of each of the last two firmed orders by code (the issue
    // step takes the first ones).
    db::DataSet lines;
    // MIN(w.id) with the grouping gives a single line per order, and a missing allotment counts as
    // 0. Row 0 is the order with the highest code.
    lines.load(c, QStringLiteral("SELECT w.WIP_ID, MIN(w.id) AS LINE_ID FROM WIP_SubItems_ALL w JOIN WIP_Main m ON m.id = w.WIP_ID "
                                 "WHERE m.CUR_State = '5' AND ") + WipComponentRows("w") + QStringLiteral(" AND w.NEED_QTY > 0 AND COALESCE(w.QTY_ALLOTED, 0) = 0 "
                                 "GROUP BY w.WIP_ID, m.WIP_CODE ORDER BY m.WIP_CODE DESC"));
    // Indexed by the row number below, so the limit of two rows and the length of this array must
    // change together.
    const double proportions[] = {1.5, 1.0};
    for (int r = 0; r < lines.rowCount() && r < 2; ++r) {
        const int orderId = lines.value(r, QStringLiteral("WIP_ID")).toInt();
        const int lineId = lines.value(r, QStringLiteral("LINE_ID")).toInt();
        const int itemId = c.scalar(QStringLiteral("SELECT INV_ITEM_ID FROM WIP_SubItems_ALL WHERE id = ?"), {lineId}).toInt();
        // Its substitute already kept, else another purchased item.
        db::DataSet sub;
        // ORDER BY 4 sorts on NEW_ONE, so a substitute already recorded for the item (0) comes
        // before other purchased items (1), whatever their codes. The item itself is excluded.
        sub.load(c, QStringLiteral("SELECT s.ID, s.CODE, s.NAME, CASE WHEN EXISTS (SELECT 1 FROM inv_items_replace x WHERE "
                                   "x.ITEM_ID = ? AND x.Replace_Item_ID = s.ID) THEN 0 ELSE 1 END AS NEW_ONE FROM inv_items s "
                                   "WHERE s.ID <> ? AND s.ITEM_SOURCE_TYPE = 'PO' ORDER BY 4, s.CODE"),
                 {itemId, itemId});
        if (sub.rowCount() == 0)
            continue;
        const int subId = sub.value(0, QStringLiteral("ID")).toInt();
        // A pair that exists is not inserted twice and keeps its own proportion; 1.5 and 1.0 apply
        // only to pairs written here.
        if (sub.value(0, QStringLiteral("NEW_ONE")).toInt() == 1)
            c.exec(QStringLiteral("INSERT INTO inv_items_replace (ITEM_ID, Replace_Item_ID, Replace_Item_Code, "
                                  "Replace_Item_Name, Replace_proportion, CREATION_DATE, CREATED_BY, COMMENTS) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 4, ?)"),
                   {itemId, subId, sub.value(0, QStringLiteral("CODE")).toString().trimmed(),
                    sub.value(0, QStringLiteral("NAME")).toString().trimmed(), proportions[r], dm.Today(),
                    QString::fromUtf8(DemoWipSubstituteNote)});
        production::ComponentLines components(dm);
        // Replace works on the one line, by its id; AddSubstitute takes the order and the item,
        // since the original line stays.
        const auto done = r == 0 ? components.Replace(lineId, subId) : components.AddSubstitute(orderId, itemId, subId);
        if (done != production::ComponentLines::Result::Done)
            throw std::runtime_error("demo component lines: the substitute was not applied");
    }
}

} // namespace tarn
