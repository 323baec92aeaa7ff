/*
 * Holds the database side of preparing rework orders, from the list through operations, equipment
 * and material to submission. ReworkListed is the shared gate: adding or deleting a line,
 * correcting a need and submitting repeat it inside their own SQL, so an order that left the list
 * meanwhile matches no row and the row count reports it. The steps build on each other: a material
 * line needs equipment on each operation of its order, and Submit needs hours on them. Steps of
 * several statements run in one transaction and commit last, so an early return keeps nothing.
 */
#include "production/rework/ReworkPrepare.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "production/orders/WipOrders.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::production {

namespace {

// Starts with a bare column so that a joined query can write its alias directly in front ("w."
// gives w.CUR_State). Only that first column gets the alias; SOURCE_TYPE stays unqualified and
// must be unique among the joined tables. An order whose SOURCE_TYPE is null fails the <> test and
// is not listed.
const QString ReworkListed = QStringLiteral("CUR_State = 'NEW' AND SOURCE_TYPE <> 'OM'");

// A need as the material grid takes it, added or corrected alike: 0 stands (the line is kept
// with nothing to issue yet), below 0 or no number does not.
bool ReworkNeedTaken(double needQty)
{
    // The finite test comes first because infinity would pass >= 0.
    return std::isfinite(needQty) && needQty >= 0;
}

} // namespace

QString ReworkPrepare::ListQuery()
{
    // The form cuts this text at " ORDER BY", so the condition must stay ahead of it and the sort
    // must stay last.
    return QStringLiteral("SELECT * FROM WIP_Main WHERE ") + ReworkListed + QStringLiteral(" ORDER BY id");
}

QPair<QString, QVariantList> ReworkPrepare::EquipmentFor(const QString& techCode)
{
    return {QStringLiteral("SELECT e.ID, e.CODE, e.NAME FROM WIP_EQUIPMENT_Technics t JOIN WIP_EQUIPMENT e ON e.CODE = "
                           "t.Equip_CODE WHERE e.Use_State = 'INUSE' AND t.CODE = ? ORDER BY e.CODE"),
            {techCode}};
}

int ReworkPrepare::AddOperation(int wipId, const QString& techCode)
{
    // The line is built by INSERT ... SELECT, so the order's listing and the process are checked
    // by the statement that writes. Planned quantity comes from POR, actual from PLAN_POR, and
    // both plan dates start as PLAN_DATE. Hours start at 0, which Submit refuses until they are
    // filled in.
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    const int id = dm_.GetNextID(conn, QStringLiteral("WIP_LINES"), QStringLiteral("id"));
    const QString code = dm_.NextDocCode(conn, 6011);
    // NextDocCode answers a failure with the text "error", which would otherwise be stored as the
    // line's code.
    if (id <= 0 || code == u"error")
        throw db::DbError(QStringLiteral("WIP_LINES: no key or code"));
    const int added = conn.exec(
        QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, MRP_ID, WIP_CODE, WIP_TECH_CODE, TechCODE, TechNAME, TechUNIT, "
                       "INV_ITEM_ID, INV_ITEM_NAME, INV_ITEN_CODE, MAP_NO, Periods_Date, QTY_PLAN, QTY_ACTUAL, DATE_PLAN_START, "
                       "DATE_PLAN_END, SOURCE_TYPE, TIME_NEED_IN_HOUR) SELECT ?, w.id, ?, w.WIP_CODE, ?, t.CODE, t.NAME, "
                       "t.UNIT_NAME, w.INV_ITEM_ID, SUBSTR(w.INV_ITEM_NAME, 1, 50), w.INV_ITEN_CODE, NULLIF(TRIM(i.MAP_NO), ''), "
                       "w.Periods_Date, w.POR, w.PLAN_POR, w.PLAN_DATE, w.PLAN_DATE, w.SOURCE_TYPE, 0 FROM WIP_Main w "
                       "JOIN BAS_Technics t ON t.CODE = ? LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.id = ? AND w.")
            + ReworkListed,
        {id, dm_.GlobalParams().GetMrpMainID(), code, techCode, wipId});
    // 0 rows means the order is not listed or the process is unknown; 2 would mean the process
    // code exists twice. Either way the method leaves before the commit.
    if (added != 1)
        return 0;
    tx.commit();
    return id;
}

