/*
 * Creates work orders and carries them different distances through submission, approval and
 * firming, so that each stage has some left in it. Orders and their operation lines are written
 * directly in one transaction, then the production classes move them on. Those classes are steered
 * by the tick in ENABLE_TO_NEXT, which is set anew before each stage and cleared at the end. Last
 * comes a manual repair order, made with the same WipPrepare object that submitted the others.
 * Existing WO-WF- codes end a later run at once.
 */
#include "DemoWorkOrders.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "production/orders/WipOrders.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// product is an item code; the item must have a BOM, or the order is left out.
struct PlanOrder {
    const char* product;
    double quantity;
    int dueDay; // due on the demo day plus 15 plus this (early next month)
};

// The position gives the order its number, WO-WF-01 to WO-WF-07, and the ticks below go by these
// numbers, so a new entry belongs at the end.
const PlanOrder PlanOrders[] = {
    {"30110002", 40, 3}, {"30120002", 25, 5}, {"30120004", 30, 6}, {"30110002", 15, 10},
    {"30120002", 20, 12}, {"30120004", 35, 14}, {"30110002", 10, 18},
};

// Ticks exactly these orders of the demo (by their number 1..7).
void Tick(db::Connection& conn, const QList<int>& numbers)
{
    // Clearing all the demo's ticks first is what makes the list exact. A number is padded to two
    // digits, 3 becoming WO-WF-03, and one without an order changes nothing.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'N' WHERE WIP_CODE LIKE 'WO-WF-%'"));
    for (const int n : numbers)
        conn.exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE WIP_CODE = ?"),
                  {QStringLiteral("WO-WF-%1").arg(n, 2, 10, QLatin1Char('0'))});
}

} // namespace

