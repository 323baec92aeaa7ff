/*
 * Reads chosen rows of inv_material_transactions_main again by key, and keeps the keys a list
 * window is working on in a temporary table. The two free functions fetch in portions and give the
 * result in the order of the caller's keys. ListedDocSet stores its keys and ticks under an owner
 * number; keep() fills them, only() joins a list query to them, and the tick methods change or
 * read them. The flag kept_ decides whether the stored rows count at all: while it is false, those
 * methods act as if the set were empty, whatever the table still holds.
 */
#include "finance/ListedDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <atomic>

namespace tarn::finance {

namespace {

// The rows of inv_material_transactions_main of `keys` that still meet `condition`, into `into`
// in the order of `keys`; those that no longer do are left out. The number left out.
int ReadListedDocs(db::Connection& conn, const QString& condition, const QVariantList& keys, db::DataSet& into)
{
    // 500 keys a read, as a statement binds only so many values.
    constexpr qsizetype KeysPerRead = 500;
    QStringList columns;
    QHash<qint64, QVariantList> rowOfKey;
    // The test for 0 forces one pass even without keys: that read matches nothing but still brings
    // the column names. With 1200 keys the passes start at 0, 500 and 1000 and read 500, 500 and
    // 200.
    for (qsizetype at = 0; at == 0 || at < keys.size(); at += KeysPerRead) {
        const QVariantList part = keys.mid(at, KeysPerRead);
        db::DataSet found;
        // Both texts go into one arg() call, which fills the markers in a single pass, so a
        // percent sign within `condition` is not taken for a marker. The condition gets no values
        // of its own: only the keys are bound.
        found.load(conn,
                   QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE %1 AND (%2)")
                       .arg(part.isEmpty() ? QStringLiteral("1 = 0")
                                           : QStringLiteral("ID IN (%1)").arg(db::Placeholders(part.size())),
                            condition),
                   part);
        columns = found.columns();
        for (int r = 0; r < found.rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < found.columnCount(); ++c)
                row << found.value(r, c);
            // The database may return the rows in any order, so they are gathered by ID first and
            // put in the order of `keys` below.
            rowOfKey.insert(found.value(r, QStringLiteral("ID")).toLongLong(), row);
        }
    }
    into = db::DataSet();
    into.setColumns(columns);
    int left = 0;
    for (const QVariant& key : keys) {
        const auto found = rowOfKey.constFind(key.toLongLong());
        if (found == rowOfKey.constEnd()) {
            // Missing covers both a deleted row and one that fails the condition now; the caller
            // learns only how many.
            ++left;
            continue;
        }
        const int to = into.appendRow();
        for (int c = 0; c < found->size(); ++c)
            into.setValue(to, c, found->at(c));
    }
    // The rows were filled by the same calls an edit would use; merging the log makes them the
    // unchanged starting state.
    into.mergeChangeLog();
    return left;
}

} // namespace

bool TakeListedDocs(db::Connection& conn, const QString& condition, const QVariantList& keys, db::DataSet& into)
{
    // An empty key list also succeeds, leaving `into` with its columns and no row.
    if (ReadListedDocs(conn, condition, keys, into) == 0)
        return true;
    // Drops the rows that were found, so that no caller can go on with part of the documents.
    into = db::DataSet();
    return false;
}

QVariantList StillListedDocKeys(db::Connection& conn, const QString& condition, const QVariantList& keys)
{
    constexpr qsizetype KeysPerRead = 500;
    QSet<qint64> still;
    // Without keys no query is run, unlike in ReadListedDocs, as no column names are needed here.
    for (qsizetype at = 0; at < keys.size(); at += KeysPerRead) {
        const QVariantList part = keys.mid(at, KeysPerRead);
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE ID IN (%1) AND (%2)")
                                     .arg(db::Placeholders(part.size()), condition),
                                 part);
        while (q.next())
            still.insert(q.value(0).toLongLong());
    }
    // Walking the caller's list, not the set, keeps its order and any repeated key.
    QVariantList out;
    for (const QVariant& key : keys)
        if (still.contains(key.toLongLong()))
            out << key;
    return out;
}

// --- The documents a list form keeps -----------------------------------------------------------

namespace {

// One table per connection, the rows of each set under its own number.
const char* const ListedDocTable = "listed_doc_keys";

int NextListedDocOwner()
{
    // Shared by all sets of the process and atomic, so two windows opened on different threads
    // still get different numbers. The first is 1.
    static std::atomic<int> last{0};
    return ++last;
}

} // namespace

ListedDocSet::ListedDocSet() : owner_(NextListedDocOwner()) {}

void ListedDocSet::prepare(db::Connection& conn)
{
    // The connection's own table, shadowing nothing: run past Connection::exec, which would
    // count it as a schema change and have every connection prepare its kept statements anew.
    const QString create = QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (OWNER INTEGER NOT NULL, "
                                          "ID INTEGER NOT NULL, TICK CHAR(1) NOT NULL)")
                               .arg(QString::fromLatin1(ListedDocTable));
    if (QSqlQuery made(conn.qdb()); !made.exec(create))
        throw db::DbError(made.lastError().text());
}