bool ReworkPrepare::SetEquipment(int lineId, const QString& equipCode)
{
    // The EXISTS part compares the equipment with the line's own TechCODE, so unsuitable or
    // retired equipment updates no row and the result is false. The code is bound four times, with
    // the line's id between the third and the fourth.
    return dm_.Data_01().exec(
               QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = (SELECT e.CODE FROM WIP_EQUIPMENT e WHERE e.CODE = ?), "
                              "Equip_NAME = (SELECT e.NAME FROM WIP_EQUIPMENT e WHERE e.CODE = ?), equipID = (SELECT e.ID FROM "
                              "WIP_EQUIPMENT e WHERE e.CODE = ?) WHERE ID = ? AND EXISTS (SELECT 1 FROM "
                              "WIP_EQUIPMENT_Technics t JOIN WIP_EQUIPMENT e ON e.CODE = t.Equip_CODE WHERE e.Use_State = "
                              "'INUSE' AND e.CODE = ? AND t.CODE = WIP_LINES.TechCODE)"),
               {equipCode, equipCode, equipCode, lineId, equipCode})
           == 1;
}

void ReworkPrepare::SetOperationValues(int lineId, double hours, double unitPrice, const QString& description)
{
    // The remark is cut to 200 characters. Hours are stored as given; it is Submit that refuses 0
    // and below.
    dm_.Data_01().exec(QStringLiteral("UPDATE WIP_LINES SET TIME_NEED_IN_HOUR = ?, ItemPriceUnit = ?, DESCRIPTION = ? WHERE ID = ?"),
                       {hours, unitPrice, description.left(200), lineId});
}

QString ReworkPrepare::CheckMaterialLine(int wipId, int& deptId, QString& deptCode)
{
    db::Connection& conn = dm_.Data_01();
    // Sorted by ID because the first operation decides the department. Equipment A, B gives the
    // department of A; A, blank gives MSG02, since one operation without equipment is enough to
    // refuse.
    db::Query q = conn.query(QStringLiteral("SELECT Equip_CODE FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY ID"), {wipId});
    QString first;
    bool any = false;
    while (q.next()) {
        const QString equip = q.text(QStringLiteral("Equip_CODE"));
        if (equip.trimmed().isEmpty())
            return QStringLiteral("MSG02");
        if (!any)
            first = equip;
        any = true;
    }
    if (!any)
        return QStringLiteral("MSG01");
    // Reached only when the order passes; on a refusal deptId and deptCode stay as the caller set
    // them.
    dm_.GetEquipmentDept(first, deptId, deptCode);
    return {};
}

int ReworkPrepare::AddMaterialLine(int wipId, int itemId, double needQty, QString& message)
{
    if (!ReworkNeedTaken(needQty)) {
        message = QStringLiteral("MSG09");
        return 0;
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int deptId = 0;
    QString deptCode;
    // Checked here again even if the caller asked before, because the department written below
    // comes from this call.
    message = CheckMaterialLine(wipId, deptId, deptCode);
    if (!message.isEmpty())
        return 0;
    const int id = dm_.GetNextID(conn, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"));
    if (id <= 0)
        throw db::DbError(QStringLiteral("WIP_SubItems_ALL: no key"));
    // Joining order and item makes an unknown item or an order no longer listed insert nothing.
    // The department is copied into the line, so a later change of the first operation leaves
    // existing material lines with theirs.
    if (conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                 "NEED_QTY, dept_id) SELECT ?, w.id, i.ID, i.CODE, SUBSTR(i.NAME, 1, 50), i.UNIT_OF_ISSUE, ?, ? "
                                 "FROM WIP_Main w JOIN inv_items i ON i.ID = ? WHERE w.id = ? AND w.")
                      + ReworkListed,
                  {id, needQty, deptId, itemId, wipId})
        != 1)
        return 0;
    // Only a null or blank EditDept is filled, so the first material line sets it and later ones
    // leave it. Submit raises the approval work with this value.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET EditDept = ? WHERE id = ? AND (EditDept IS NULL OR TRIM(EditDept) = '')"),
              {deptCode, wipId});
    tx.commit();
    return id;
}