void AddDemoWorkOrders(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE WIP_CODE LIKE 'WO-WF-%'")).toInt() > 0)
        return;
    // The latest MRP run, or 0 when there is none; the orders and their lines carry it as MRP_ID.
    const int run = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MRP_MAIN")).toInt();

    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 10));
    // Loaded before the sign-in and the settings below, so that these have the last word over the
    // stored parameters.
    dm.LoadSysParams();
    TGlobalParams& gp = dm.GlobalParams();
    SignInDemoPlanner(gp);
    gp.SetCanAdd(true);
    gp.SetSys511005Text(QStringLiteral("ACD"));
    db::Connection& c = dm.Data_01();

    // The plan orders as the MRP run leaves them, each with its routing's operations.
    {
        // Orders and operations are committed together, so no order is left with only part of its
        // routing.
        db::Transaction tx(c);
        int n = 0;
        for (const PlanOrder& o : PlanOrders) {
            // Counted before the item is looked up, so a missing product leaves a gap instead of
            // shifting the numbers: without the second one, the third is still WO-WF-03.
            ++n;
            const int item = c.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ? AND BOM_ID > 0"),
                                      {QLatin1String(o.product)})
                                 .toInt();
            if (item <= 0)
                continue;
            const int id = dm.GetNextID(c, QStringLiteral("WIP_MAIN"), QStringLiteral("ID"));
            // The first order, with dueDay 3, is due at day offset 18, hour 17.
            const QDateTime due = days.at(15 + o.dueDay, 17);
            c.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                                  "SPECIFICATION, MAP_NO, BOM_ID, SOURCE_TYPE, CUR_State, POR, PLAN_POR, PLAN_DATE, Periods_Date, "
                                  "DATE_PLAN_END, ENABLE_TO_NEXT, UPDATE_TO_NEXT, InvOutDeptid, InvOutDeptCode, EngComment) "
                                  "SELECT ?, ?, ?, ID, CODE, NAME, SPECIFICATION, MAP_NO, BOM_ID, 'OM', 'NEW', ?, ?, ?, ?, ?, "
                                  "'N', 'N', 8, '10101', ? FROM inv_items WHERE ID = ?"),
                   {id, QStringLiteral("WO-WF-%1").arg(n, 2, 10, QLatin1Char('0')), run, o.quantity, o.quantity,
                    days.at(0, 0), due, due,
                    n == 1 ? QStringLiteral("调质后精车") : QString(), item});
            db::Query steps = c.query(QStringLiteral("SELECT e.id, e.CODE, e.NAME, e.UNIT_NAME, e.SN_NUM FROM inv_items i "
                                                     "JOIN BOM_PDT_items_Technics e ON e.BOM_PDT_ID = i.BOM_ID WHERE i.ID = ? "
                                                     "ORDER BY e.SN_NUM, e.id"),
                                      {item});
            // The routing is read out before the inserts, which draw keys and write on the same
            // connection.
            QList<QVariantList> rows;
            while (steps.next())
                rows << QVariantList{steps.value(0), steps.value(1), steps.value(2), steps.value(3), steps.value(4)};
            int sn = 0;
            for (const QVariantList& step : rows) {
                const int line = dm.GetNextID(c, QStringLiteral("WIP_LINES"), QStringLiteral("id"));
                // A braced list is evaluated from left to right, so ++sn takes effect before the
                // hours and dates that use sn. The first operation gets 2 hours and runs from 10
                // to 9 days before the due date, the second 4 hours and 8 to 7 days. sn counts
                // from 1 without gaps, while the routing's own number is kept in SN_NUM_TechInPdt.
                c.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, MRP_ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, "
                                      "INV_ITEM_NAME, MAP_NO, SOURCE_TYPE, PdtTechID, TechCODE, TechNAME, TechUNIT, TECH_SN_NUM, "
                                      "SN_NUM_TechInPdt, QTY_PLAN, QTY_ACTUAL, TIME_NEED_IN_HOUR, STD_HOUR, DATE_PLAN_START, "
                                      "DATE_PLAN_END, DATE_PLAN_END_BOM, CUR_State) "
                                      "SELECT ?, m.id, m.MRP_ID, m.WIP_CODE, m.INV_ITEM_ID, m.INV_ITEN_CODE, "
                                      "SUBSTR(m.INV_ITEM_NAME, 1, 50), m.MAP_NO, 'OM', ?, ?, ?, ?, ?, ?, m.PLAN_POR, m.PLAN_POR, "
                                      "?, ?, ?, ?, ?, 'NEW' FROM WIP_Main m WHERE m.id = ?"),
                       {line, step[0], step[1], step[2], step[3], ++sn, step[4], 2.0 * sn, 2.0 * sn,
                        due.addDays(-12 + 2 * sn), due.addDays(-11 + 2 * sn), due, id});
            }
        }
        tx.commit();
    }
    // None of the products was found with a BOM, so there is nothing to move on.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE WIP_CODE LIKE 'WO-WF-%'")).toInt() == 0)
        return;

    // Submitted: five; approved: four of them; firmed: two.
    Tick(c, {1, 2, 3, 4, 5});
    production::WipPrepare prepare(dm, LoadedRights(dm).canAdd);
    prepare.Submit();
    // Each stage ticks a subset of the one before. Order 5 therefore stays submitted, 3 and 4 stay
    // approved, 1 and 2 go on to firming, and 6 and 7 are never ticked.
    Tick(c, {1, 2, 3, 4});
    production::WipApprove(dm, LoadedRights(dm).canAdd).Approve();
    Tick(c, {1, 2});
    const production::WipFirm::Result firmed = production::WipFirm(dm, LoadedRights(dm).canAdd).Run();
    if (!firmed.failure.isEmpty())
        throw std::runtime_error(firmed.failure.toStdString());
    // The empty list only clears, so no demo order stays ticked for the next user of these
    // windows.
    Tick(c, {});

    // A repair order of a shaft, entered in preparation and not yet submitted.
    const int shaft = c.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = '30120002'")).toInt();
    if (shaft > 0) {
        production::ManualOrder order = prepare.NewManualOrder(true);
        // The item is chosen before the hours are set, since the loop below reaches only the lines
        // the order has by then.
        prepare.ChooseItem(order, shaft, true);
        order.planPor = 3;
        order.description = QStringLiteral("返修：外圆磨损，重新磨削");
        for (production::ManualLine& line : order.lines)
            line.hours = 1.5;
        // An empty text means that the check found nothing to object to. Otherwise the repair
        // order is left out without an error, unlike a failed firming, which throws.
        if (production::WipPrepare::CheckManualOrder(order).isEmpty())
            prepare.SaveManualOrder(order);
    }
}

} // namespace tarn
