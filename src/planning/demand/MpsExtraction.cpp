#include "planning/demand/MpsExtraction.h"
#include "planning/demand/TMpsPlanData.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpStop.h"
#include "planning/mrp/MrpSupply.h"
#include "planning/mrp/RunInput.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tarn::planning {

namespace {

const QString ExtractSection = QStringLiteral("frmMrp_Plan");
constexpr int ExtractBatch = 200;

// A subcontract line's issued material: the smallest committed / need x issued (0 without rows).
const QString ScMaterialAllows = QStringLiteral(
    "COALESCE((SELECT MIN(l.QUANTITY_COMMITTED / m.NEED_QTY * m.QTY_ALLOTED) FROM WIP_SubItems_ALL m "
    "JOIN SC_LINE_ALL l ON l.id = m.WIP_ID WHERE m.WIP_ID = %1 AND ")
    + ScMaterialRows("m") + QStringLiteral(" AND m.NEED_QTY <> 0), 0)");

// Component rows of orders that are not open: work orders past issuing (or gone), subcontract
// lines whose order is not in '5' or '6'. A work order's rows are all but the subcontract lists'
// (-9), a repair order's repaired item (-3) and rows an older version stored without a
// department among them; a rework order gets its materials in preparation ('NEW', '3'), before
// it is approved straight to '5', and keeps them.
const QString WipNotOpen = QStringLiteral("NOT EXISTS (SELECT 1 FROM WIP_Main w WHERE w.CUR_State IN ('NEW', '3', '4', '5', '6') "
    "AND w.id = WIP_SubItems_ALL.WIP_ID) AND ") + WipComponentRows("WIP_SubItems_ALL");
const QString ScNotOpen = QStringLiteral("NOT EXISTS (SELECT 1 FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON a.id = b.HEADER_ID "
    "WHERE a.STATUS_CODE IN ('5', '6') AND b.id = WIP_SubItems_ALL.WIP_ID) AND ") + ScMaterialRows("WIP_SubItems_ALL");

// Work orders with open supply, nothing received and no material issued are planned anew.
const QString UnstartedOrder = QStringLiteral(
    "COALESCE(QTY_RECEIVED, 0) = 0 "
    "AND EXISTS (SELECT 1 FROM INV_ITEMS_SUPPLY sp WHERE sp.SUPPLY_LINE_ID = WIP_Main.id AND sp.SUPPLY_KIND = 'WIP' "
    "AND sp.QUANTITY - sp.QTY_RECEIVED > 0) "
    "AND id IN (SELECT WIP_ID FROM WIP_SubItems_ALL WHERE ") + WipComponentRows()
    + QStringLiteral(" GROUP BY WIP_ID HAVING SUM(QTY_ALLOTED) = 0)");

// A subcontract line (key %1) that has not started: none of its material rows issued, no issue
// document waiting to be submitted and nothing received from it.
const QString ScLineNotStarted = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL c WHERE c.WIP_ID = %1 AND ") + ScMaterialRows("c")
    + QStringLiteral(" AND COALESCE(c.QTY_ALLOTED, 0) <> 0) "
    "AND NOT EXISTS (SELECT 1 FROM inv_material_transactions_main d WHERE d.SOURCE_LINE_ID = %1 "
    "AND d.Transaction_type = 'O' AND d.OPERATE_TYPE = 'SC' AND d.CUR_STATE = 'NEW') "
    "AND NOT EXISTS (SELECT 1 FROM SC_LINE_ALL r WHERE r.id = %1 AND COALESCE(r.QTY_RECEIVED, 0) <> 0)");

// The master schedule the extraction takes: the last one open to it.
const QString OpenSchedule = QStringLiteral(
    "SELECT COALESCE(MAX(ID), 0) FROM MPS_MAIN_PLAN WHERE CAN_UPDATE_TO_MRP <> 'N' AND Has_Change_Other = 'N'");

MrpStop UndatedStop(TdmUpdata& dm, const QStringList& undated)
{
    return MrpStop(dm.GetMsg(ExtractSection, QStringLiteral("MSG_UndatedLines")).arg(undated.join(QStringLiteral("，"))));
}

int CountOf(db::Connection& conn, const QString& sql, const QVariantList& values = {})
{
    return conn.scalar(sql, values).toInt();
}

// The keys a select gives, its rows locked as they are read (PostgreSQL): a client changing one
// meanwhile is waited for.
QList<int> LockedIds(db::Connection& conn, const QString& select)
{
    QList<int> ids;
    db::Query q = conn.query(select + conn.dialect().forUpdate());
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

} // namespace

MpsExtraction::MpsExtraction(TdmUpdata& dm, db::Connection& conn, MpsExtractionHooks hooks)
    : dm_(dm), conn_(conn), hooks_(std::move(hooks))
{
}

bool MpsExtraction::Ask(const QString& text)
{
    return !hooks_.confirm || hooks_.confirm(text);
}

void MpsExtraction::SetState(MpsExtractionResult& result, int state)
{
    result.autoRunState = state;
    if (hooks_.autoRunState)
        hooks_.autoRunState(state);
}

double MpsExtraction::ReceivedQtyOfSupply(double received, int sys711060)
{
    const int decimals = sys711060 >= 1 && sys711060 <= 6 ? sys711060 : sys711060 == 0 ? 0 : 3;
    return received < 0 ? 0.0 : RoundTo(received, decimals);
}

double MpsExtraction::ScLineMaterialQty(int scLineId)
{
    return conn_.scalar(QStringLiteral("SELECT ") + ScMaterialAllows.arg(QStringLiteral("?")), {scLineId}).toDouble();
}

double MpsExtraction::AllottedForChange(int soLineId, int mainItemId, int itemId)
{
    // Issued through the line's work orders and subcontract lines alike.
    return conn_.scalar(QStringLiteral("SELECT COALESCE(SUM(QTY_ALLOTED), 0) FROM WIP_SubItems_ALL WHERE ") + EitherSubItemRows()
                            + QStringLiteral(" AND SoLineID = ? AND MAIN_ITEM_ID = ? AND INV_ITEM_ID = ?"),
                        {soLineId, mainItemId, itemId})
        .toDouble();
}

OpenPlanWork MpsExtraction::CountOpenPlanWork()
{
    OpenPlanWork w;
    const int run = CountOf(conn_, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MRP_MAIN"));
    w.purchaseOrders = CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE MRP_ID = ? AND "
                                                   "COALESCE(TRIM(STATUS_CODE), '') IN ('PREPARE', '', '2', '3', '31', '4')"),
                             {run});
    w.subcontractOrders = CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE MRP_ID = ? AND "
                                                      "COALESCE(TRIM(STATUS_CODE), '') IN ('PREPARE', '', '2', '3', '4')"),
                                {run});
    w.workOrders = CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE SOURCE_TYPE = 'OM' AND "
                                               "COALESCE(TRIM(CUR_State), '') IN ('NEW', '', '2', '3', '4')"));
    w.inspections = CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE check_state = 'NEW'"));
    w.requisitions =
        CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = ? AND ENABLE_TO_NEXT = 'Y' "
                                    "AND UPDATE_TO_NEXT = 'N'"), {run})
        + CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = ? AND ENABLE_TO_NEXT = 'Y' "
                                      "AND UPDATE_TO_NEXT = 'N'"), {run})
        + CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ? AND UPDATE_TO_NEXT = 'N'"),
                {run})
        + CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM SC_Requisition_ALL WHERE MRP_MAIN_ID = ? AND UPDATE_TO_NEXT = 'N'"),
                {run});
    return w;
}