bool ReworkPrepare::DeleteOperation(int lineId)
{
    return dm_.Data_01().exec(QStringLiteral("DELETE FROM WIP_LINES WHERE ID = ? AND MAIN_ID IN (SELECT id FROM WIP_Main WHERE ")
                                  + ReworkListed + QStringLiteral(")"),
                              {lineId})
           == 1;
}

bool ReworkPrepare::DeleteMaterialLine(int lineId)
{
    // WipComponentRows limits the delete to the rows the material grid shows, so an id of another
    // kind of row in the table deletes nothing.
    return dm_.Data_01().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE id = ? AND ") + WipComponentRows()
                                  + QStringLiteral(" AND WIP_ID IN (SELECT id FROM WIP_Main WHERE ") + ReworkListed
                                  + QStringLiteral(")"),
                              {lineId})
           == 1;
}

bool ReworkPrepare::SetMaterialNeed(int lineId, double needQty)
{
    // Refused before the database is asked; the caller gets the same false as for a line of an
    // unlisted order.
    if (!ReworkNeedTaken(needQty))
        return false;
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET NEED_QTY = ? WHERE id = ? AND ") + WipComponentRows()
                                  + QStringLiteral(" AND WIP_ID IN (SELECT id FROM WIP_Main WHERE ") + ReworkListed
                                  + QStringLiteral(")"),
                              {needQty, lineId})
           == 1;
}

ReworkPrepare::Result ReworkPrepare::Submit()
{
    db::Connection& conn = dm_.Data_01();
    Result result;
    db::Transaction tx(conn);
    const QString ticked = QStringLiteral("ENABLE_TO_NEXT = 'Y' AND ") + ReworkListed;
    {
        // Missing hours count as 0. With operations of 2.5 and 0 hours the order is refused, and
        // the first such order by id is named. One bad operation stops the whole submission,
        // including the orders that are complete.
        db::Query bad = conn.query(QStringLiteral("SELECT w.WIP_CODE FROM WIP_Main w JOIN WIP_LINES l ON l.MAIN_ID = w.id WHERE "
                                                  "w.id IN (SELECT id FROM WIP_Main WHERE %1) AND COALESCE(l.TIME_NEED_IN_HOUR, 0) <= 0 ORDER BY w.id, l.ID")
                                       .arg(ticked));
        if (bad.next()) {
            result.message = QStringLiteral("MSG05");
            result.badOrder = bad.text(QStringLiteral("WIP_CODE"));
            return result;
        }
    }
    // Must run before the state changes: the condition asks for 'NEW', so after the loop below it
    // would find none of the submitted orders.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET STD_HOUR = TIME_NEED_IN_HOUR WHERE MAIN_ID IN (SELECT id FROM WIP_Main WHERE ")
              + ticked + QLatin1Char(')'));
    // The orders are read into a list first, because the loop changes the state this query selects
    // by.
    QList<QPair<int, QString>> orders;
    db::Query q = conn.query(QStringLiteral("SELECT id, EditDept FROM WIP_Main WHERE ") + ticked + QStringLiteral(" ORDER BY id"));
    while (q.next())
        orders.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("EditDept"))});
    for (const auto& [id, dept] : orders) {
        // The state is tested again for each order. One that another client moved meanwhile
        // updates 0 rows, is skipped and raises no work.
        if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '3' WHERE id = ? AND CUR_State = 'NEW'"), {id}) != 1)
            continue;
        RaiseWipWork(dm_, QStringLiteral("WIPApprove"), dept);
        ++result.submitted;
    }
    // Returns without a commit, so the STD_HOUR update above is not kept either.
    if (result.submitted == 0) {
        result.message = QStringLiteral("MSG03");
        return result;
    }
    tx.commit();
    result.message = QStringLiteral("MSG04");
    return result;
}

} // namespace tarn::production
