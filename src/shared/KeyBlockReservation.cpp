#include "shared/KeyBlockReservation.h"
#include "shared/KeyBlock.h"
#include "shared/KeyReservation.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include <QLoggingCategory>
#include <algorithm>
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

// SQLite, one writer at a time: one statement takes the candidate, moves it to the larger of
// the two largest keys when a key inside the block is taken (the candidate can lie below kept
// reservations when the table lost its rows), and inserts the block; nothing when the block
// would run past the range of INTEGER.
qint64 ReserveOnSQLite(db::Connection& on, const QString& table, const QString& keyField, int count)
{
    const QString sql =
        QStringLiteral("WITH RECURSIVE %1, "
                       "f AS MATERIALIZED (SELECT CASE WHEN EXISTS (SELECT 1 FROM %2 t WHERE t.%3 >= st.n AND t.%3 < st.n + ?) "
                       "OR EXISTS (SELECT 1 FROM ID_PUBLISH p WHERE p.TABLENAME = ? AND p.KEY_ID >= st.n AND p.KEY_ID < st.n + ?) "
                       "THEN st.top ELSE st.n END AS first FROM st), "
                       "s(k, last) AS (SELECT first, first + ? - 1 FROM f WHERE first + ? - 1 <= %4 "
                       "UNION ALL SELECT k + 1, last FROM s WHERE k < last) "
                       "INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT ?, k FROM s RETURNING KEY_ID")
            .arg(KeyCandidateTables(table, keyField), table, keyField, QString::number(std::numeric_limits<int>::max()));
    db::Query q = on.query(sql, {table, count, table, count, count, count, table});
    qint64 first = 0;
    while (q.next())
        first = first == 0 ? q.value(0).toLongLong() : std::min(first, q.value(0).toLongLong());
    if (first == 0)
        throw db::DbError(QStringLiteral("the keys of %1 are used up").arg(table));
    return first;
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

int KeyBlock::Take(db::Connection& conn, int count)
{
    if (count < 1)
        return 0;
    if (left_ < count) {
        // Held back on SQLite inside a transaction: a rollback would give the reservation back
        // while this block still held its keys.
        if (conn.dialect().isSQLite() && conn.transactionDepth() > 0)
            return ReserveKeyBlock(conn, table_, keyField_, count);
        const int block = std::max(size_, count);
        const int first = ReserveKeyBlock(conn, table_, keyField_, block);
        if (first <= 0)
            return 0;
        next_ = first;
        left_ = block;
    }
    const int first = next_;
    next_ += count;
    left_ -= count;
    return first;
}

void KeyBlock::Ensure(db::Connection& conn, int count)
{
    if (left_ >= count || conn.transactionDepth() > 0)
        return;
    const int block = std::max(size_, count);
    const int first = ReserveKeyBlock(conn, table_, keyField_, block);
    if (first <= 0)
        return;
    next_ = first;
    left_ = block;
}

} // namespace tarn