void MpsExtraction::LockItemsOf(bool scLines, bool orders, bool closingLines)
{
    // Every item of the purged lines' and orders' rows (and of the open lines of orders stopped
    // or closed, whose rows the clean-up closes), once and in ID order, after the orders and
    // lines themselves: a posting holds its order or line before its items, so the clean-up
    // never holds an item while it waits for an order or line a posting holds (a deadlock
    // otherwise). Read after those locks, the conditions give the same lines and orders.
    if (!conn_.dialect().isPostgres() || (!scLines && !orders && !closingLines))
        return;
    QStringList of;
    if (scLines)
        of << QString(QStringLiteral("(") + ScMaterialRows("s")
               + QStringLiteral(" AND s.WIP_ID IN (SELECT b.id FROM SC_LINE_ALL b WHERE %1))"))
                  .arg(UnstartedScLine());
    if (closingLines)
        of << QStringLiteral("(") + ScMaterialRows("s") + QStringLiteral(" AND s.WIP_ID IN (") + OpenLinesOfClosedOrders()
                  + QStringLiteral("))");
    if (orders)
        of << QString(QStringLiteral("(") + WipComponentRows("s")
               + QStringLiteral(" AND s.WIP_ID IN (SELECT id FROM WIP_Main WHERE %1))"))
                  .arg(UnstartedOrder);
    conn_.exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID IN (SELECT s.INV_ITEM_ID FROM WIP_SubItems_ALL s WHERE ")
               + of.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY ID") + conn_.dialect().forUpdate());
}

QString MpsExtraction::OpenLinesOfClosedOrders()
{
    // Open as the allocation counts it: 'NEW', or no state as an older version left a line.
    // (ScNotOpen names the kind too; said here where the statement meets the line.)
    return QStringLiteral("SELECT l.id FROM SC_LINE_ALL l WHERE COALESCE(l.CUR_STATE, 'NEW') = 'NEW' AND l.id IN "
                          "(SELECT WIP_SubItems_ALL.WIP_ID FROM WIP_SubItems_ALL WHERE ")
           + ScMaterialRows() + QStringLiteral(" AND ") + ScNotOpen + QStringLiteral(")");
}

QList<int> MpsExtraction::LockUnstartedOrders()
{
    return LockedIds(conn_, QStringLiteral("SELECT id FROM WIP_Main WHERE ") + UnstartedOrder + QStringLiteral(" ORDER BY id"));
}

int MpsExtraction::PurgeUnstartedOrders()
{
    const QList<int> orders = LockUnstartedOrders();
    LockItemsOf(false, true, false);
    return PurgeUnstartedOrders(orders);
}

int MpsExtraction::PurgeUnstartedOrders(const QList<int>& orders)
{
    // The orders are taken under their rows' locks, and what an approved or firmed one ('4',
    // '5') still holds of its items goes back before its rows go: each run would leave the
    // figure higher otherwise. The lock may have waited for an issue to the order: the release
    // and the delete ask again that nothing was issued, so a started order is neither.
    const QString& unstarted = UnstartedOrder;
    int n = 0;
    constexpr qsizetype Slice = 300;
    for (qsizetype first = 0; first < orders.size(); first += Slice) {
        const QList<int> slice = orders.mid(first, Slice);
        QVariantList ids;
        for (int id : slice)
            ids << id;
        const QString in = db::Placeholders(ids.size());
        // On the run's own connection (the extraction may run off the window's thread).
        AllocationMove move(dm_, conn_, slice, {});
        n += conn_.exec(QStringLiteral("DELETE FROM WIP_Main WHERE id IN (%1) AND ").arg(in) + unstarted, ids);
        move.SettleOrThrow();
    }
    return n + conn_.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE NOT EXISTS "
                                         "(SELECT 1 FROM WIP_Main m WHERE m.id = WIP_LINES.MAIN_ID)"));
}

