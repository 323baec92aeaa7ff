#include "shared/KeyBlockReservation.h"
#include "shared/KeyReservation.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QLoggingCategory>
#include <limits>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// PostgreSQL: the places a block is tried at while other clients hold the runs of keys there
// (tarn_reserve_key_block, schema step 009 of this library).
constexpr int BlockTries = 64;

// PostgreSQL: one call reserves the block, passing over the keys other clients are reserving
// at this moment (single keys and blocks alike) without waiting on their rows.
qint64 ReserveOnPostgres(db::Connection& on, const QString& table, const QString& keyField, int count)
{
    const QVariant first = on.scalar(QStringLiteral("SELECT tarn_reserve_key_block(?, ?, (SELECT MAX(%1) FROM %2), ?, ?)")
                                         .arg(keyField, table),
                                     {table, keyField, count, BlockTries});
    if (first.isNull())
        return 0;
    if (first.toLongLong() > std::numeric_limits<int>::max())
        throw db::DbError(QStringLiteral("the keys of %1 are used up").arg(table));
    return first.toLongLong();
}

// SQLite, one writer at a time: the candidate, moved above the keys taken inside the block,
// and the block inserted by one statement.
qint64 ReserveOnSQLite(db::Connection& on, const QString& table, const QString& keyField, int count)
{
    const QString candidate = QStringLiteral("WITH %1 SELECT n, top FROM st").arg(KeyCandidateTables(table, keyField));
    qint64 n = 0;
    qint64 top = 0;
    {
        db::Query q = on.query(candidate, {table});
        if (!q.next())
            throw db::DbError(QStringLiteral("no key candidate for %1").arg(table));
        n = q.value(0).toLongLong();
        top = q.value(1).toLongLong();
    }
    // Keys of the table or reservations inside the block move it above them (the candidate
    // can lie below kept reservations when the table lost its rows).
    const QVariant inside = on.scalar(
        QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 >= ? AND %1 < ?").arg(keyField, table), {n, n + count});
    const QVariant reserved = on.scalar(
        QStringLiteral("SELECT MAX(KEY_ID) FROM ID_PUBLISH WHERE TABLENAME = ? AND KEY_ID >= ? AND KEY_ID < ?"),
        {table, n, n + count});
    if (!inside.isNull() || !reserved.isNull())
        n = top;
    if (n + count - 1 > std::numeric_limits<int>::max())
        throw db::DbError(QStringLiteral("the keys of %1 are used up").arg(table));
    on.exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT CAST(? AS INTEGER) UNION ALL "
                           "SELECT n + 1 FROM s WHERE n < ?) "
                           "INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT ?, n FROM s"),
            {n, n + count - 1, table});
    return n;
}

} // namespace

int ReserveKeyBlock(db::Connection& conn, const QString& table, const QString& keyField, int count)
{
    if (count < 1 || !db::IsIdentifier(table) || !db::IsIdentifier(keyField))
        return 0;
    // Where a single key is reserved (KeyReservation.h): on PostgreSQL inside a transaction the
    // side connection, which commits at once, so the block never waits on the caller's
    // transaction nor makes others wait on it, and a rollback does not give it back.
    db::Connection* target = nullptr;
    try {
        target = &KeyReservingConnection(conn);
    } catch (const db::DbError&) {
        return 0;
    }
    db::Connection& on = *target;
    const bool postgres = on.dialect().isPostgres();
    QString error;
    for (int attempt = 0; attempt < 50; ++attempt) {
        qint64 first = 0;
        const bool ok = TryWaitingTurn(on, [&] {
            first = postgres ? ReserveOnPostgres(on, table, keyField, count) : ReserveOnSQLite(on, table, keyField, count);
        }, &error);
        if (ok && first > 0)
            return int(first);
        if (!ok && error.contains(QLatin1String("used up")))
            break;
    }
    qCWarning(lcShared).noquote() << "no block of" << count << "keys reserved for" << table << ":" << error;
    return 0;
}

} // namespace tarn
