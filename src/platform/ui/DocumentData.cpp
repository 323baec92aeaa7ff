/*
 * Holds one document, a header row and its lines, in two data sets and moves it between memory and
 * its two tables. load and createNew fill the sets, edits gather in their change logs, and save
 * writes both logs in one transaction. loadedKey_ tells whether the document is stored: it is null
 * for a new document until save sets it, and remove, submit and moveState do nothing while it is
 * null. State changes go straight to the database and are followed by a reload.
 */
#include "platform/ui/DocumentData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::ui {

namespace {

// Only the state is trimmed, so the candidates must carry no outer blanks: " new " matches "NEW".
// An empty list matches nothing.
bool InStates(const QString& state, const QStringList& states)
{
    const QString s = state.trimmed();
    for (const QString& candidate : states)
        if (s.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// No row, the table's columns as the connection knows them (read once per connection and
// forgotten when a schema step changes them), as a read of all columns would give them: every
// new document would otherwise read both tables' columns again. A table the catalogue does not
// show in the connection's schema (a temporary one) is read.
void EmptyOf(db::Connection& conn, db::DataSet& rows, const QString& table)
{
    QStringList names;
    for (const db::ColumnFact& f : conn.columnFacts().columns(table))
        names << f.name;
    if (names.isEmpty())
        rows.load(conn, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    else
        rows.setColumns(names);
}

} // namespace

db::DataSet DocumentData::documentRows(const QVariantList&, const QStringList&)
{
    return {};
}

TableDocument::TableDocument(db::Connection& conn, DocumentTables tables, KeySource newKey)
    : conn_(conn), tables_(std::move(tables)), newKey_(std::move(newKey))
{
    // Names are put into the SQL text, where no bound parameter can stand, so they are checked
    // before a statement is built from them.
    for (const QString& name : {tables_.headerTable, tables_.headerKey, tables_.linesTable, tables_.linesKey,
                                tables_.linesHeaderKey})
        db::CheckIdentifier(name);
    if (!tables_.stateColumn.isEmpty())
        db::CheckIdentifier(tables_.stateColumn);
    // Takes the first word of each part: "LINE_NO DESC, ID" checks LINE_NO and ID.
    for (const QString& part : tables_.linesOrder.split(QLatin1Char(','), Qt::SkipEmptyParts))
        db::CheckIdentifier(part.trimmed().section(QLatin1Char(' '), 0, 0));
}

void TableDocument::setLinesWhere(const QString& where, const QVariantList& values)
{
    tables_.linesWhere = where;
    tables_.linesValues = values;
}

void TableDocument::setListWhere(const QString& where, const QVariantList& values)
{
    tables_.listWhere = where;
    tables_.listValues = values;
}

QVariant TableDocument::key() const
{
    return loadedKey_;
}

QVariantList TableDocument::documentKeys()
{
    const QString& t = tables_.headerTable;
    const QString& k = tables_.headerKey;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(k, t);
    if (!tables_.listWhere.isEmpty())
        sql += QStringLiteral(" WHERE ") + tables_.listWhere;
    sql += QStringLiteral(" ORDER BY ") + k;
    QVariantList keys;
    db::Query q = conn_.query(sql, tables_.listValues);
    while (q.next())
        keys << q.value(0);
    return keys;
}

// Reads the header by its key, then the lines that belong to it and meet the extra condition.
void TableDocument::load(const QVariant& key)
{
    header_.load(conn_, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(tables_.headerTable, tables_.headerKey),
                 {key});
    QVariantList lineValues{key};
    QString lineCondition;
    if (!tables_.linesWhere.isEmpty()) {
        // The parentheses keep an OR inside the condition from reaching lines of other documents.
        // Its values follow the key, in the order of the question marks.
        lineCondition = QStringLiteral(" AND (%1)").arg(tables_.linesWhere);
        lineValues << tables_.linesValues;
    }
    // The four texts are filled in by one arg() call, so a percent sign with a digit inside the
    // condition is not taken for a placeholder.
    lines_.load(conn_,
                QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%4 ORDER BY %3")
                    .arg(tables_.linesTable, tables_.linesHeaderKey, tables_.linesOrder, lineCondition),
                lineValues);
    // A key without a header row leaves no document loaded.
    loadedKey_ = header_.rowCount() > 0 ? key : QVariant();
}

void TableDocument::clear()
{
    DocumentData::clear();
    loadedKey_ = QVariant();
}

void TableDocument::loadEmpty()
{
    // The columns of both tables, without a row.
    EmptyOf(conn_, header_, tables_.headerTable);
    EmptyOf(conn_, lines_, tables_.linesTable);
}

// Refuses a missing key source as well as a key that is null, zero, negative or not a number,
// since toLongLong() gives 0 for such a text.
QVariant TableDocument::takeKey(const QString& table)
{
    const QVariant key = newKey_ ? newKey_(table) : QVariant();
    if (key.isNull() || key.toLongLong() <= 0)
        throw db::DbError(QStringLiteral("no key could be reserved for %1").arg(table));
    return key;
}

// Starts a document in memory only: the columns must be there before the row is appended, and the
// first editable state becomes its state. initHeader comes last, so an override finds key and
// state set and may change them.
void TableDocument::createNew()
{
    loadEmpty();
    loadedKey_ = QVariant();
    const int row = header_.appendRow();
    header_.setValue(row, tables_.headerKey, takeKey(tables_.headerTable));
    if (!tables_.stateColumn.isEmpty() && !tables_.editableStates.isEmpty())
        header_.setValue(row, tables_.stateColumn, tables_.editableStates.first());
    initHeader(row);
}

void TableDocument::initHeader(int) {}

void TableDocument::initLine(int) {}

int TableDocument::appendLine()
{
    if (header_.rowCount() == 0)
        throw db::DbError(QStringLiteral("no document to add a line to"));
    const QVariant headerKey = header_.value(0, tables_.headerKey);
    // The key is taken before the row is appended, so a failure here leaves no line without a key.
    const QVariant key = takeKey(tables_.linesTable);
    const int row = lines_.appendRow();
    lines_.setValue(row, tables_.linesKey, key);
    lines_.setValue(row, tables_.linesHeaderKey, headerKey);
    initLine(row);
    return row;
}

// Writes header and lines together; without a header row nothing is written, not even lines.
void TableDocument::save()
{
    if (header_.rowCount() == 0)
        return;
    db::Transaction tx(conn_);
    header_.applyUpdates(conn_, tables_.headerTable, {tables_.headerKey});
    lines_.applyUpdates(conn_, tables_.linesTable, {tables_.linesKey});
    tx.commit();
    // The logs are merged only after the commit; merged earlier, edits would count as stored
    // although the transaction had failed.
    header_.mergeChangeLog();
    lines_.mergeChangeLog();
    loadedKey_ = header_.value(0, tables_.headerKey);
}

// Gives the message for the first value too long for its column, header before lines, or an empty
// text when there is none.
QString TableDocument::saveRefusal()
{
    db::ColumnFacts& facts = conn_.columnFacts();
    if (const auto tooLong = facts.firstTooLong(tables_.headerTable, header_))
        return db::ValueTooLong(tables_.headerTable, *tooLong).message();
    if (const auto tooLong = facts.firstTooLong(tables_.linesTable, lines_))
        return db::ValueTooLong(tables_.linesTable, *tooLong).message();
    return {};
}

void TableDocument::cancelChanges()
{
    header_.cancelUpdates();
    lines_.cancelUpdates();
    // Without a header row the key would go on naming a document that is no longer held.
    if (header_.rowCount() == 0)
        loadedKey_ = QVariant();
}

void TableDocument::remove()
{
    if (loadedKey_.isNull())
        return;
    db::Transaction tx(conn_);
    // Lines go before the header they refer to. They are chosen by header key alone, so lines
    // hidden by linesWhere are deleted too.
    conn_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tables_.linesTable, tables_.linesHeaderKey),
               {loadedKey_});
    conn_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tables_.headerTable, tables_.headerKey),
               {loadedKey_});
    tx.commit();
    loadEmpty();
    loadedKey_ = QVariant();
}