int MpsExtraction::ReconcileSupply()
{
    const int decimals = dm_.GlobalParams().GetSys711060();
    const bool raiseSc = !dm_.GlobalParams().GetSys712075();
    struct Change { int id; double quantity; double received; };
    std::vector<Change> changes;
    db::Query q = conn_.query(
        QStringLiteral("SELECT s.ID, s.SUPPLY_KIND, s.QUANTITY, s.QTY_RECEIVED, CASE s.SUPPLY_KIND "
                       "WHEN 'WIP' THEN (SELECT w.QTY_RECEIVED FROM WIP_Main w WHERE w.id = s.SUPPLY_LINE_ID) "
                       "WHEN 'SC' THEN (SELECT c.QTY_RECEIVED FROM SC_LINE_ALL c WHERE c.id = s.SUPPLY_LINE_ID) "
                       "ELSE (SELECT p.QTY_RECEIVED FROM PO_LINE_ALL p WHERE p.id = s.SUPPLY_LINE_ID) END AS received, "
                       "CASE WHEN s.SUPPLY_KIND = 'SC' THEN %1 ELSE 0 END AS material "
                       "FROM INV_ITEMS_SUPPLY s WHERE s.SUPPLY_KIND IN ('WIP', 'SC', 'PO')")
            .arg(ScMaterialAllows.arg(QStringLiteral("s.SUPPLY_LINE_ID"))));
    while (q.next()) {
        const QString kind = q.value(1).toString().trimmed();
        const double quantity = q.value(2).toDouble();
        const double received = ReceivedQtyOfSupply(q.value(4).toDouble(), decimals);
        double expected = quantity;
        if (kind == QLatin1String("SC") && raiseSc)
            expected = std::max(quantity, q.value(5).toDouble());
        if (q.value(3).isNull() || q.value(2).isNull() || received != q.value(3).toDouble() || expected != quantity)
            changes.push_back({q.value(0).toInt(), expected, received});
    }
    for (size_t start = 0; start < changes.size(); start += ExtractBatch) {
        const size_t end = std::min(changes.size(), start + ExtractBatch);
        // The first row's casts type the whole list on PostgreSQL.
        QStringList rows;
        QVariantList values;
        for (size_t i = start; i < end; ++i) {
            rows << (i == start ? QStringLiteral("(CAST(? AS INTEGER), CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION))")
                                : QStringLiteral("(?, ?, ?)"));
            values << changes[i].id << changes[i].quantity << changes[i].received;
        }
        conn_.exec(QStringLiteral("WITH v(id, q, c) AS (VALUES %1) UPDATE INV_ITEMS_SUPPLY SET QUANTITY = v.q, "
                                  "QTY_RECEIVED = v.c FROM v WHERE INV_ITEMS_SUPPLY.ID = v.id")
                       .arg(rows.join(QStringLiteral(", "))),
                   values);
    }
    return int(changes.size());
}

