/*
 * Moves ticked proposals into the work-order flow in one transaction and settles what hangs on
 * them. Release loads the open sales-order lines into lines_, then takes each id in turn: a
 * guarded UPDATE moves the proposal, and only if it moved are sales-order lines covered, a work
 * counter raised and the requisition deleted. lines_ carries covered quantities from one proposal
 * to the next, so ReadOrderLines must run before SpreadOverOrderLines. The recounts wait until
 * after the commit.
 */
#include "planning/scheduling/ApsRelease.h"
#include "planning/scheduling/ApsRunInput.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::planning {

void ApsRelease::ReadOrderLines(db::Connection& conn)
{
    lines_.clear();
    // In the order the run promised them: by requested day as the one reading reads it.
    for (const RunOpenSoLine& l : OpenSoLinesByDay(conn))
        lines_[l.itemId].push_back({l.id, l.quantity, 0});
}

// Quantities add up over the calls of one release. With lines of 10, 5 and 20, a quantity of 12
// dates the first and leaves 2 on the second without a date; a later 3 for the same item skips the
// first, finds 3 free on the second and dates it. An item without open lines changes nothing.
void ApsRelease::SpreadOverOrderLines(db::Connection& conn, int itemId, double quantity)
{
    auto it = lines_.find(itemId);
    if (it == lines_.end())
        return;
    double remaining = quantity;
    for (SoCoverLine& l : *it) {
        if (remaining <= 0)
            break;
        const double free = l.orderQuantity - l.covered;
        if (free <= 0)
            continue;
        if (remaining < free) {
            l.covered += remaining;
            return;
        }
        // An earlier ApsDo_DATE is kept; in memory the line counts as covered either way.
        conn.exec(QStringLiteral("UPDATE OM_So_Lines SET ApsDo_DATE = CURRENT_TIMESTAMP WHERE id = ? AND ApsDo_DATE IS NULL"),
                  {l.id});
        l.covered = l.orderQuantity;
        remaining -= free;
    }
}

void ApsRelease::DeleteRequisition(db::Connection& conn, int requisitionId)
{
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_LINES WHERE MAIN_ID = ?"), {requisitionId});
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_ALL WHERE ID = ?"), {requisitionId});
    conn.exec(QStringLiteral("DELETE FROM MRP_WIP_Req_Depend WHERE subWipRID = ?"), {requisitionId});
}

ApsReleaseResult ApsRelease::Release(const std::vector<int>& wipIds, bool queried, bool canEdit)
{
    ApsReleaseResult r;
    const QString section = QString::fromLatin1(Section);
    if (!queried) {
        r.message = dm_.GetMsg(section, QStringLiteral("MSG03"));
        return r;
    }
    if (!canEdit) {
        r.message = dm_.GetMsg(section, QStringLiteral("MSG_NoEditRight"));
        return r;
    }
    db::Connection& c = dm_.Data_01();
    const TdmUpdata::FlowStep step = dm_.NextWipState(QString());
    try {
        db::Transaction tx(c);
        ReadOrderLines(c);
        for (const int id : wipIds) {
            db::Query p = c.query(QStringLiteral("SELECT WIP_CODE, INV_ITEM_ID, POR, WIP_ResID, InvOutDeptCode, "
                                                 "ENABLE_TO_NEXT FROM WIP_Main WHERE id = ?"),
                                  {id});
            // A missing row is reported by its id, an unticked one is passed over silently, and a
            // ticked one that has left state '01' is reported by its code.
            const bool found = p.next();
            if (found && p.text(QStringLiteral("ENABLE_TO_NEXT")) != QLatin1String("Y"))
                continue;   // not ticked
            // Only a ticked proposal moves: one released or deleted meanwhile is left alone.
            AllocationMove move(dm_, c, {id}, {});
            // The first operation is the earliest start; one with none, or with a text an older
            // version kept (SQLite, which sorts it before every day), only after the dated ones.
            const int moved = found ? c.exec(QStringLiteral(
                "UPDATE WIP_Main SET CUR_State = ?, "
                "BOM_ID = (SELECT i.BOM_ID FROM inv_items i WHERE i.ID = WIP_Main.INV_ITEM_ID), "
                "wipFirLID = (SELECT l.ID FROM WIP_LINES l WHERE l.MAIN_ID = WIP_Main.id "
                "ORDER BY CASE WHEN l.DATE_PLAN_START IS NULL OR %1 THEN 1 ELSE 0 END, l.DATE_PLAN_START, l.ID LIMIT 1) "
                "WHERE id = ? AND CUR_State = '01' AND ENABLE_TO_NEXT = 'Y'")
                .arg(c.dialect().keptDayText(QStringLiteral("l.DATE_PLAN_START"))),
                {step.state, id}) : 0;
            if (moved == 0) {
                r.skipped << (found ? p.text(QStringLiteral("WIP_CODE")) : QString::number(id));
                continue;
            }
            // Settled only once the UPDATE has moved the row; a skipped proposal never gets this
            // far.
            move.SettleOrThrow();
            SpreadOverOrderLines(c, p.integer(QStringLiteral("INV_ITEM_ID")), p.number(QStringLiteral("POR")));
            const QString dept = p.text(QStringLiteral("InvOutDeptCode")).trimmed();
            if (!dept.isEmpty())
                dm_.IncDeptWorkNum(step.code, dept);
            else
                dm_.IncMenuWorkNum(step.code);
            DeleteRequisition(c, p.integer(QStringLiteral("WIP_ResID")));
            ++r.released;
        }
        if (r.released > 0)
            dm_.LogOperation(LogReleased, dm_.GetMsg(QString::fromLatin1(PlanSection), QStringLiteral("MSG03")));
        tx.commit();
    } catch (const db::DbError& e) {
        // The transaction object is already destroyed here and was not committed, so the counts
        // and skipped codes gathered so far no longer hold and are reset.
        r = ApsReleaseResult{};
        r.message = e.message();
        return r;
    }
    // Reached even when no proposal moved: done then means that the release ran, with released at
    // 0 and any skipped codes in the message.
    r.done = true;
    if (!dm_.GlobalParams().GetSys201070())
        dm_.RecountWorkNum(QStringLiteral("OrderSend"));
    dm_.RecountWorkNum(QStringLiteral("WIPPrepare"));
    r.message = dm_.GetMsg(QString::fromLatin1(PlanSection), QStringLiteral("MSG03"));
    if (!r.skipped.isEmpty())
        r.message += QLatin1Char('\n') + dm_.GetMsg(section, QStringLiteral("MSG_ReleaseSkipped"))
                     + r.skipped.join(QStringLiteral(", "));
    return r;
}

} // namespace tarn::planning
