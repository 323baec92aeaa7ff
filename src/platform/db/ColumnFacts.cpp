/*
 * Reads the type and length of a table's columns from the database catalogue and uses them to find
 * text that would not fit. The catalogue is read through the connection once for a known table,
 * then answered from tables_; the per-data-set check adds a second cache, limits_, built from the
 * first. Both are keyed by lower-case table name. A limit of 0 means "do not check" throughout, so
 * numbers, unlimited texts and unknown columns pass. The checks return the first misfit and leave
 * refusing the write to the caller.
 */
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include <QRegularExpression>

namespace tarn::db {

namespace {

// SQLite keeps the type as declared: "VARCHAR(50)", "CHAR(1)", "TEXT", "NVARCHAR(20)".
ColumnFact DeclaredFact(const QString& name, const QString& declared)
{
    // Matches a single number in parentheses: "VARCHAR(50)" gives 50, while "TEXT" has no match
    // and keeps maxLength 0.
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    ColumnFact f;
    f.name = name;
    f.type = declared.trimmed().toUpper();
    f.text = f.type.contains(QLatin1String("CHAR")) || f.type.contains(QLatin1String("TEXT"))
             || f.type.contains(QLatin1String("CLOB"));
    if (f.text) {
        const auto m = size.match(f.type);
        if (m.hasMatch())
            f.maxLength = m.captured(1).toInt();
    }
    return f;
}

bool ChangedValue(const DataSet& rows, int row, int column)
{
    const QVariant now = rows.value(row, column);
    const QVariant before = rows.originalValue(row, column);
    // A null text and an empty one compare equal as QVariant, so nullness is compared separately.
    return now != before || now.isNull() != before.isNull();
}

} // namespace

int CharacterCount(const QString& text)
{
    int count = 0;
    // A low surrogate is skipped only when it completes a pair; a stray one still counts. "A"
    // followed by one character outside the BMP is 3 code units and gives 2.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate())
            ++count;
    return count;
}

bool FitsLength(const QString& text, int maxLength)
{
    if (maxLength <= 0 || text.size() <= maxLength)
        return true; // no more code units than the limit: no more characters either
    // Only trailing spaces are dropped, not tabs or line breaks: with a limit of 3, "AB   " fits
    // and "ABCD " does not.
    QStringView rest(text);
    while (rest.endsWith(QLatin1Char(' ')))
        rest.chop(1);
    return CharacterCount(rest.toString()) <= maxLength;
}

ValueTooLong::ValueTooLong(const QString& table, const TooLong& tooLong)
    : DbError(QStringLiteral("the text for %1.%2 has %3 characters; the column holds %4")
                  .arg(table, tooLong.column)
                  .arg(tooLong.length)
                  .arg(tooLong.maxLength)),
      table_(table), tooLong_(tooLong)
{
}

const QList<ColumnFact>& ColumnFacts::columns(const QString& table)
{
    CheckIdentifier(table);
    const QString key = table.toLower();
    auto it = tables_.constFind(key);
    if (it != tables_.constEnd())
        return *it;
    QList<ColumnFact> facts;
    if (conn_.dialect().isSQLite()) {
        Query q(conn_, QStringLiteral("PRAGMA table_info(%1)").arg(table), {});
        while (q.next())
            facts << DeclaredFact(q.value(1).toString(), q.value(2).toString());
    } else {
        Query q(conn_,
                QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name = lower(?) ORDER BY ordinal_position"),
                {table});
        while (q.next()) {
            ColumnFact f;
            f.name = q.value(0).toString();
            f.type = q.value(1).toString().toUpper();
            f.text = f.type.contains(QLatin1String("CHAR")) || f.type == QLatin1String("TEXT");
            // The catalogue gives NULL for a text column without a limit, which toInt() turns into
            // 0.
            f.maxLength = f.text ? q.value(2).toInt() : 0;
            facts << f;
        }
    }
    static const QList<ColumnFact> none;
    if (facts.isEmpty())
        return none; // not kept: the table may be created later
    // The reference points into tables_; finish with it before another table is read or clear() is
    // called.
    return *tables_.insert(key, facts);
}

std::optional<ColumnFact> ColumnFacts::column(const QString& table, const QString& column)
{
    for (const ColumnFact& f : columns(table))
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

int ColumnFacts::maxLength(const QString& table, const QString& column)
{
    // The parameter hides the method of the same name, hence this->.
    const auto f = this->column(table, column);
    return f && f->text ? f->maxLength : 0;
}

std::optional<TooLong> ColumnFacts::firstTooLong(const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    for (const auto& [name, value] : values) {
        if (value.isNull())
            continue;
        const int limit = maxLength(table, name);
        const QString text = value.toString();
        // The reported length includes trailing blanks, though the fit ignores them: "ABCD "
        // against 3 is reported as 5.
        if (!FitsLength(text, limit))
            return TooLong{name, limit, CharacterCount(text)};
    }
    return std::nullopt;
}

const ColumnFacts::Limits& ColumnFacts::LimitsFor(const QString& table, const QStringList& columns)
{
    CheckIdentifier(table);
    const QString key = table.toLower();
    // One entry is kept per table; a different column list, even just reordered, replaces it,
    // because limits are matched by position.
    auto it = limits_.find(key);
    if (it != limits_.end() && it->columns == columns)
        return *it;
    const QList<ColumnFact>& facts = this->columns(table);
    if (facts.isEmpty()) {
        static const Limits none; // an unknown table is not kept: it may be created later
        return none;
    }
    QHash<QString, int> byName;
    for (const ColumnFact& f : facts)
        if (f.text && f.maxLength > 0)
            byName.insert(f.name.toLower(), f.maxLength);
    Limits l;
    l.columns = columns;
    for (const QString& name : columns) {
        // An unknown or unlimited column still adds a 0, keeping limits aligned with the data
        // set's columns.
        l.limits << byName.value(name.toLower(), 0);
        l.any = l.any || l.limits.last() > 0;
    }
    return *limits_.insert(key, std::move(l));
}

std::optional<TooLong> ColumnFacts::firstTooLong(const QString& table, const DataSet& rows)
{
    const Limits& l = LimitsFor(table, rows.columns());
    if (!l.any)
        return std::nullopt;
    const QList<int>& limits = l.limits;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const DataSet::RowState state = rows.rowState(r);
        if (state == DataSet::RowState::Unchanged)
            continue;
        for (int c = 0; c < limits.size(); ++c) {
            // In a modified row only changed values are checked, so an overlong value already
            // stored does not block an edit to another column.
            if (limits.at(c) <= 0 || (state == DataSet::RowState::Modified && !ChangedValue(rows, r, c)))
                continue;
            const QVariant v = rows.value(r, c);
            if (v.isNull())
                continue;
            const QString text = v.toString();
            if (!FitsLength(text, limits.at(c)))
                return TooLong{rows.columns().at(c), limits.at(c), CharacterCount(text)};
        }
    }
    return std::nullopt;
}

} // namespace tarn::db