QStringList MpsExtraction::UndatedLines(int scheduleId, std::vector<std::pair<int, QDateTime>>* typed)
{
    QStringList undated;
    db::Query q = conn_.query(QStringLiteral("SELECT ID, PRODUCT_CODE, SCHEDULE_DATE FROM MPS_MAIN_PLAN_ITEMS "
                                             "WHERE MAIN_ID = ? AND PLAN_QUANTITY + CHANGE_QUANTITY > 0 ORDER BY ID"),
                              {scheduleId});
    while (q.next()) {
        const QVariant value = q.value(2);
        const db::StoredDay day = db::ReadStoredDay(value);
        if (!day.day.isValid())
            undated << db::NamedText(q.text(QStringLiteral("PRODUCT_CODE")), day.unread);
        // A text not in the stored form is written back in it.
        else if (typed && value.typeId() == QMetaType::QString
                 && value.toString().trimmed() != db::SqlDateTimeText(day.day))
            typed->emplace_back(q.value(0).toInt(), day.day);
    }
    return undated;
}

int MpsExtraction::CopyMpsToDemand(int scheduleId)
{
    // The day of each line is read as the database adds days to it. A day an older version kept
    // as typed ("2026/12/20") gets the stored form first; a line without a day, or whose text
    // names none, would give no requirement day, a demand the MRP never plans: the extraction
    // stops and names it.
    std::vector<std::pair<int, QDateTime>> typed;
    const QStringList undated = UndatedLines(scheduleId, &typed);
    if (!undated.isEmpty())
        throw UndatedStop(dm_, undated);
    for (const auto& [lineId, day] : typed)
        conn_.exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET SCHEDULE_DATE = ? WHERE MAIN_ID = ? AND ID = ?"),
                   {day, scheduleId, lineId});
    const QString due = conn_.dialect().addDays(QStringLiteral("SCHEDULE_DATE"), QStringLiteral("COALESCE(DATE_CHANGE_QUANTITY, 0)"));
    return conn_.exec(
        QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_TYPE, DEMAND_SOURCE_HEADER_ID, DEMAND_SOURCE_LINE_id, "
                       "INV_ITEM_ID, UOM_CODE, LINE_ITEM_QUANTITY, REQUIREMENT_DATE, COMMENT, urgentNeed) "
                       "SELECT SOURCE_TYPE, MAIN_ID, SOURCE_line_ID, INV_ITEM_ID, UNIT_CODE, PLAN_QUANTITY + CHANGE_QUANTITY, %1, "
                       "DESCRIPTION, urgentNeed FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ? "
                       "AND PLAN_QUANTITY + CHANGE_QUANTITY > 0")
            .arg(due),
        {scheduleId});
}

