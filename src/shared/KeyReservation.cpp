#include "shared/KeyReservation.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QHash>
#include <QLoggingCategory>
#include <limits>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// The run of keys after a taken candidate that is searched for a free key; when the key at
// its end is taken as well, the key after the largest of both is taken instead.
constexpr int SearchWindow = 1000;
// The keys one statement tries when other clients take keys at the same moment: the key and
// the next ones (PostgreSQL; SQLite has no such races).
constexpr int RaceAttempts = 16;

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

    // Inserts the key: the key when the row went in, nothing when other clients took every
    // key it tried in the meantime.
    std::optional<qint64> reserve()
    {
        db::Query q = conn_.query(statement(), {table_, table_, table_, table_, table_});
        if (!q.next())
            return std::nullopt;
        return q.value(0).toLongLong();
    }

    // True when the table's largest key can be read.
    bool tableReadable()
    {
        return db::TryStatement(conn_, [&] {
            conn_.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField_, table_));
        });
    }

private:
    // The text of the statement, built once per thread for each database kind, table and
    // column (it is long, and a key is asked for often).
    QString statement() const
    {
        thread_local QHash<QString, QString> texts;
        const QString id = QStringLiteral("%1|%2|%3|%4")
                               .arg(QString::number(int(conn_.dialect().kind())), table_, keyField_,
                                    withTable_ ? QStringLiteral("1") : QStringLiteral("0"));
        auto it = texts.constFind(id);
        if (it != texts.constEnd())
            return *it;
        const QString freeCondition = withTable_ ? QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 u WHERE u.%2 = %3 LIMIT 1 OFFSET 0)")
                                                       .arg(table_, keyField_, QStringLiteral("%1"))
                                                 : QString();
        const QString sql = conn_.dialect().insertFirstFree(
            QStringLiteral("ID_PUBLISH"), {QStringLiteral("TABLENAME"), QStringLiteral("KEY_ID")}, QStringLiteral("KEY_ID"),
            with(), freeCondition, {QStringLiteral("TABLENAME"), QStringLiteral("KEY_ID")}, RaceAttempts);
        texts.insert(id, sql);
        return sql;
    }

    // The common table expressions that end in c: TABLENAME and KEY_ID of the key to reserve.
    // The table name is bound five times.
    //   k:    the two largest keys + 1 (read once: a materialised row, not once for every
    //         place the rule uses them);
    //   r:    the rule's candidate n, and top, the larger of the two;
    //   w:    far = 1 when the key at the end of the window after the candidate is taken (the
    //         window is then taken as a whole, and not searched);
    //   x:    the candidate - 1, and unless far, the keys of ID_PUBLISH and of the table in
    //         the window;
    //   near: the smallest of those whose successor neither set holds: the first free key at
    //         or after the candidate, or nothing (the candidate and the window are taken).
    // Every part is served by the indexes on (TABLENAME, KEY_ID) and on the table's key; the
    // successor tests are looked up one by one ("LIMIT 1 OFFSET 0" keeps PostgreSQL's plan,
    // made once for the prepared statement, from reading all of ID_PUBLISH into a hash).
    QString with() const
    {
        const QString window = QString::number(SearchWindow);
        QString tableMax = QStringLiteral("NULL");
        QString tableAtEnd;
        QString tableKeys;
        QString notTableKey;
        if (withTable_) {
            tableMax = QStringLiteral("(SELECT MAX(%1) FROM %2)").arg(keyField_, table_);
            tableAtEnd = QStringLiteral(" OR EXISTS (SELECT 1 FROM %2 g WHERE g.%1 = st.n + %3)")
                             .arg(keyField_, table_, window);
            tableKeys = QStringLiteral(" UNION ALL SELECT t.%1 FROM %2 t, st, w WHERE w.far = 0 AND t.%1 BETWEEN st.n AND st.n + %3")
                            .arg(keyField_, table_, window);
            notTableKey = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %2 u WHERE u.%1 = x.id + 1 LIMIT 1 OFFSET 0)")
                              .arg(keyField_, table_);
        }
        return QStringLiteral(
                   "k AS MATERIALIZED (SELECT COALESCE((SELECT MAX(KEY_ID) FROM ID_PUBLISH WHERE TABLENAME = ?), 0) + 1 AS a, "
                   "COALESCE(%1, 0) + 1 AS b), "
                   "m AS (SELECT CASE WHEN a = 1 THEN b ELSE a END AS a, b FROM k), "
                   "r AS (SELECT CASE WHEN ABS(b - a) > 30000 THEN (CASE WHEN a < b THEN a ELSE b END) + 1 "
                   "WHEN a < b THEN b ELSE a END AS n, CASE WHEN a < b THEN b ELSE a END AS top FROM m), "
                   "st AS (SELECT CASE WHEN n < 1 THEN 1 ELSE n END AS n, CASE WHEN top < 1 THEN 1 ELSE top END AS top FROM r), "
                   "w AS (SELECT CASE WHEN EXISTS (SELECT 1 FROM ID_PUBLISH f WHERE f.TABLENAME = ? AND f.KEY_ID = st.n + %2)%3 "
                   "THEN 1 ELSE 0 END AS far FROM st), "
                   "x AS (SELECT st.n - 1 AS id FROM st "
                   "UNION ALL SELECT p.KEY_ID FROM ID_PUBLISH p, st, w WHERE w.far = 0 AND p.TABLENAME = ? "
                   "AND p.KEY_ID BETWEEN st.n AND st.n + %2%4), "
                   "near AS (SELECT MIN(x.id) + 1 AS n FROM x "
                   "WHERE NOT EXISTS (SELECT 1 FROM ID_PUBLISH q WHERE q.TABLENAME = ? AND q.KEY_ID = x.id + 1 LIMIT 1 OFFSET 0)%5), "
                   "c AS MATERIALIZED (SELECT ? AS TABLENAME, COALESCE(near.n, st.top) AS KEY_ID FROM st, near)")
            .arg(tableMax, window, tableAtEnd, tableKeys, notTableKey);
    }

    db::Connection& conn_;
    const QString table_;
    const QString keyField_;
    bool withTable_ = true;
};

db::Connection& ReservingConnection(db::Connection& conn)
{
    if (conn.dialect().isPostgres() && conn.transactionDepth() > 0)
        return conn.sideConnection();
    return conn;
}

} // namespace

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
        db::Connection& target = ReservingConnection(conn);
        KeyStatement keys(target, table, keyField);
        for (;;) {
            std::optional<qint64> key;
            if (!db::TryStatement(target, [&] { key = keys.reserve(); }, &error)) {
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
            // Another client took the key in the meantime: again, from the keys as they are now.
            if (std::chrono::steady_clock::now() >= deadline) {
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
