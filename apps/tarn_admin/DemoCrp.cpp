/*
 * Writes demands for up to eight made items as new requisitions, has the capacity planning take
 * them over and recalculates the result. Two further cases are then prepared on top: a demand that
 * is still waiting, and a requirement sent out. Both depend on coming after the take-over, the
 * first so that it is not swept up, the second because it looks for a requisition already taken
 * over.
 */
#include "DemoCrp.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/capacity/TCrpData.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include <QList>

namespace tarn {

namespace {

// One requisition to be written; day is an offset from the step's own working date, not from the
// demo day.
struct Demand {
    int itemId = 0;
    QString code;
    double qty = 0;
    int day = 0;
};

} // namespace

void AddDemoCrp(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL")).toInt() > 0)
        return;
    DemoYesOperator op;
    TdmUpdata dm(op, QString());
    // The module's clock and the demand dates share this date, which lies before the demo day, so
    // the earliest demands start around the demo day itself.
    const QDateTime today(days.date(-2), QTime(9, 0));
    AttachDemoModule(dm, conn, today);
    db::Connection& c = dm.Data_01();

    // Made items whose routing runs on processes that have machines: products first, then the
    // made components under them, so that the take-over builds their constraints.
    const QString routed = QStringLiteral(
        "i.ITEM_SOURCE_TYPE = 'WIP' AND i.BOM_ID > 0 AND EXISTS (SELECT 1 FROM BOM_PDT_items_Technics t "
        "JOIN WIP_EQUIPMENT_Technics e ON e.CODE = t.CODE WHERE t.BOM_PDT_ID = i.BOM_ID)");
    QList<Demand> demands;
    {
        db::Query q = c.query(QStringLiteral("SELECT i.ID, i.CODE, CASE WHEN EXISTS (SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b "
                                             "JOIN inv_items s ON s.ID = b.INV_ITEM_ID WHERE b.PARENT = i.BOM_ID AND b.Ptype = 1 "
                                             "AND s.ITEM_SOURCE_TYPE = 'WIP') THEN 1 ELSE 0 END AS parent FROM inv_items i WHERE ")
                              + routed + QStringLiteral(" ORDER BY i.CODE LIMIT 8"));
        // Only items without made components advance the counter: they get days 2, 3, 4, 5, 1,
        // then 2 again. With three days to receipt, one starting on day 5 is due on day 8, when
        // the parents start.
        int day = 1;
        while (q.next()) {
            const bool parent = q.integer(QStringLiteral("parent")) == 1;
            // Parents start after their components; the components spread over the first days.
            demands.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE")), parent ? 10.0 : 40.0,
                            parent ? 8 : 1 + (day++ % 5)});
        }
    }
    if (demands.isEmpty())
        return;
    {
        db::Transaction tx(c);
        // The block holds as many keys as there are demands, and the loop uses one per row; an
        // insert added to the loop needs a larger block.
        int key = ReserveKeyBlock(c, QStringLiteral("MRP_WIP_NEW_Requisition"), QStringLiteral("id"), int(demands.size()));
        for (const Demand& d : demands) {
            const QDateTime start(today.date().addDays(d.day), QTime(8, 0));
            c.exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                                  "SPECIFICATION, MAP_NO, POR, PLAN_POR, Periods_Date, Periods_Time, PLAN_DATE, "
                                  "POR_RECEIVE_DATE, POR_RECEIVE_Time, UPDATE_TO_NEXT, urgentNeed) "
                                  "SELECT ?, ID, CODE, NAME, SPECIFICATION, MAP_NO, ?, ?, ?, ?, ?, ?, ?, 'N', 'N' "
                                  "FROM inv_items WHERE ID = ?"),
                   {key++, d.qty, d.qty, start, start, start, start.addDays(3), start.addDays(3), d.itemId});
        }
        tx.commit();
    }
    planning::TCrpData crp(dm);
    // The new requisitions are committed before this call, and the recalculation needs the
    // requisitions it produces.
    crp.TakeOver(c, true);
    crp.RecalcAllRequisitions(c);
    // One new demand waits for the next take-over.
    {
        // Reuses the first item with a quantity of 5, starting on day 10 and marked urgent.
        const Demand& d = demands.first();
        const QDateTime start(today.date().addDays(10), QTime(8, 0));
        const int key = dm.GetNextID(QStringLiteral("MRP_WIP_NEW_Requisition"), QStringLiteral("id"));
        c.exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, POR, "
                              "PLAN_POR, Periods_Date, Periods_Time, PLAN_DATE, UPDATE_TO_NEXT, urgentNeed) "
                              "SELECT ?, ID, CODE, NAME, 5, 5, ?, ?, ?, 'N', 'Y' FROM inv_items WHERE ID = ?"),
               {key, start, start, start, d.itemId});
    }
    // The last made item is bought from a subcontractor this time.
    const int out = c.scalar(QStringLiteral("SELECT ID FROM MRP_WIP_Requisition_ALL WHERE INV_ITEM_ID = ? ORDER BY ID LIMIT 1"),
                             {demands.last().itemId})
                        .toInt();
    // The id stays 0 when the take-over left no requisition for that item, and then nothing is
    // sent out. With a single demand, this is the same item as the waiting one.
    if (out > 0)
        crp.SendOutRequirement(out);
}

} // namespace tarn
