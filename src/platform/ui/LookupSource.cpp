/*
 * Finds lookup rows for a typed text or a key, either by querying a database or among rows handed
 * over in memory; whether a connection is set decides which. The database side sends searches,
 * code resolution and key lookups through one read, which also records the result's column names.
 * The in-memory side works on the rows last given to setRows, so those must be set before it can
 * find anything. Both sides share the column list and the three field names that locate a row's
 * key, code and name.
 */
#include "platform/ui/LookupSource.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::ui {

// The three field names are checked as identifiers because they are concatenated into the SQL
// text, where no placeholder can stand for a column. The select is concatenated as given.
LookupSource::LookupSource(db::Connection& conn, const QString& select, const QVariantList& values,
                           const QString& keyField, const QString& codeField, const QString& nameField)
    : conn_(&conn), select_(select), values_(values), keyField_(db::CheckIdentifier(keyField)),
      codeField_(db::CheckIdentifier(codeField)), nameField_(db::CheckIdentifier(nameField))
{
}

// No connection is given here, so the field names never become SQL and only have to match an entry
// of the column list.
LookupSource::LookupSource(const QStringList& columns, const QString& keyField, const QString& codeField,
                           const QString& nameField)
    : keyField_(keyField), codeField_(codeField), nameField_(nameField), columns_(columns)
{
}

// Key, code and name are derived from each row's values, overwriting what the caller put there. A
// field missing from the columns has index -1, for which value() gives an empty variant instead of
// failing.
void LookupSource::setRows(std::vector<LookupRow> rows)
{
    const int k = columnIndex(keyField_);
    const int c = columnIndex(codeField_);
    const int n = columnIndex(nameField_);
    for (LookupRow& r : rows) {
        r.key = r.values.value(k);
        r.code = db::TrimmedText(r.values.value(c));
        r.name = db::TrimmedText(r.values.value(n));
    }
    held_ = std::move(rows);
}

std::vector<LookupRow> LookupSource::searchHeld(const QString& text, int limit) const
{
    const QString t = text.trimmed();
    std::vector<LookupRow> byCode, byName;
    for (const LookupRow& r : held_) {
        if (r.code.startsWith(t, Qt::CaseInsensitive))
            byCode.push_back(r);
        else if (r.name.contains(t, Qt::CaseInsensitive))
            byName.push_back(r);
    }
    // Code matches go first and the cut comes after the merge, so name matches only fill what is
    // left: with a limit of 3, two code and four name matches give two and one.
    byCode.insert(byCode.end(), byName.begin(), byName.end());
    if (int(byCode.size()) > limit)
        byCode.resize(size_t(limit));
    return byCode;
}

LookupSource::Resolution LookupSource::resolveHeld(const QString& typed) const
{
    // Held rows may share a code (several lots on one location): a code that stands for more
    // than one row is ambiguous even when typed exactly.
    const QString t = typed.trimmed();
    std::vector<const LookupRow*> same, otherCase, prefix;
    for (const LookupRow& r : held_) {
        if (r.code == t)
            same.push_back(&r);
        else if (r.code.compare(t, Qt::CaseInsensitive) == 0)
            otherCase.push_back(&r);
        else if (r.code.startsWith(t, Qt::CaseInsensitive))
            prefix.push_back(&r);
    }
    // The closest kind of match that has any row decides. With codes A1 and A10, "a1" finds A1
    // although it also starts A10, while "A" is ambiguous.
    for (const auto* found : {&same, &otherCase, &prefix}) {
        if (found->size() == 1)
            return {Match::Found, *found->front()};
        if (found->size() > 1)
            return {Match::Ambiguous, {}};
    }
    return {};
}