void ListedDocSet::lose(db::Connection& conn) noexcept
{
    // forget() does nothing while kept_ is false, and after a rollback the flag may not match the
    // table: rows deleted by keep() can be back. Setting it forces the delete.
    kept_ = true;
    try {
        forget(conn);
    } catch (const std::exception&) {
        kept_ = false; // the rows stay under this number, read by no one
    }
}

QVariantList ListedDocSet::keep(db::Connection& conn, const QString& sql, const QVariantList& values, bool tickAll)
{
    const QString table = QString::fromLatin1(ListedDocTable);
    // Cleared before anything can fail, so an exception leaves the set empty to its readers even
    // if older rows survive in the table.
    kept_ = false;
    prepare(conn);
    {
        // Delete and insert stand or fall together. The owner number is bound ahead of `values`
        // because its marker precedes those of the inner query. Without tickAll that query must
        // supply opState as well as ID; a null mark becomes 'N'.
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE OWNER = ?").arg(table), {owner_});
        // What the query lists at this one moment, read by the database itself: no key is bound.
        conn.exec(QStringLiteral("INSERT INTO %1 (OWNER, ID, TICK) SELECT ?, q.ID, %2 FROM (%3) q")
                      .arg(table,
                           tickAll ? QStringLiteral("'Y'")
                                   : QStringLiteral("CASE WHEN TRIM(q.opState) = 'Y' THEN 'Y' ELSE 'N' END"),
                           sql),
                  QVariantList{owner_} + values);
        tx.commit();
    }
    kept_ = true;
    QVariantList keys;
    // The join leaves out a document deleted since the insert; the ID settles the order within one
    // creation time.
    db::Query q = conn.query(QStringLiteral("SELECT m.ID FROM %1 k JOIN inv_material_transactions_main m ON m.ID = k.ID "
                                            "WHERE k.OWNER = ? ORDER BY m.DOC_CREATED_DATE, m.ID")
                                 .arg(table),
                             {owner_});
    while (q.next())
        keys << q.value(0);
    return keys;
}

void ListedDocSet::forget(db::Connection& conn)
{
    if (!kept_)
        return;
    // Cleared before the delete, so the set is already empty to its readers if the statement
    // throws.
    kept_ = false;
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE OWNER = ?").arg(QString::fromLatin1(ListedDocTable)), {owner_});
}

QPair<QString, QVariantList> ListedDocSet::only(const QString& sql, const QVariantList& values) const
{
    // The inner query still contains its markers, so `values` must be bound even though no row can
    // come; the listedTick column is present in both forms.
    if (!kept_)
        return {QStringLiteral("SELECT listed.*, 'N' AS listedTick FROM (%1) listed WHERE 1 = 0").arg(sql), values};
    // Here the owner's marker comes after those of `sql`, so its value goes last, the reverse of
    // keep().
    return {QStringLiteral("SELECT listed.*, k.TICK AS listedTick FROM (%1) listed "
                           "JOIN %2 k ON k.ID = listed.ID AND k.OWNER = ?")
                .arg(sql, QString::fromLatin1(ListedDocTable)),
            values + QVariantList{owner_}};
}

void ListedDocSet::setTicked(db::Connection& conn, const QVariant& key, bool ticked)
{
    if (!kept_)
        return;
    // A key that is not in the set matches no row and changes nothing.
    conn.exec(QStringLiteral("UPDATE %1 SET TICK = ? WHERE OWNER = ? AND ID = ?").arg(QString::fromLatin1(ListedDocTable)),
              {ticked ? QStringLiteral("Y") : QStringLiteral("N"), owner_, key});
}

int ListedDocSet::setAllTicked(db::Connection& conn, bool ticked, const QString& condition)
{
    if (!kept_)
        return 0;
    // `condition` is put in as text and gets no values, so it must not contain markers.
    return conn.exec(QStringLiteral("UPDATE %1 SET TICK = ? WHERE OWNER = ? "
                                    "AND ID IN (SELECT ID FROM inv_material_transactions_main WHERE %2)")
                         .arg(QString::fromLatin1(ListedDocTable), condition),
                     {ticked ? QStringLiteral("Y") : QStringLiteral("N"), owner_});
}

QSet<qint64> ListedDocSet::ticked(db::Connection& conn) const
{
    QSet<qint64> out;
    if (!kept_)
        return out;
    // Reads the ticks of this window, not the stored opState, which served only as their starting
    // value in keep().
    db::Query q = conn.query(
        QStringLiteral("SELECT ID FROM %1 WHERE OWNER = ? AND TICK = 'Y'").arg(QString::fromLatin1(ListedDocTable)), {owner_});
    while (q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

} // namespace tarn::finance