int MpsExtraction::RecountItemChanges()
{
    return conn_.exec(QStringLiteral(
        "UPDATE OM_So_Lines_Item_Changes SET HaveChgeToQty = COALESCE((SELECT SUM(w.QTY_ALLOTED) FROM WIP_SubItems_ALL w "
        "WHERE ") + EitherSubItemRows("w") + QStringLiteral(
        " AND w.SoLineID = OM_So_Lines_Item_Changes.SOLINEID AND w.MAIN_ITEM_ID = OM_So_Lines_Item_Changes.Fitemid "
        "AND w.INV_ITEM_ID = CASE WHEN COALESCE(OM_So_Lines_Item_Changes.New_Item_id, 0) = 0 "
        "THEN OM_So_Lines_Item_Changes.SUB_ITEM_ID ELSE OM_So_Lines_Item_Changes.New_Item_id END), 0) "
        "WHERE EXISTS (SELECT 1 FROM OM_SCHEDULE_ITEMS p WHERE p.SOURCE_line_ID = OM_So_Lines_Item_Changes.SOLINEID)"));
}

QString MpsExtraction::UnstartedScLine()
{
    // Subcontract lines from order planning that have not started, with material rows. A line
    // with anything at the subcontractor, on its way there or back, stays whole.
    QString line = QStringLiteral("b.HEADER_ID IN (SELECT a.id FROM SC_HEADERS_ALL a WHERE a.STATUS_CODE IN ('5', '6')) "
                                  "AND EXISTS (SELECT 1 FROM WIP_SubItems_ALL c WHERE c.WIP_ID = b.id AND ")
                   + ScMaterialRows("c") + QStringLiteral(") AND ")
                   + ScLineNotStarted.arg(QStringLiteral("b.id"));
    if (conn_.columnExists(QStringLiteral("SC_LINE_ALL"), QStringLiteral("CUR_STATE")))
        line += QStringLiteral(" AND b.CUR_STATE = 'NEW'");
    if (conn_.columnExists(QStringLiteral("SC_LINE_ALL"), QStringLiteral("SOURCE_TYPE")))
        line += QStringLiteral(" AND b.SOURCE_TYPE = 'OM'");
    return line;
}

QList<int> MpsExtraction::LockUnstartedScLines()
{
    return LockedIds(conn_, QStringLiteral("SELECT b.id FROM SC_LINE_ALL b WHERE ") + UnstartedScLine()
                                + QStringLiteral(" ORDER BY b.id"));
}

int MpsExtraction::PurgeUnstartedScLines()
{
    const QList<int> lines = LockUnstartedScLines();
    LockItemsOf(true, false, false);
    return PurgeUnstartedScLines(lines);
}

int MpsExtraction::PurgeUnstartedScLines(const QList<int>& locked)
{
    // The lines were taken under their locks (an add or a document being generated for one is
    // waited for); what their rows still hold of their items goes back with them, as does their
    // expected supply.
    const QString& notStarted = ScLineNotStarted;
    const bool stated = conn_.columnExists(QStringLiteral("SC_LINE_ALL"), QStringLiteral("CUR_STATE"));
    int n = 0;
    constexpr qsizetype ScSlice = 300;
    for (qsizetype first = 0; first < locked.size(); first += ScSlice) {
        // The lock may have waited for a client that generated a document for the line or
        // issued to it: asked again in a statement of its own, which sees what that client
        // committed. Once the lines are held no document can be generated for them, so the
        // release and the deletes below act on the same lines; each still carries the condition.
        QVariantList ids;
        {
            QVariantList candidates;
            for (int id : locked.mid(first, ScSlice))
                candidates << id;
            db::Query q = conn_.query(QStringLiteral("SELECT b.id FROM SC_LINE_ALL b WHERE b.id IN (%1) AND ")
                                              .arg(db::Placeholders(candidates.size()))
                                          + notStarted.arg(QStringLiteral("b.id")) + QStringLiteral(" ORDER BY b.id"),
                                      candidates);
            while (q.next())
                ids << q.integer(QStringLiteral("id"));
        }
        if (ids.isEmpty())
            continue;
        const QString in = db::Placeholders(ids.size());
        // An open line's rows hold their unissued need (a line ended or issued released it).
        std::optional<AllocationMove> move;
        if (stated) {
            QList<int> lines;
            for (const QVariant& id : std::as_const(ids))
                lines << id.toInt();
            move.emplace(dm_, conn_, QList<int>{}, lines);
        }
        conn_.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'SC' AND SUPPLY_LINE_ID IN (%1) AND ").arg(in)
                       + notStarted.arg(QStringLiteral("INV_ITEMS_SUPPLY.SUPPLY_LINE_ID")),
                   ids);
        conn_.exec(QString(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE ") + ScMaterialRows()
                    + QStringLiteral(" AND COALESCE(QTY_ALLOTED, 0) = 0 AND WIP_ID IN (%1) AND "))
                           .arg(in)
                       + notStarted.arg(QStringLiteral("WIP_SubItems_ALL.WIP_ID")),
                   ids);
        n += conn_.exec(QStringLiteral("DELETE FROM SC_LINE_ALL WHERE id IN (%1) AND ").arg(in)
                            + notStarted.arg(QStringLiteral("SC_LINE_ALL.id")),
                        ids);
        if (move)
            move->SettleOrThrow();
    }
    return n;
}