int LookupSource::columnIndex(const QString& field) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Wrapping the select as q lets the conditions and the order name its result columns, whatever
// joins or aliases it has inside.
std::vector<LookupRow> LookupSource::read(const QString& where, const QVariantList& values, const QString& order,
                                          int limit)
{
    // Values bind by position, so they follow the placeholders in the text: the select's own, then
    // those of the condition and order, then the limit.
    QVariantList all = values_;
    all << values << limit;
    db::Query q(*conn_,
                QStringLiteral("SELECT q.* FROM (") + select_ + QStringLiteral(") q") + where + order
                    + QStringLiteral(" LIMIT ?"),
                all);
    const QSqlRecord rec = q.record();
    // Refilled on every read, so column positions are known only after one; LookupCombo::fill
    // therefore asks for them after its search.
    columns_.clear();
    for (int i = 0; i < rec.count(); ++i)
        columns_ << rec.fieldName(i);
    const int k = columnIndex(keyField_);
    const int c = columnIndex(codeField_);
    const int n = columnIndex(nameField_);
    // Checked before any row is read, since the at() calls below need valid indexes.
    if (k < 0 || c < 0 || n < 0)
        throw db::DbError(QStringLiteral("the lookup's query lacks its key, code or name column"), select_);
    std::vector<LookupRow> rows;
    while (q.next()) {
        LookupRow r;
        for (int i = 0; i < columns_.size(); ++i)
            r.values << q.value(i);
        r.key = r.values.at(k);
        r.code = db::TrimmedText(r.values.at(c));
        r.name = db::TrimmedText(r.values.at(n));
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<LookupRow> LookupSource::search(const QString& text, int limit)
{
    if (!conn_)
        return searchHeld(text, limit);
    const QString code = QStringLiteral("q.") + codeField_;
    const QString t = text.trimmed().toLower();
    const QString order = listOrder_.isEmpty() ? code : listOrder_;
    if (t.isEmpty())
        return read({}, {}, QStringLiteral(" ORDER BY ") + order, limit);
    const QString byCode = QStringLiteral("LOWER(") + code + QStringLiteral(") LIKE ? ESCAPE '!'");
    // The prefix is bound twice, because the code condition appears in both the WHERE and the
    // ORDER BY, with the name's pattern between them.
    return read(QStringLiteral(" WHERE ") + byCode + QStringLiteral(" OR LOWER(q.") + nameField_
                    + QStringLiteral(") LIKE ? ESCAPE '!'"),
                {LikePrefix(t), LikeContains(t), LikePrefix(t)},
                QStringLiteral(" ORDER BY CASE WHEN ") + byCode + QStringLiteral(" THEN 0 ELSE 1 END, ") + order, limit);
}

LookupSource::Resolution LookupSource::resolve(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    if (!conn_)
        return resolveHeld(t);
    const QString code = QStringLiteral("q.") + codeField_;
    std::vector<LookupRow> rows = read(QStringLiteral(" WHERE LOWER(") + code + QStringLiteral(") = ?"), {t.toLower()},
                                       QStringLiteral(" ORDER BY ") + code, 50);
    // Exact case wins among codes that differ only in case: with AB and ab stored, "ab" takes the
    // second, while "Ab" is ambiguous.
    for (const LookupRow& r : rows)
        if (r.code == t)
            return {Match::Found, r};
    if (rows.size() == 1)
        return {Match::Found, rows.front()};
    if (rows.size() > 1)
        return {Match::Ambiguous, {}};
    // Two rows are enough to tell a unique prefix from an ambiguous one.
    rows = read(QStringLiteral(" WHERE LOWER(") + code + QStringLiteral(") LIKE ? ESCAPE '!'"), {LikePrefix(t.toLower())},
                QStringLiteral(" ORDER BY ") + code, 2);
    if (rows.size() == 1)
        return {Match::Found, rows.front()};
    return {rows.empty() ? Match::None : Match::Ambiguous, {}};
}

std::optional<LookupRow> LookupSource::byKey(const QVariant& key)
{
    // A null key stands for no row and costs no query.
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    if (!conn_) {
        for (const LookupRow& r : held_)
            if (r.key == key)
                return r;
        return std::nullopt;
    }
    std::vector<LookupRow> rows =
        read(QStringLiteral(" WHERE q.") + keyField_ + QStringLiteral(" = ?"), {key}, {}, 1);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace tarn::ui
