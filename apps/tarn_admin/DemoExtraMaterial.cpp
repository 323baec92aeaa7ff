/*
 * Drives the production classes for extra material, rework and pauses to leave documents in
 * different states, instead of writing most of those states by SQL. All of them work on one
 * TdmUpdata, which has to be attached, given its parameters and signed in before the first of them
 * is built. Two orders are cloned first: one takes the requests and lends its item and first
 * component to the rework part, the other is paused. Plain SQL is used for the clones, for
 * back-dating the requests and for a rework order when none is waiting.
 */
#include "DemoExtraMaterial.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "production/extra/ExtraMaterial.h"
#include "production/pause/WipPause.h"
#include "production/rework/ReworkPrepare.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/SubItemKinds.h"
#include <QDir>

namespace tarn {

namespace {

// A request for the order with its first two component lines and, when asked, an operation.
int DemoRequest(production::ExtraMaterial& em, int wipId, const QString& reason, double first, double second,
                const QString& techCode, const QVariantList& person, db::Connection& c)
{
    // Returns the id of the saved request, or 0 when the order cannot be chosen, the input check
    // objects or saving fails. ChooseOrder comes first because the rest is added to the request it
    // has prepared.
    production::ExtraRequest r;
    if (!em.ChooseOrder(r, wipId))
        return 0;
    r.comment = reason;
    r.needById = person.value(0).toInt();
    r.needByCode = person.value(1).toString();
    r.needByName = person.value(2).toString();
    // Sorted by id, so the same two components are taken on each run.
    db::Query s = c.query(QStringLiteral("SELECT INV_ITEM_ID FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ") + WipComponentRows() + QStringLiteral(" ORDER BY id"),
                          {wipId});
    const double quantities[] = {first, second};
    // Each quantity uses up one component row, even a quantity of 0: with 0 and 1 the first
    // component is entered with 0 and the second with 1. An order with one component gets one
    // item.
    for (double q : quantities)
        if (s.next())
            r.items.append({s.integer(QStringLiteral("INV_ITEM_ID")), {}, {}, {}, q});
    // An empty process code means a request for material alone. Otherwise the added operation
    // covers the planned quantity of the order held in the request.
    if (!techCode.isEmpty())
        r.operations.append({techCode, {}, {}, QStringLiteral("返工：去毛刺后复检"), {}, 1.5, r.planPor});
    // An empty check result means no objection; with any message the save is not attempted.
    if (!production::ExtraMaterial::CheckInput(r).isEmpty() || !em.SaveRequest(r))
        return 0;
    return r.id;
}

// A firmed order of its own, copied from a demo order with its component and operation lines,
// so that what happens to it here leaves the other demo orders as they are.
int CloneOrder(TdmUpdata& dm, db::Connection& c, int sourceId, const QString& code)
{
    const int id = dm.GetNextID(c, QStringLiteral("WIP_MAIN"), QStringLiteral("ID"));
    // The state is set to '6' whatever the source has, since sources in state '5' are accepted as
    // well. The code is new, while item, quantities and dates are those of the source.
    c.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SPECIFICATION, "
                          "MAP_NO, SOURCE_TYPE, CUR_State, POR, PLAN_POR, PLAN_DATE, Periods_Date, DATE_PLAN_END, ENABLE_TO_NEXT, "
                          "UPDATE_TO_NEXT, InvOutDeptid, InvOutDeptCode) SELECT ?, ?, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                          "INV_ITEM_NAME, SPECIFICATION, MAP_NO, SOURCE_TYPE, '6', POR, PLAN_POR, PLAN_DATE, Periods_Date, "
                          "DATE_PLAN_END, 'N', 'Y', InvOutDeptid, InvOutDeptCode FROM WIP_Main WHERE id = ?"),
           {id, code, sourceId});
    // The ids are read out completely before the copying starts, so neither query is still being
    // stepped while rows are added to the table it reads.
    QList<int> subs, lines;
    db::Query s = c.query(QStringLiteral("SELECT id FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ") + WipComponentRows() + QStringLiteral(" ORDER BY id"), {sourceId});
    while (s.next())
        subs << s.integer(QStringLiteral("id"));
    db::Query l = c.query(QStringLiteral("SELECT ID FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY ID"), {sourceId});
    while (l.next())
        lines << l.integer(QStringLiteral("ID"));
    // Of the quantities only the need is copied. Columns not named here start with the table's
    // defaults, so nothing already recorded on the source's components comes along.
    for (int sub : subs)
        c.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                              "NEED_QTY) SELECT ?, ?, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, NEED_QTY FROM "
                              "WIP_SubItems_ALL WHERE id = ?"),
               {dm.GetNextID(c, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id")), id, sub});
    // The new order code is written into each line too; copied from the source, it would
    // contradict MAIN_ID.
    for (int line : lines)
        c.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, TechCODE, "
                              "TechNAME, TechUNIT, TECH_SN_NUM, QTY_PLAN, TIME_NEED_IN_HOUR, STD_HOUR, DATE_PLAN_START, DATE_PLAN_END, "
                              "Equip_CODE, Equip_NAME, equipID, DESCRIPTION) SELECT ?, ?, ?, INV_ITEM_ID, INV_ITEN_CODE, "
                              "INV_ITEM_NAME, TechCODE, TechNAME, TechUNIT, TECH_SN_NUM, QTY_PLAN, TIME_NEED_IN_HOUR, STD_HOUR, "
                              "DATE_PLAN_START, DATE_PLAN_END, Equip_CODE, Equip_NAME, equipID, DESCRIPTION FROM WIP_LINES WHERE ID = ?"),
               {dm.GetNextID(c, QStringLiteral("WIP_LINES"), QStringLiteral("id")), id, code, line});
    return id;
}

} // namespace