int MpsExtraction::CleanUp(MpsExtractionResult& result)
{
    TGlobalParams& p = dm_.GlobalParams();
    db::Transaction tx(conn_);
    int n = 0;
    if (p.GetSys302003()) {
        if (CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                        "AND OPERATE_TYPE = 'SC' AND CUR_STATE = 'NEW'"))
            > 0) {
            result.state = MpsExtractionResult::State::IssuePending;
            result.message = QStringLiteral("在外协领料模块，已经有外协单生成了领料单，请处理后再执行MRP计算");
            result.showIssuePage = true;
            return -1;
        }
    }
    // Locations first, as a posting takes them before its order; then, as every posting takes
    // them, the work orders to purge, the subcontract lines to purge or whose rows close below
    // (one statement, in ID order), then all their items.
    n += conn_.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET DegreeQty = 0 WHERE DegreeQty IS NULL "
                                   "AND current_Number > 0"));
    const bool scLines = p.GetSys302003();
    const QList<int> orders = LockUnstartedOrders();
    // Open lines of subcontract orders stopped or closed hold their rows' need, which the
    // clean-up closes below (an older version's lines may have no state column at all).
    const bool stated = conn_.columnExists(QStringLiteral("SC_LINE_ALL"), QStringLiteral("CUR_STATE"));
    QStringList held;
    if (scLines)
        held << QStringLiteral("(") + UnstartedScLine() + QStringLiteral(")");
    if (stated)
        held << QStringLiteral("b.id IN (") + OpenLinesOfClosedOrders() + QStringLiteral(")");
    if (!held.isEmpty())
        LockedIds(conn_, QStringLiteral("SELECT b.id FROM SC_LINE_ALL b WHERE ") + held.join(QStringLiteral(" OR "))
                             + QStringLiteral(" ORDER BY b.id"));
    const QList<int> lines = scLines ? LockUnstartedScLines() : QList<int>();
    LockItemsOf(scLines, true, stated);
    if (scLines) {
        n += PurgeUnstartedScLines(lines);
        n += conn_.exec(QStringLiteral("DELETE FROM SC_HEADERS_ALL WHERE NOT EXISTS "
                                       "(SELECT 1 FROM SC_LINE_ALL b WHERE b.HEADER_ID = SC_HEADERS_ALL.id)"));
    }
    n += PurgeUnstartedOrders(orders);
    for (const char* table : {"MRP_WIP_Req_Depend", "MRP_WIP_Requisition_ALL", "MRP_WIP_Requisition_LINES"})
        n += conn_.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    n += conn_.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE QUANTITY - QTY_RECEIVED <= 0 AND EXISTS "
                                   "(SELECT 1 FROM OM_So_Lines b JOIN OM_So_Headers a ON a.id = b.HEADER_ID "
                                   "WHERE b.id = INV_ITEMS_SUPPLY.SoLineID AND a.CURRENT_STATE = '6')"));
    // Component rows of orders that are not open: deleted when nothing was issued, else closed.
    // Of them only an open subcontract line of an order stopped or closed holds anything; its
    // rows go through the mover, whose lines (and their items) are held already.
    std::optional<AllocationMove> move;
    if (stated)
        move.emplace(dm_, conn_, QList<int>{}, LockedIds(conn_, OpenLinesOfClosedOrders() + QStringLiteral(" ORDER BY l.id")));
    n += conn_.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE QTY_ALLOTED = 0 AND ") + WipNotOpen);
    n += conn_.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE QTY_ALLOTED = 0 AND ") + ScNotOpen);
    n += conn_.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE ") + WipNotOpen);
    n += conn_.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE ") + ScNotOpen);
    if (move)
        move->SettleOrThrow();
    result.supplyReconciled = ReconcileSupply();
    tx.commit();
    return n;
}

