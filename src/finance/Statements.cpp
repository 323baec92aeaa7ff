/*
 * Locks one party's statements for a write-off and marks a single statement as transferred. Both
 * functions rely on the database to settle concurrent work: one through row locks, the other
 * through a condition on the state in its update.
 */
#include "finance/Statements.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

namespace tarn::finance {

QList<int> LockOldestFirst(db::Connection& conn, const QString& table, const QString& partyColumn, int partyId,
                           const QString& states)
{
    db::DataSet st;
    // No transaction is opened here, so the caller must hold one for the locks to outlast this
    // query. Table and column names cannot be bound as values and are therefore checked as
    // identifiers.
    st.load(conn,
            QStringLiteral("SELECT id, CREATION_DATE FROM %1 WHERE curState IN (%2) AND %3 = ? ORDER BY id")
                    .arg(db::CheckIdentifier(table), states, db::CheckIdentifier(partyColumn))
                + conn.dialect().forUpdate(),
            {partyId});
    QList<std::pair<QDateTime, int>> order;
    for (int r = 0; r < st.rowCount(); ++r)
        order << std::make_pair(st.value(r, QStringLiteral("CREATION_DATE")).toDateTime(), st.value(r, QStringLiteral("id")).toInt());
    // The rows arrive by id and the sort is stable, so statements created at the same moment stay
    // in id order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> ids;
    for (const auto& o : order)
        ids << o.second;
    return ids;
}

bool MarkTransferred(TdmUpdata& dm, const QString& table, int statementId)
{
    const TGlobalParams& gp = dm.GlobalParams();
    // The state is tested in the update itself: of two operators transferring the same statement,
    // the second changes 0 rows and gets false.
    return dm.Data_01().exec(QStringLiteral("UPDATE %1 SET curState = 3, Audit1_code = ?, Audit1_Name = ?, Audit1_DATE = ? "
                                            "WHERE id = ? AND curState = 2")
                                 .arg(db::CheckIdentifier(table)),
                             {gp.GetUserCode(), gp.GetUserName(), dm.Today(), statementId})
           == 1;
}

} // namespace tarn::finance