void TableDocument::submit()
{
    if (tables_.submittedState.isEmpty())
        return;
    moveState(tables_.editableStates, tables_.submittedState);
}

// Moves the stored document to a state only if its state in the database is still one of those
// given. The rows are loaded again afterwards, so edits should be saved first.
void TableDocument::moveState(const QStringList& from, const QString& to)
{
    if (loadedKey_.isNull() || tables_.stateColumn.isEmpty() || from.isEmpty())
        return;
    QVariantList values{to, loadedKey_};
    for (const QString& s : from)
        values << s;
    // Two states in from give "IN (?,?)", bound as the new state, the key, then both states.
    const int changed = conn_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 IN (%4)")
                                       .arg(tables_.headerTable, tables_.stateColumn, tables_.headerKey,
                                            QStringList(from.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                   values);
    // No row changed means that the document is gone or has left the expected states since it was
    // read.
    if (changed != 1)
        throw db::DbError(QStringLiteral("the document was changed by another operator (%1)").arg(tables_.headerTable));
    load(loadedKey_);
}

// Reads chosen header fields of several documents, the key always first and not repeated when
// fields names it in another case. The rows come in no set order, so match them by key.
db::DataSet TableDocument::documentRows(const QVariantList& keys, const QStringList& fields)
{
    QStringList columns{tables_.headerKey};
    for (const QString& field : fields) {
        db::CheckIdentifier(field);
        if (field.compare(tables_.headerKey, Qt::CaseInsensitive) != 0)
            columns << field;
    }
    db::DataSet rows;
    // "IN ()" is not valid SQL, so without keys the caller gets the columns and no rows.
    if (keys.isEmpty()) {
        rows.setColumns(columns);
        return rows;
    }
    rows.load(conn_,
              QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                  .arg(columns.join(QStringLiteral(", ")), tables_.headerTable, tables_.headerKey,
                       QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(','))),
              keys);
    return rows;
}

bool TableDocument::hasChanges() const
{
    return header_.hasChanges() || lines_.hasChanges();
}

QString TableDocument::state() const
{
    if (tables_.stateColumn.isEmpty() || header_.rowCount() == 0)
        return {};
    return header_.value(0, tables_.stateColumn).toString().trimmed();
}

bool TableDocument::isEditable() const
{
    if (header_.rowCount() == 0)
        return false;
    // Without a state column a document is always editable; with one but no editable states it
    // never is.
    return tables_.stateColumn.isEmpty() || InStates(state(), tables_.editableStates);
}

bool TableDocument::isSubmittable() const
{
    // A new document has to be saved first, because its loadedKey_ is still null.
    return !loadedKey_.isNull() && !tables_.submittedState.isEmpty() && isEditable();
}

} // namespace tarn::ui
