/*
 * Deletes the newest MRP_MAIN row and undoes its side effects, as long as Has_Change_Other is
 * still 'N'. The flag is read first for a quick refusal and tested again inside the DELETE, whose
 * row count decides whether the clean-up goes on. The clean-up statements share one transaction,
 * so a database error on the way reports the error text and leaves done false.
 */
#include "planning/mrp/MrpCancel.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

namespace tarn::mrp {

namespace {
const QString CancelSection = QStringLiteral("frmMrp_Plan");
constexpr int CancelApsRunLock = 5101;
}

MrpCancelResult CancelLatestRun(TdmUpdata& dm, db::Connection& conn)
{
    MrpCancelResult result;
    db::Query main = conn.query(QStringLiteral("SELECT ID, Has_Change_Other FROM MRP_MAIN ORDER BY ID DESC LIMIT 1"));
    // An empty MRP_MAIN is refused with the same message as a run whose flag has moved on.
    if (!main.next() || main.text(QStringLiteral("Has_Change_Other")).trimmed() != QLatin1String("N")) {
        result.message = dm.GetMsg(CancelSection, QStringLiteral("MSG30"));
        return result;
    }
    const int mainId = main.integer(QStringLiteral("ID"));
    result.mainId = mainId;
    try {
        db::Transaction tx(conn);
        // Only a run still without plans: a generation that got there first wins.
        if (conn.exec(QStringLiteral("DELETE FROM MRP_MAIN WHERE ID = ? AND Has_Change_Other = 'N'"), {mainId}) != 1) {
            result.message = dm.GetMsg(CancelSection, QStringLiteral("MSG30"));
            return result;
        }
        // The bucket table holds the current run only.
        conn.exec(QStringLiteral("DELETE FROM MRP_ITEMS_Calculate"));
        conn.exec(QStringLiteral("DELETE FROM MRP_ITEMS_Calculate_WIP WHERE MAIN_ID = ?"), {mainId});
        conn.exec(QStringLiteral("DELETE FROM WIP_EQUIP_USEINFO WHERE MRP_ID = ?"), {mainId});
        conn.exec(QStringLiteral("UPDATE MPS_MAIN_PLAN SET Has_Change_Other = 'N' "
                                 "WHERE id = (SELECT MAX(id) FROM MPS_MAIN_PLAN)"));
        // The scheduling proposals of the run and the scheduling lock.
        conn.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE MAIN_ID IN "
                                 "(SELECT ID FROM WIP_Main WHERE CUR_State IN ('00', '01'))"));
        // WIP_Main goes after its lines: the lines are found by a subquery on it, which would
        // match nothing once the headers are gone.
        conn.exec(QStringLiteral("DELETE FROM WIP_Main WHERE CUR_State IN ('00', '01')"));
        // Ties of operations that no longer exist, the proposals' own included.
        conn.exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE NOT EXISTS "
                                 "(SELECT 1 FROM WIP_LINES l WHERE l.ID = WIP_LINES_TIE_ADD.WIP_LINE_ID)"));
        // Freed inside the transaction, so the lock row changes only together with the deletions.
        conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = ?"), {CancelApsRunLock});
        tx.commit();
    } catch (const db::DbError& e) {
        result.message = e.message();
        return result;
    }
    result.done = true;
    result.message = dm.GetMsg(CancelSection, QStringLiteral("MSG31"));
    return result;
}

} // namespace tarn::mrp
