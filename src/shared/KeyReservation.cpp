#include "shared/KeyReservation.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <limits>
#include <optional>
#include <thread>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// The run of keys after a taken candidate that is searched for a free key; when the key at
// its end is taken as well, the key after the larger of the two largest keys is taken.
constexpr int SearchWindow = 1000;
// PostgreSQL: the keys tried one after the other from the first free one, when other clients
// take them at the same moment (tarn_reserve_key, schema steps 008 and 009 of this library).
constexpr int RaceTries = 64;

// The statement of one reservation. `withTable` off: the table cannot be read (no such table
// or column), and its largest key counts as none.
class KeyStatement {
public:
    KeyStatement(db::Connection& conn, const QString& table, const QString& keyField)
        : conn_(conn), table_(table), keyField_(keyField)
    {
    }

    void dropTable() { withTable_ = false; }
    bool withTable() const { return withTable_; }

    // Inserts the key: the key when the row went in, nothing when the keys it tried were
    // taken. On SQLite one statement inserts the candidate, or the first free key after a
    // taken one; on PostgreSQL one call of tarn_reserve_key does that, and tries the keys
    // after the one it found while other clients take them (each of its statements sees their
    // commits).
    std::optional<qint64> reserve()
    {
        const bool postgres = conn_.dialect().isPostgres();
        QVariantList values(postgres ? 2 : 6, table_);
        if (postgres)
            values[1] = withTable_ ? QVariant(keyField_) : QVariant(QMetaType::fromType<QString>());
        db::Query q = conn_.query(statement(), values);
        if (!q.next() || q.value(0).isNull())
            return std::nullopt;
        return q.value(0).toLongLong();
    }

    // True when the table's largest key can be read.
    bool tableReadable()
    {
        return TryWaitingTurn(conn_, [&] {
            conn_.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField_, table_));
        });
    }

private:
    // The text of the statement, built once per thread for each database kind, table, column
    // and whether the table is read (it is long, and a key is asked for often).
    QString statement() const
    {
        thread_local QHash<QString, QString> texts;
        const QString id = QStringLiteral("%1|%2|%3|%4")
                               .arg(QString::number(int(conn_.dialect().kind())), table_, keyField_,
                                    withTable_ ? QStringLiteral("t") : QStringLiteral("-"));
        auto it = texts.constFind(id);
        if (it != texts.constEnd())
            return *it;
        const QString sql = conn_.dialect().isPostgres() ? call() : insert();
        texts.insert(id, sql);
        return sql;
    }

    // PostgreSQL: the call that reserves, with the table's largest key. Binds the table name
    // and the key column.
    QString call() const
    {
        return QStringLiteral("SELECT tarn_reserve_key(?, ?, %1, %2, %3)")
            .arg(withTable_ ? QStringLiteral("(SELECT MAX(%1) FROM %2)").arg(keyField_, table_) : QStringLiteral("NULL"),
                 QString::number(SearchWindow), QString::number(RaceTries));
    }

    // SQLite: the insert of the key of c (with()). Binds the table name six times.
    QString insert() const
    {
        const QString freeCondition = withTable_ ? QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 u WHERE u.%2 = %3 LIMIT 1 OFFSET 0)")
                                                       .arg(table_, keyField_, QStringLiteral("%1"))
                                                 : QString();
        return conn_.dialect().insertFirstFree(
            QStringLiteral("ID_PUBLISH"), {QStringLiteral("TABLENAME"), QStringLiteral("KEY_ID")}, QStringLiteral("KEY_ID"),
            with(), freeCondition, {QStringLiteral("TABLENAME"), QStringLiteral("KEY_ID")});
    }

    // The common table expressions that end in c: TABLENAME and KEY_ID of the key to reserve.
    // The table name is bound six times.
    //   st: the rule's candidate n, and top (KeyCandidateTables);
    //   c:  n when neither ID_PUBLISH nor the table holds it, else the first key after it
    //       whose successor neither holds, searched in the window after n unless the key at
    //       the window's end is taken too (the window is then taken as a whole), else top.
    // Every part is served by the indexes on (TABLENAME, KEY_ID) and on the table's key; the
    // tests of single keys are looked up one by one ("LIMIT 1 OFFSET 0" keeps a plan made once
    // for the prepared statement from reading all of ID_PUBLISH into a hash).
    QString with() const
    {
        // The condition that neither ID_PUBLISH nor the table holds the key `expr`; `alias`
        // names the lookups apart. Binds the table name once.
        auto isFree = [&](const QString& expr, const QString& alias) {
            QString sql = QStringLiteral("NOT EXISTS (SELECT 1 FROM ID_PUBLISH %1p WHERE %1p.TABLENAME = ? "
                                         "AND %1p.KEY_ID = %2 LIMIT 1 OFFSET 0)")
                              .arg(alias, expr);
            if (withTable_)
                sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %3 %1t WHERE %1t.%4 = %2 LIMIT 1 OFFSET 0)")
                           .arg(alias, expr, table_, keyField_);
            return sql;
        };
        const QString window = QString::number(SearchWindow);
        QString tableKeys;
        if (withTable_)
            tableKeys = QStringLiteral(" UNION ALL SELECT t.%1 FROM %2 t WHERE t.%1 BETWEEN st.n AND st.n + %3")
                            .arg(keyField_, table_, window);
        // Searched only when the key at the window's end is free (a CASE, so that no database
        // reads the window first).
        const QString windowSearch =
            QStringLiteral("CASE WHEN %1 THEN (SELECT MIN(x.id) + 1 FROM (SELECT p.KEY_ID AS id FROM ID_PUBLISH p "
                           "WHERE p.TABLENAME = ? AND p.KEY_ID BETWEEN st.n AND st.n + %2%3) x WHERE %4) END")
                .arg(isFree(QStringLiteral("st.n + ") + window, QStringLiteral("e")), window, tableKeys,
                     isFree(QStringLiteral("x.id + 1"), QStringLiteral("s")));
        return KeyCandidateTables(table_, withTable_ ? keyField_ : QString())
               + QStringLiteral(", c AS MATERIALIZED (SELECT ? AS TABLENAME, %1 AS KEY_ID FROM st)")
                     .arg(QStringLiteral("CASE WHEN %1 THEN st.n ELSE COALESCE(%2, st.top) END")
                              .arg(isFree(QStringLiteral("st.n"), QStringLiteral("n")), windowSearch));
    }

    db::Connection& conn_;
    const QString table_;
    const QString keyField_;
    bool withTable_ = true;
};

} // namespace