MpsExtractionResult MpsExtraction::Run()
{
    MpsExtractionResult result;
    TGlobalParams& p = dm_.GlobalParams();
    SetState(result, 1);
    try {
        // Open work of the previous run and the operator's questions: nothing written yet.
        if (!p.GetSys302035()) {
            result.open = CountOpenPlanWork();
            const OpenPlanWork& w = result.open;
            if (w.Orders() > 0) {
                result.state = MpsExtractionResult::State::OpenOrders;
                result.message = dm_.GetMsg(ExtractSection, QStringLiteral("MSG66")) + QString::number(w.purchaseOrders)
                                 + dm_.GetMsg(ExtractSection, QStringLiteral("MSG67")) + QString::number(w.subcontractOrders)
                                 + dm_.GetMsg(ExtractSection, QStringLiteral("MSG68")) + QString::number(w.workOrders)
                                 + dm_.GetMsg(ExtractSection, QStringLiteral("MSG69"));
                result.disableGetMps = true;
                return result;
            }
            if (w.inspections > 0
                && !Ask(QStringLiteral("有 %1 种物料等待入库检验，由于不知这些物料是否合格，若现在运行MRP，则会重复生成这些物料的需求，继续运行吗？")
                            .arg(w.inspections))) {
                result.state = MpsExtractionResult::State::Declined;
                return result;
            }
        }
        const int unreturned = CountOf(conn_, QStringLiteral(
            "SELECT COUNT(*) FROM WIP_SubItems_ALL b JOIN WIP_Main a ON a.id = b.WIP_ID "
            "WHERE b.QTY_ALLOTED - b.QTY_used > 0.01 AND b.backQty = 0 AND COALESCE(b.Back_state, '') NOT IN ('1', '2', '3', '8') "
            "AND ") + WipComponentRows("b") + QStringLiteral(" AND a.CUR_State = '8'"));
        if (unreturned > 0
            && !Ask(QStringLiteral("WIP关闭后，有 %1 种物料还没有退料，现在运行MRP，可能会因此产生缺料或呆料？").arg(unreturned))) {
            result.state = MpsExtractionResult::State::Declined;
            return result;
        }
        const int closedSc = CountOf(conn_, QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE STATUS_CODE = '12'"));
        if (closedSc > 0
            && !Ask(QStringLiteral("外协关闭后，有 %1 种物料还没有退料，现在运行MRP，则可能会因此产生呆料或缺料？").arg(closedSc))) {
            result.state = MpsExtractionResult::State::Declined;
            return result;
        }

        // A schedule line without a day stops the run before anything is written, the clean-ups
        // included; the run checks again as it copies.
        const int schedule = CountOf(conn_, OpenSchedule);
        if (const QStringList undated = UndatedLines(schedule); !undated.isEmpty())
            throw UndatedStop(dm_, undated);

        // The clean-ups stay when a later check stops.
        const int cleaned = CleanUp(result);
        if (cleaned < 0)
            return result;
        result.cleanedUp = cleaned;

        const double rawHorizon =
            conn_.scalar(QStringLiteral("SELECT float_value FROM syscode_publish WHERE id = ?"), {302001}).toDouble();
        const int horizon = int(std::ceil(rawHorizon));
        if (horizon <= 1) {
            result.state = MpsExtractionResult::State::NoHorizon;
            result.message = dm_.GetMsg(ExtractSection, QStringLiteral("MSG07"));
            return result;
        }
        const QDateTime now = dm_.SessionNow();
        const QDate day = now.date();
        const struct { int kind; const char* key; } rules[] = {{1, "MSG08"}, {6, "MSG09"}, {2, "MSG10"}, {3, "MSG11"}};
        for (const auto& r : rules) {
            QString prefix;
            int width = 0;
            if (dm_.GetCodeRule(conn_, r.kind, prefix, width) < 0) {
                result.log << dm_.GetMsg(ExtractSection, QStringLiteral("MSG79")) + QLatin1Char('=')
                                  + dm_.GetMsg(ExtractSection, QStringLiteral("MSG80"));
                result.state = MpsExtractionResult::State::NoCodeRule;
                result.message = dm_.GetMsg(ExtractSection, QString::fromLatin1(r.key));
                return result;
            }
        }
        MrpSupply supply(dm_, now);
        TdmUpdata::WeekFlags flags;
        int deptId = 0;
        TMpsPlanData::LoadCalendar(dm_, conn_, flags, deptId);
        const TdmUpdata::CalendarExceptions exceptions = dm_.LoadCalendarExceptions(conn_);
        if (!TMpsPlanData::HasWorkingDay(flags, exceptions)) {
            result.state = MpsExtractionResult::State::NoWorkDay;
            result.message = dm_.GetMsg(ExtractSection, QStringLiteral("MSG_NoWorkDay"));
            return result;
        }
        supply.SetCalendar(flags, exceptions);
        const int scheduleId = CountOf(conn_, OpenSchedule);
        if (scheduleId <= 0) {
            result.state = MpsExtractionResult::State::NoSchedule;
            result.message = dm_.GetMsg(ExtractSection, QStringLiteral("MSG12"));
            return result;
        }

        // The run: whole or not at all.
        db::Transaction tx(conn_);
        // Of two clients only one takes the schedule.
        if (conn_.exec(QStringLiteral("UPDATE MPS_MAIN_PLAN SET Has_Change_Other = 'Y' WHERE ID = ? AND Has_Change_Other = 'N'"),
                       {scheduleId})
            != 1) {
            result.state = MpsExtractionResult::State::NoSchedule;
            result.message = dm_.GetMsg(ExtractSection, QStringLiteral("MSG12"));
            return result;
        }
        const int runId = dm_.GetNextID(conn_, QStringLiteral("MRP_MAIN"), QStringLiteral("ID"));
        if (runId <= 0)
            throw db::DbError(QStringLiteral("no key of MRP_MAIN"));
        conn_.exec(QStringLiteral("DELETE FROM MRP_ITEMS_Calculate"));
        conn_.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, SOURCE_ID, CREATION_DATE, CREATED_BY, CREATED_BY_NAME) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {runId, now, scheduleId, QDateTime(day, QTime(0, 0)), p.GetUserID(), p.GetUserName().left(50)});
        conn_.exec(QStringLiteral("DELETE FROM INV_ITEMS_DEMAND"));
        try {
            result.demandRows = CopyMpsToDemand(scheduleId);
        } catch (const db::DbError&) {
            tx.rollback();
            result.log << dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG32")) + QLatin1Char('=')
                              + dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG33"));
            result.state = MpsExtractionResult::State::CopyFailed;
            result.message = dm_.GetMsg(ExtractSection, QStringLiteral("MSG05"));
            return result;
        }
        MrpBucketStore store(runId, day, now, p.GetUserID());
        supply.LoadIndepDemand(conn_, store, horizon, day, true);
        result.bucketRows = store.Count();
        if (p.GetSys201040()) {
            // The netting run reads the need again with the rest of its input.
            result.openNeedItems = int(mrp::LoadOpenComponentNeedBySoLine(conn_).size());
            RecountItemChanges();
        }
        dm_.LogOperation(conn_, 10106, dm_.GetMsg(ExtractSection, QStringLiteral("MSG13")));
        tx.commit();
        result.runId = runId;
        result.scheduleId = scheduleId;
        result.state = MpsExtractionResult::State::Extracted;
        SetState(result, 2);
    } catch (const MrpStop& e) {
        result.state = MpsExtractionResult::State::Failed;
        result.message = e.message();
    } catch (const std::exception& e) {
        result.state = MpsExtractionResult::State::Failed;
        result.message = dm_.GetMsg(ExtractSection, QStringLiteral("MSG05")) + QStringLiteral(" ") + QString::fromStdString(e.what());
    }
    return result;
}

} // namespace tarn::planning
