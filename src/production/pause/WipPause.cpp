/*
 * Builds the order lists for pausing and moves a work order into and out of the paused state,
 * which lives in WIP_Main.StopState. Both moves are UPDATEs that name the state they expect in
 * their WHERE clause, and the affected row count decides the outcome, so no earlier read has to be
 * relied on. Pause reports refusals as message keys and reaches its commit only after all its
 * steps have succeeded. ListQuery returns SQL together with its bound values, and the two must
 * stay in step.
 */
#include "production/pause/WipPause.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::production {

QString WipPause::SearchColumn(const QString& clickedField)
{
    // The match ignores case but returns the spelling of this list, so ListQuery can put the
    // result into SQL without passing on the caller's text: "wip_code" gives "WIP_CODE".
    for (const char* column : {"INV_ITEM_NAME", "WIP_CODE", "SPECIFICATION"})
        if (clickedField.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(column);
    return QStringLiteral("INV_ITEN_CODE");
}

const char* WipPause::SearchLabelKey(const QString& column)
{
    // These comparisons are exact, so pass a result of SearchColumn: "wip_code" in lower case
    // would fall through to MSG10.
    if (column == u"INV_ITEM_NAME")
        return "MSG11";
    if (column == u"WIP_CODE")
        return "MSG12";
    if (column == u"SPECIFICATION")
        return "MSG13";
    return "MSG10";
}

QPair<QString, QVariantList> WipPause::ListQuery(const db::Dialect& dialect, List list, const QString& column,
                                                 const QString& text)
{
    const QString paused = QStringLiteral("a.StopState = 'Y'");
    QString sql;
    switch (list) {
    case List::Active:
        // The NULL test is needed because NULL <> 'Y' is not true in SQL; without it, orders whose
        // StopState was never set would drop out of the active list.
        sql = QStringLiteral("SELECT a.* FROM WIP_Main a WHERE a.CUR_State IN ('6','5') AND (a.StopState IS NULL OR "
                             "a.StopState <> 'Y')");
        break;
    case List::Paused:
        sql = QStringLiteral("SELECT a.* FROM WIP_Main a WHERE a.CUR_State IN ('6','5') AND ") + paused;
        break;
    case List::Query:
        // The join gives one row per pause record, so an order with two records appears twice and
        // one without records does not appear. Records of a resumed order stay in the table but
        // are filtered out by its StopState.
        sql = QStringLiteral("SELECT a.*, b.ID AS PAUSE_ID, b.TechCODE, b.TechNAME, b.PauseQty, b.PutPosition, "
                             "b.DESCRIPTION AS PauseDescription FROM WIP_Main a JOIN WIP_Pause_detail b ON a.id = b.MAIN_ID "
                             "WHERE a.CUR_State IN ('6','5') AND ")
              + paused;
        break;
    }
    QVariantList values;
    if (!text.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + dialect.textPosition(QStringLiteral("a.") + SearchColumn(column), QStringLiteral("?"))
               + QStringLiteral(" > 0");
        values << text.trimmed();
    }
    // For List::Query the ID of the pause record is added below as the last sort key, which gives
    // the several rows of one order a fixed sequence.
    sql += list == List::Active ? QStringLiteral(" ORDER BY a.id") : QStringLiteral(" ORDER BY a.Periods_Date, a.id");
    if (list == List::Query)
        sql += QStringLiteral(", b.ID");
    return {sql, values};
}

QString WipPause::Pause(int wipId, const QList<PauseRow>& rows)
{
    if (rows.isEmpty())
        return QStringLiteral("MSG03");
    for (const PauseRow& row : rows)
        if (row.putPosition.trimmed().isEmpty())
            return QStringLiteral("MSG04");
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    db::Transaction tx(conn);
    // This is check and change in one: an order that is already paused, in another state or
    // nonexistent updates 0 rows, and the method ends before any record is written.
    if (conn.exec(QStringLiteral("UPDATE WIP_Main SET StopState = 'Y' WHERE id = ? AND CUR_State IN ('5','6') AND "
                                 "(StopState IS NULL OR StopState <> 'Y')"),
                  {wipId})
        != 1)
        return QStringLiteral("MSG06");
    // The rows first, while the operation lines still carry their equipment.
    for (const PauseRow& row : rows) {
        const int id = dm_.GetNextID(conn, QStringLiteral("WIP_Pause_detail"), QStringLiteral("ID"));
        if (id <= 0)
            throw db::DbError(QStringLiteral("WIP_Pause_detail: no key"));
        // The WHERE ties the line to the order, so a lineId of another order selects nothing,
        // inserts 0 rows and ends in MSG03 before the commit. A blank description is bound as
        // null, which makes COALESCE take the line's own.
        if (conn.exec(QStringLiteral("INSERT INTO WIP_Pause_detail (ID, MAIN_ID, TechCODE, TechNAME, TIME_NEED_IN_HOUR, STD_HOUR, "
                                     "DATE_PLAN_START, DATE_PLAN_END, equipID, Equip_CODE, Equip_NAME, PauseQty, PutPosition, "
                                     "DESCRIPTION, CREATION_DATE, CREATED_BYNAME, LAST_UPDATED_BY, LAST_UPDATED_BYNAME) SELECT ?, "
                                     "l.MAIN_ID, l.TechCODE, l.TechNAME, l.TIME_NEED_IN_HOUR, l.STD_HOUR, l.DATE_PLAN_START, "
                                     "l.DATE_PLAN_END, l.equipID, l.Equip_CODE, l.Equip_NAME, ?, ?, COALESCE(?, l.DESCRIPTION), "
                                     "%1, ?, ?, ? FROM WIP_LINES l WHERE l.ID = ? AND l.MAIN_ID = ?")
                          .arg(conn.dialect().now()),
                      {id, row.quantity, row.putPosition.trimmed().left(50),
                       row.description.trimmed().isEmpty() ? QVariant() : QVariant(row.description.trimmed().left(200)),
                       gp.GetUserName(), gp.GetUserID(), gp.GetUserName(), row.lineId, wipId})
            != 1)
            return QStringLiteral("MSG03");
    }
    // This clears all operation lines of the order, not just those named in rows.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = '', Equip_NAME = '', equipID = 0 WHERE MAIN_ID = ?"), {wipId});
    dm_.IncMenuWorkNum(conn, QStringLiteral("WIPSTGOON"));
    tx.commit();
    return QStringLiteral("MSG05");
}

bool WipPause::Resume(int wipId)
{
    // Resuming twice updates 0 rows the second time, so the result is false and the count is not
    // refreshed.
    const bool resumed =
        dm_.Data_01().exec(QStringLiteral("UPDATE WIP_Main SET StopState = 'N' WHERE id = ? AND StopState = 'Y'"), {wipId}) == 1;
    if (resumed)
        dm_.RecountWorkNum(QStringLiteral("WIPSTGOON"));
    return resumed;
}

} // namespace tarn::production
