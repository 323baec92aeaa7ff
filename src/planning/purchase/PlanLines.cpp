/*
 * Adds requirement lines to a run, either one entered by hand or one for each item whose stock is
 * below its minimum. Both ways fill the same insert statement and commit the lines together with
 * their log entries. The reorder step clears the run's untaken ROP lines before it looks for
 * candidates, because an item that still has a line in the table is not a candidate.
 */
#include "planning/purchase/PlanLines.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LongRun.h"

namespace tarn::planning {

namespace {

// The table name is put in as %1 because a table cannot be a bound parameter. The values are bound
// by position, so both callers must follow the column order. MAIN_TYPE is 'HAND' for reorder lines
// too; SOURCE_TYPE comes from the caller.
const QString InsertLine = QStringLiteral(
    "INSERT INTO %1 (ID, MAIN_ID, MAIN_TYPE, MRP_PLAN_CODE, SOURCE_TYPE, UPDATE_TO_NEXT, ENABLE_TO_NEXT, LAST_UPDATE_DATE, "
    "LAST_UPDATED_BY, LAST_UPDATED_BYNAME, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, SPECIFICATION, PLAN_POR, "
    "MRP_MIN_STOCK_NUM, Qty_oh, PLAN_DATE, POR_RECEIVE_DATE, Periods_Date, EngComment) "
    "VALUES (?, ?, 'HAND', ?, ?, 'N', 'Y', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Blank text becomes NULL; other text is stored with its outer spaces.
QVariant TextOrNull(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

QString CheckHandLine(const HandLine& line)
{
    // A quantity of 0 or 0.000005 is refused here. This test comes first, so a line without name
    // and without item answers MSG01.
    if (line.itemName.trimmed().isEmpty() || line.planPor < 0.00001)
        return QStringLiteral("MSG01");
    if (line.itemId <= 0)
        return QStringLiteral("MSG04");
    return {};
}

void SaveHandLine(db::Connection& conn, const PlanKind& kind, HandLine line, const LineStamp& stamp,
                  const std::function<void(db::Connection&)>& log)
{
    const QDateTime today = QDateTime(stamp.sessionNow.date(), QTime(0, 0));
    // The comparison is with midnight, so a plan date of today passes. On 10 May at 14:00, 9 May
    // becomes 11 May 14:00, while 10 May 00:00 stays.
    if (!line.planDate.isValid() || line.planDate < today)
        line.planDate = stamp.sessionNow.addDays(1);
    db::Transaction tx(conn);
    conn.exec(InsertLine.arg(kind.requirementTable),
              {line.id, line.runId, line.planCode, line.sourceType, stamp.sessionNow, stamp.userId, stamp.userName,
               line.itemId, line.itemCode, line.itemName, TextOrNull(line.mapNo), TextOrNull(line.itemSpec),
               line.planPor, QVariant(), QVariant(), line.planDate,
               line.receiveDate.isValid() ? QVariant(line.receiveDate) : QVariant(), today, TextOrNull(line.engComment)});
    if (log)
        log(conn);
    tx.commit();
}

int DeleteUntakenRop(db::Connection& conn, const PlanKind& kind, int runId)
{
    return conn.exec(QStringLiteral("DELETE FROM %1 WHERE SOURCE_TYPE = 'ROP' AND UPDATE_TO_NEXT = 'N' AND MAIN_ID = ?")
                         .arg(kind.requirementTable),
                     {runId});
}

// Stock is summed per item before the join, so several locations still give one row. A minimum of
// 50 with 20 in stock qualifies, 50 with 50 does not.
std::vector<RopCandidate> RopCandidates(db::Connection& conn, const PlanKind& kind)
{
    std::vector<RopCandidate> out;
    // Locations without a count hold nothing.
    db::Query q = conn.query(
        QStringLiteral("SELECT i.ID, i.CODE, i.NAME, i.MAP_NO, i.SPECIFICATION, i.MRP_MIN_STOCK_NUM, COALESCE(s.oh, 0) AS oh "
                       "FROM inv_items i LEFT JOIN (SELECT ITEM_ID, SUM(COALESCE(current_Number, 0)) AS oh "
                       "FROM inv_warehouse_LOCATION GROUP BY ITEM_ID) s ON s.ITEM_ID = i.ID "
                       "WHERE i.ITEM_SOURCE_TYPE = ? AND i.MRP_MIN_STOCK_NUM > 0 AND i.MRP_MIN_STOCK_NUM > COALESCE(s.oh, 0) "
                       "AND NOT EXISTS (SELECT 1 FROM %1 r WHERE r.INV_ITEM_ID = i.ID) ORDER BY i.CODE")
            .arg(kind.requirementTable),
        {kind.itemSourceType});
    while (q.next()) {
        RopCandidate c;
        c.itemId = q.value(0).toInt();
        c.code = db::TrimmedText(q.value(1));
        c.name = db::TrimmedText(q.value(2));
        c.mapNo = db::TrimmedText(q.value(3));
        c.itemSpec = db::TrimmedText(q.value(4));
        c.safety = q.value(5).toDouble();
        c.onHand = q.value(6).toDouble();
        out.push_back(c);
    }
    return out;
}

int AddReorderPointLines(db::Connection& conn, const PlanKind& kind, int runId, const LineStamp& stamp,
                         const QDateTime& now, const RopHooks& hooks, ui::RunContext* ctx)
{
    db::Transaction tx(conn);
    DeleteUntakenRop(conn, kind, runId);
    // Read after the deletion, so a removed ROP line cannot lend its period to the new ones.
    const QVariant first = conn.scalar(
        QStringLiteral("SELECT Periods_Date FROM %1 WHERE MAIN_ID = ? ORDER BY INV_ITEM_ID, Periods_Date, ID LIMIT 1")
            .arg(kind.requirementTable),
        {runId});
    const QDateTime period = first.isNull() ? now : db::ToDateTime(first);
    const std::vector<RopCandidate> candidates = RopCandidates(conn, kind);
    if (candidates.empty()) {
        // The deletion above must be kept even when there is nothing to add.
        tx.commit();
        return 0;
    }
    // One block of keys is handed out in candidate order: three candidates and a first key of 501
    // give 501, 502 and 503.
    int key = hooks.reserveKeys(conn, int(candidates.size()));
    if (key <= 0)
        throw db::DbError(QStringLiteral("no keys could be reserved for %1").arg(kind.requirementTable));
    int added = 0;
    for (const RopCandidate& c : candidates) {
        const QString code = hooks.nextCode(conn);
        if (code == u"error")
            throw db::DbError(QStringLiteral("no numbering rule of kind %1").arg(PlanCodeKind));
        // The planned quantity is the shortage: a minimum of 50 with 20 on hand plans 30.
        conn.exec(InsertLine.arg(kind.requirementTable),
                  {key++, runId, code, QStringLiteral("ROP"), stamp.sessionNow, stamp.userId, stamp.userName,
                   c.itemId, c.code, c.name, TextOrNull(c.mapNo), TextOrNull(c.itemSpec), c.safety - c.onHand,
                   c.safety, c.onHand, now, now.addDays(20), period, QVariant()});
        if (hooks.log)
            hooks.log(conn, code);
        ++added;
        // A cancel throws before the commit below, so lines already inserted are not committed.
        // With 250 candidates this point is reached at 100 and 200.
        if (ctx && added % 100 == 0) {
            ctx->throwIfCancelled();
            ctx->progress(added, qint64(candidates.size()));
        }
    }
    tx.commit();
    return added;
}

} // namespace tarn::planning
