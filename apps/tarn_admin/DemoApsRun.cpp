/*
 * Prepares the demo company's requisitions for finite scheduling and then lets the scheduler run
 * over them. The preparation is one transaction on the data module's connection, and its steps
 * build on each other: the send-out marks are made first because the choice of the flow-line item
 * reads them. After the commit the planner's parameters are set in memory and the run uses the
 * same connection, so it sees the prepared rows. A run that does not finish is reported on stderr
 * and leaves the preparation in place.
 */
#include "DemoApsRun.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/scheduling/ApsKit.h"
#include "planning/scheduling/ApsRun.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QStringList>
#include <cstdio>

namespace tarn {

void AddDemoApsRun(db::Connection& conn)
{
    // Without requisitions there is nothing to schedule, and a work order in state '01' shows that
    // proposals exist already.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL")).toInt() == 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '01'")).toInt() > 0)
        return;
    DemoYesOperator op;
    TdmUpdata dm(op, QString());
    const DemoDays days(conn);
    // The module is attached at day -2; the horizon below ends at the start of day 6, which makes
    // the 8 days. The parameters are loaded before the run's own values are set further down, so
    // that loading cannot overwrite those.
    AttachDemoModule(dm, conn, days.at(-2, 9));
    dm.LoadSysParams();
    db::Connection& c = dm.Data_01();
    const QDateTime horizonEnd(days.date(6), QTime(0, 0));   // the run's: a week and a day
    {
        db::Transaction tx(c);
        // Kitted as the workbench's refresh marks them: the components in stock cover the quantity.
        const planning::ApsKit kit = planning::ApsKit::Load(c);
        // The ids are collected first and updated after the query has gone out of scope, so no row
        // changes under an open read of the same table.
        std::vector<int> kitted;
        {
            db::Query q = c.query(QStringLiteral("SELECT ID, INV_ITEM_ID, PLAN_POR FROM MRP_WIP_Requisition_ALL"));
            // The shortfall is the planned quantity less what the kit covers. With 50 planned, 50
            // covered gives 0 and is marked, 49.5 covered gives 0.5 and is not; the margin of 0.01
            // absorbs rounding.
            while (q.next())
                if (q.number(QStringLiteral("PLAN_POR")) - kit.Quantity(q.integer(QStringLiteral("INV_ITEM_ID")),
                                                                         q.number(QStringLiteral("PLAN_POR")))
                    < 0.01)
                    kitted.push_back(q.integer(QStringLiteral("ID")));
        }
        for (int id : kitted)
            c.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET CanoutSub = 'Y' WHERE ID = ?"), {id});
        // The queries below test ndSendOut <> 'Y', which is not true for NULL in SQL; without this
        // step they would pass over unmarked requisitions.
        c.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET ndSendOut = 'N' WHERE ndSendOut IS NULL"));

        // One in-house requisition sends a later operation out (the bottleneck's, where it has one).
        const int outLine = c.scalar(QStringLiteral(
                                         "SELECT l.ID FROM MRP_WIP_Requisition_LINES l JOIN MRP_WIP_Requisition_ALL r "
                                         "ON r.ID = l.MAIN_ID WHERE r.ndSendOut <> 'Y' AND l.SN_NUM > (SELECT MIN(x.SN_NUM) "
                                         "FROM MRP_WIP_Requisition_LINES x WHERE x.MAIN_ID = l.MAIN_ID) "
                                         "ORDER BY CASE WHEN l.TechCODE = 'GX040' THEN 0 ELSE 1 END, r.ID, l.SN_NUM LIMIT 1"))
                                .toInt();
        // Only lines above a requisition's lowest SN_NUM qualify: of 10, 20 and 30 these are 20
        // and 30, and a requisition with a single operation offers none. A GX040 line comes before
        // the others, whatever its requisition. When nothing is found the id reads as 0.
        if (outLine > 0)
            c.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_LINES SET ndSendOut = 'Y', OutDOHours = 16 WHERE ID = ?"),
                   {outLine});

        // A flow-line item: the last in-house requisition item with a routing; the flow line's
        // first machine learns the processes of that routing it lacks.
        const int flowItem = c.scalar(QStringLiteral(
                                          "SELECT MAX(r.INV_ITEM_ID) FROM MRP_WIP_Requisition_ALL r JOIN inv_items i "
                                          "ON i.ID = r.INV_ITEM_ID WHERE r.ndSendOut <> 'Y' AND r.Periods_Time < ? "
                                          "AND NOT EXISTS (SELECT 1 FROM MRP_WIP_Req_Depend d WHERE d.wipRID = r.ID) "
                                          "AND NOT EXISTS (SELECT 1 FROM "
                                          "MRP_WIP_Requisition_LINES l WHERE l.MAIN_ID = r.ID AND l.ndSendOut = 'Y') AND EXISTS "
                                          "(SELECT 1 FROM BOM_PDT_items_Technics t WHERE t.BOM_PDT_ID = i.BOM_ID "
                                          "AND t.Inv_item_id = i.ID)"),
                                      {horizonEnd})
                                 .toInt();
        const int flowMachine = c.scalar(QStringLiteral("SELECT ID FROM WIP_EQUIPMENT WHERE CODE = 'LX-01'")).toInt();
        // The item comes from a requisition with Periods_Time before the horizon's end, without a
        // dependency and without a line sent out, so the requisition changed just above is
        // excluded. Both the item and the machine must exist, or the flow line is left as it is.
        if (flowItem > 0 && flowMachine > 0) {
            c.exec(QStringLiteral("UPDATE inv_items SET ItemWipType = 'F' WHERE ID = ?"), {flowItem});
            // New keys continue after the highest one: with 40 as the maximum the first row gets
            // 41. An empty table starts at 1.
            int techId = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM WIP_EQUIPMENT_Technics")).toInt();
            QStringList missing;
            {
                // A process is missing only when no machine of line FL-01 offers it; one that
                // another machine of the line has is not added to LX-01.
                db::Query t = c.query(QStringLiteral(
                    "SELECT DISTINCT t.CODE FROM BOM_PDT_items_Technics t JOIN inv_items i ON i.BOM_ID = t.BOM_PDT_ID "
                    "AND i.ID = t.Inv_item_id WHERE i.ID = ? AND NOT EXISTS (SELECT 1 FROM WIP_EQUIPMENT_Technics e "
                    "JOIN WIP_EQUIPMENT q ON q.ID = e.Equip_id WHERE e.CODE = t.CODE AND q.PRODUCT_LINE_CODE = 'FL-01') "
                    "ORDER BY t.CODE"),
                    {flowItem});
                while (t.next())
                    missing << t.value(0).toString();
            }
            // The row is composed of the machine and the process master. A code without a master
            // row in BAS_Technics inserts nothing and only leaves a gap in the keys.
            for (const QString& code : missing)
                c.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, UNIT_NAME, "
                                      "QUANTITY, PrepareTime, DEFAULT_EQUEIPMENT, DEFAULT_TECH_EQUEIP, WorkerNum, Use_State, "
                                      "LOTQTY, CREATION_DATE, CREATED_BY) SELECT ?, e.ID, e.CODE, t.CODE, t.NAME, t.UNIT_NAME, "
                                      "1, 10, 'Y', 'N', 1, 'Y', 1, ?, 1 FROM WIP_EQUIPMENT e, BAS_Technics t "
                                      "WHERE e.ID = ? AND t.CODE = ?"),
                       {++techId, days.stamp(-14, 9), flowMachine, code});
        }

        // A product waits for its component's requisition when the take-over made no such tie.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Req_Depend")).toInt() == 0) {
            // Looks for a requisition whose product has, as a direct component in its BOM, the
            // item of another requisition. The first pair by the two ids is tied, with the
            // component requisition's whole planned quantity; without a pair no tie is made.
            db::Query p = c.query(QStringLiteral(
                "SELECT r.ID AS wait, s.ID AS sub, s.INV_ITEM_ID, s.INV_ITEN_CODE, s.PLAN_POR FROM MRP_WIP_Requisition_ALL r "
                "JOIN inv_items i ON i.ID = r.INV_ITEM_ID JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = i.BOM_ID AND b.Ptype = 1 "
                "JOIN MRP_WIP_Requisition_ALL s ON s.INV_ITEM_ID = b.INV_ITEM_ID ORDER BY r.ID, s.ID LIMIT 1"));
            if (p.next())
                c.exec(QStringLiteral("INSERT INTO MRP_WIP_Req_Depend (wipRID, subWipRID, ItemID, ItemCode, SubQty, HaveSet) "
                                      "VALUES (?, ?, ?, ?, ?, 'N')"),
                       {p.integer(QStringLiteral("wait")), p.integer(QStringLiteral("sub")),
                        p.integer(QStringLiteral("INV_ITEM_ID")), p.text(QStringLiteral("INV_ITEN_CODE")),
                        p.number(QStringLiteral("PLAN_POR"))});
        }
        tx.commit();
    }

    // The planner's run over every requisition, operations sent out where marked.
    dm.GlobalParams().SetSys104015(true);
    // A slot may start up to two days after an operation's earliest start (else only at once).
    dm.GlobalParams().SetSys104018On(true);
    // The two days in hours: 2 * 24 = 48.
    dm.GlobalParams().SetSys104018Value(48);
    // A lower setting is raised to 7; a higher one from the loaded parameters is kept.
    if (dm.GlobalParams().GetSys302630() < 7)
        dm.GlobalParams().SetSys302630(7);
    planning::Tdm_APS aps(dm);
    planning::ApsRun run(dm, aps);
    const planning::ApsRunResult r = run.Run(c, {planning::ApsKitScope::All, true, true});
    // No exception is thrown here, so the caller goes on without proposals. As long as no '01'
    // work order exists, a later call prepares and runs again.
    if (!r.done)
        std::fprintf(stderr, "demo scheduling run: %s\n", qPrintable(r.message));
}

} // namespace tarn