QString KeyCandidateTables(const QString& table, const QString& keyField)
{
    const QString tableMax =
        keyField.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("(SELECT MAX(%1) FROM %2)").arg(keyField, table);
    return QStringLiteral(
               "k AS MATERIALIZED (SELECT COALESCE((SELECT MAX(KEY_ID) FROM ID_PUBLISH WHERE TABLENAME = ?), 0) + 1 AS a, "
               "COALESCE(%1, 0) + 1 AS b), "
               "m AS (SELECT CASE WHEN a = 1 THEN b ELSE a END AS a, b FROM k), "
               "r AS (SELECT CASE WHEN ABS(b - a) > 30000 THEN (CASE WHEN a < b THEN a ELSE b END) + 1 "
               "WHEN a < b THEN b ELSE a END AS n, CASE WHEN a < b THEN b ELSE a END AS top FROM m), "
               "st AS (SELECT CASE WHEN n < 1 THEN 1 ELSE n END AS n, CASE WHEN top < 1 THEN 1 ELSE top END AS top FROM r)")
        .arg(tableMax);
}

namespace {

// True when SQLite found the file busy (another connection writing) past its busy wait: the
// result codes SQLITE_BUSY (5) and SQLITE_LOCKED (6), with their extended forms (the primary
// code in the low byte). PostgreSQL's codes are SQLSTATEs of five characters.
bool IsBusy(const db::DbError& e)
{
    bool numeric = false;
    const int code = e.nativeCode().toInt(&numeric);
    return numeric && e.nativeCode().size() < 5 && ((code & 0xff) == 5 || (code & 0xff) == 6);
}

} // namespace

bool TryWaitingTurn(db::Connection& conn, const std::function<void()>& fn, QString* error)
{
    const auto deadline = std::chrono::steady_clock::now() + KeyBusyTimeLimit;
    int pauseMs = 4;
    for (;;) {
        bool busy = false;
        bool ok = true;
        if (conn.dialect().isSQLite()) {
            // SQLite undoes a failed statement by itself and keeps the transaction it ran in:
            // the one statement of fn needs no savepoint.
            try {
                fn();
            } catch (const db::DbError& e) {
                busy = IsBusy(e);
                ok = false;
                if (error)
                    *error = e.message();
            }
        } else {
            ok = db::TryStatement(conn, fn, error);
        }
        if (ok || !busy || !conn.dialect().isSQLite() || std::chrono::steady_clock::now() >= deadline)
            return ok;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(pauseMs)));
        pauseMs = std::min(pauseMs * 2, 250);
    }
}

db::Connection& KeyReservingConnection(db::Connection& conn)
{
    if (conn.dialect().isPostgres() && conn.transactionDepth() > 0)
        return conn.sideConnection();
    return conn;
}

int ReserveKey(db::Connection& conn, const QString& table, const QString& keyField,
               std::chrono::milliseconds timeLimit)
{
    if (!db::IsIdentifier(table) || !db::IsIdentifier(keyField)) {
        qCWarning(lcShared) << "key reservation: not a table or column name:" << table << keyField;
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    QString error;
    try {
        db::Connection& target = KeyReservingConnection(conn);
        KeyStatement keys(target, table, keyField);
        for (bool first = true;; first = false) {
            std::optional<qint64> key;
            if (!TryWaitingTurn(target, [&] { key = keys.reserve(); }, &error)) {
                if (keys.withTable() && !keys.tableReadable()) {
                    keys.dropTable();
                    continue;
                }
                break;
            }
            if (key) {
                if (*key <= std::numeric_limits<int>::max())
                    return int(*key);
                error = QStringLiteral("the keys of the table are used up");
                break;
            }
            // Taken by other clients in the meantime: again, from the keys as they are now. The
            // time limit counts from the second try (the first may have waited for SQLite's
            // writer lock).
            if (!first && std::chrono::steady_clock::now() >= deadline) {
                error = QStringLiteral("every key tried was taken by others for %1 ms").arg(timeLimit.count());
                break;
            }
        }
    } catch (const db::DbError& e) {
        error = e.message(); // the side connection could not be opened
    }
    qCWarning(lcShared).noquote() << "no key reserved for" << table << ":" << error;
    return 0;
}

} // namespace tarn