void AddDemoExtraMaterial(db::Connection& conn)
{
    // Any request at all stops the whole routine, including the rework order and the pause, which
    // have no test of their own here.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_item_change_main")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 10));
    dm.LoadSysParams();
    // A reference, not a copy: the planner signed in on it is the user that the classes built on
    // dm below find.
    TGlobalParams& gp = dm.GlobalParams();
    SignInDemoPlanner(gp);
    db::Connection& c = dm.Data_01();

    QList<int> firmed;
    // States 5 and 6 with at least one component row, because a request without components would
    // have no material to ask for. The first and the last by code become the sources of the
    // clones; with a single order both clones come from it.
    db::Query o = c.query(QStringLiteral("SELECT w.id FROM WIP_Main w WHERE w.CUR_State IN ('5','6') AND EXISTS (SELECT 1 FROM "
                                         "WIP_SubItems_ALL s WHERE s.WIP_ID = w.id AND ") + WipComponentRows("s") + QStringLiteral(") ORDER BY w.WIP_CODE"));
    while (o.next())
        firmed << o.integer(QStringLiteral("id"));
    // A process that equipment in use can run, for the added and rework operations.
    QString tech, equip;
    db::Query t = c.query(QStringLiteral("SELECT t.CODE, e.CODE FROM WIP_EQUIPMENT_Technics t JOIN WIP_EQUIPMENT e ON e.CODE = "
                                         "t.Equip_CODE JOIN BAS_Technics b ON b.CODE = t.CODE WHERE e.Use_State = 'INUSE' AND "
                                         "e.DEPT_ID > 0 ORDER BY t.CODE, e.CODE"));
    if (t.next()) {
        // Read by position, as both selected columns are called CODE.
        tech = db::TrimmedText(t.value(0));
        equip = db::TrimmedText(t.value(1));
    }
    // Stays empty when there are no personnel records; value() then yields an empty variant, which
    // becomes id 0 and empty texts in the request.
    QVariantList person;
    db::Query p = c.query(QStringLiteral("SELECT ID, CODE, NAME FROM HR_Personal ORDER BY CODE"));
    if (p.next())
        person = {p.value(0), db::TrimmedText(p.value(1)), db::TrimmedText(p.value(2))};

    // Tested before the first insert, so without a suitable order nothing is added, not even the
    // rework order.
    if (firmed.isEmpty())
        return;
    // Orders of their own: the requests and the pause change what they touch.
    const int requested = CloneOrder(dm, c, firmed.first(), QStringLiteral("WO-EM-01"));
    const int paused = CloneOrder(dm, c, firmed.last(), QStringLiteral("WO-EM-02"));
    {
        production::ExtraMaterial em(dm);
        const int order = requested;
        const QStringList reasons = {QStringLiteral("热处理变形报废2件"), QStringLiteral("来料尺寸超差"), QStringLiteral("试切损耗"),
                                     QStringLiteral("客户追加配件"), QStringLiteral("车削报废补料"), QStringLiteral("装配丢失")};
        QList<int> ids;
        // The first component gets 2, 3, 4, 0, 6 and 7 pieces in turn and the second gets 1 each
        // time. Requests at even positions also ask for an operation, provided a process was
        // found.
        for (int i = 0; i < reasons.size(); ++i)
            ids << DemoRequest(em, order, reasons[i], i == 3 ? 0 : 2 + i, 1, i % 2 == 0 ? tech : QString(), person, c);
        // 1 draft; 2 submitted; 3 first audit passed; 4 waiting for approval; 5 and 6 approved.
        for (int i = 1; i < ids.size(); ++i)
            em.Submit(ids[i]);
        // Each stage starts one position later than the stage before it, so a request stops where
        // the next loop no longer reaches it. Position 2 is submitted and passes the first audit;
        // position 4 goes through all four stages. The loops must stay in this order.
        for (int i = 2; i < ids.size(); ++i)
            em.Audit1(ids[i]);
        for (int i = 3; i < ids.size(); ++i)
            em.Audit2(ids[i]);
        for (int i = 4; i < ids.size(); ++i)
            em.Approve(ids[i]);
        // The requests were made over the last days, as the query's default period shows them.
        for (int i = 0; i < ids.size(); ++i)
            c.exec(QStringLiteral("UPDATE WIP_item_change_main SET CREATION_DATE = ? WHERE ID = ?"), {days.at(i - 6, 9 + i), ids[i]});
        // Purchasing answered the first approved request.
        if (ids.size() > 4) {
            // Position 4 is the first that went through Approve; position 5 is left without a
            // reply, so both cases can be seen.
            db::Query lines = c.query(QStringLiteral("SELECT ID FROM WIP_item_change_detail WHERE Main_id = ? ORDER BY ID"), {ids[4]});
            QList<int> answered;
            while (lines.next())
                answered << lines.integer(QStringLiteral("ID"));
            for (int line : answered)
                em.SaveReply(line, QStringLiteral("已下采购单，预计三天到货"));
        }
    }

    // A rework order of returned goods being prepared: one the return disposition made, else one
    // made here as the disposition would.
    int id = c.scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE SOURCE_TYPE = 'OMR' AND CUR_State = 'NEW'")).toInt();
    // MIN over no rows is NULL, which turns into 0 here.
    if (id <= 0) {
        id = dm.GetNextID(c, QStringLiteral("WIP_MAIN"), QStringLiteral("ID"));
        // Two pieces of the item of the cloned order, with the plan starting tomorrow at 8:00 and
        // the receipt due on the third day at 17:00.
        c.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, SOURCE_TYPE, CUR_State, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                              "SPECIFICATION, MAP_NO, POR, PLAN_POR, PLAN_DATE, Periods_Date, Periods_Time, POR_RECEIVE_Time, "
                              "ENABLE_TO_NEXT, EngComment) SELECT ?, ?, 'OMR', 'NEW', INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                              "SPECIFICATION, MAP_NO, 2, 2, ?, ?, ?, ?, 'N', '客户退回：外圆拉伤' FROM WIP_Main WHERE id = ?"),
               {id, dm.NextDocCode(c, 6011), days.at(1, 8), days.at(3, 0), days.at(1, 8), days.at(3, 17), requested});
    }
    {
        production::ReworkPrepare rework(dm);
        if (!tech.isEmpty()) {
            const int line = rework.AddOperation(id, tech);
            // Material is added only after the operation exists and has accepted its equipment.
            // Without a process the rework order stays without both.
            if (line > 0 && rework.SetEquipment(line, equip)) {
                rework.SetOperationValues(line, 2, 15, QStringLiteral("修磨外圆"));
                // The material is the first component of the cloned order, even if the rework
                // order was found and not made above. 0 means there is none, and the material line
                // is left out.
                const int sub = c.scalar(QStringLiteral("SELECT INV_ITEM_ID FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ") + WipComponentRows() + QStringLiteral(" "
                                                        "ORDER BY id"),
                                         {requested})
                                    .toInt();
                QString message;
                if (sub > 0)
                    rework.AddMaterialLine(id, sub, 1, message);
            }
        }
    }

    // The other order paused after its first operation.
    {
        const int order = paused;
        // First by operation number, with the id deciding between equal numbers. An order without
        // operation lines gives 0 and is not paused.
        const int line = c.scalar(QStringLiteral("SELECT ID FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY TECH_SN_NUM, ID"), {order}).toInt();
        if (line > 0)
            production::WipPause(dm).Pause(order, {{line, 5, QStringLiteral("二车间半成品区A-3"), QStringLiteral("等待图纸变更")}});
    }
}

} // namespace tarn
