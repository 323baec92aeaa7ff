#include "shared/KeyBlockReservation.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/KeyReservation.h"
#include <QLoggingCategory>
#include <limits>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

int ReserveKeyBlock(db::Connection& conn, const QString& table, const QString& keyField, int count)
{
    if (count < 1 || !db::IsIdentifier(table) || !db::IsIdentifier(keyField))
        return 0;
    // Where ReserveKey commits its row (KeyReservation.h): the rest of the block goes there too.
    db::Connection* target = &conn;
    try {
        if (conn.dialect().isPostgres() && conn.transactionDepth() > 0)
            target = &conn.sideConnection();
    } catch (const db::DbError&) {
        return 0;
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int first = ReserveKey(conn, table, keyField);
        if (first <= 0)
            return 0;
        if (count == 1)
            return first;
        const qint64 last = qint64(first) + count - 1;
        if (last > std::numeric_limits<int>::max())
            return 0;
        bool reserved = false;
        const bool ok = db::TryStatement(*target, [&] {
            // Keys the table holds already in the range make the block start again above them.
            if (target->scalar(QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1 > ? AND %1 <= ?").arg(keyField, table),
                               {first, last})
                    .toInt()
                > 0)
                return;
            target->exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT CAST(? AS INTEGER) UNION ALL "
                                        "SELECT n + 1 FROM s WHERE n < ?) "
                                        "INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT ?, n FROM s"),
                         {first + 1, last, table});
            reserved = true;
        });
        if (ok && reserved)
            return first;
    }
    qCWarning(lcShared).noquote() << "no block of" << count << "keys reserved for" << table;
    return 0;
}

} // namespace tarn
