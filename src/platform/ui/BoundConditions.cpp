/*
 * Collects WHERE conditions as two lists that grow together: SQL fragments with '?' and the values
 * for them. The builder methods check the field name, write a fragment and pass it to add();
 * sql(), where() and andSql() only join what is there. Values bind by position, so fragments and
 * values must stay in the same order.
 */
#include "platform/ui/BoundConditions.h"
#include "platform/db/Dialect.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace tarn::ui {

namespace {

// Puts '!' before each '!', '%' and '_': "5%_a!" becomes "5!%!_a!!".
QString EscapeLike(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}

// Only the column is lowered here; the caller must bind a pattern already in lower case.
QString LikeOf(const QString& field)
{
    return QStringLiteral("LOWER(") + CheckFieldName(field) + QStringLiteral(") LIKE ? ESCAPE '!'");
}

} // namespace

QString LikeContains(const QString& text)
{
    return QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%');
}

QString LikePrefix(const QString& text)
{
    return EscapeLike(text) + QLatin1Char('%');
}

// The result refers to the argument itself, so it must not outlive a temporary passed in. "h.CODE"
// gives two parts to check; "a.b.c" gives three and throws.
const QString& CheckFieldName(const QString& field)
{
    const QStringList parts = field.split(QLatin1Char('.'));
    bool ok = parts.size() <= 2;
    for (const QString& p : parts)
        ok = ok && db::IsIdentifier(p);
    if (!ok)
        throw db::DbError(QStringLiteral("not a field name: \"%1\"").arg(field));
    return field;
}

BoundConditions& BoundConditions::add(const QString& sql, const QVariantList& values)
{
    // The parentheses keep an OR inside the fragment from mixing with the AND that joins the
    // fragments.
    parts_ << QLatin1Char('(') + sql + QLatin1Char(')');
    values_ << values;
    return *this;
}

BoundConditions& BoundConditions::equals(const QString& field, const QVariant& value)
{
    return add(CheckFieldName(field) + QStringLiteral(" = ?"), {value});
}

BoundConditions& BoundConditions::oneOf(const QString& field, const QVariantList& values)
{
    // "IN ()" is not valid standard SQL, so an empty list becomes a condition that is always
    // false.
    if (values.isEmpty())
        return add(QStringLiteral("1 = 0"));
    return add(CheckFieldName(field) + QStringLiteral(" IN (") + db::Placeholders(values.size()) + QLatin1Char(')'),
               values);
}

BoundConditions& BoundConditions::dateRange(const QString& field, const QDate& from, const QDate& to)
{
    CheckFieldName(field);
    // With 1 to 31 March the bounds are 1 March 00:00 and, exclusive, 1 April 00:00, so a time
    // late on the 31st still counts.
    if (from.isValid() && to.isValid())
        return add(field + QStringLiteral(" >= ? AND ") + field + QStringLiteral(" < ?"),
                   {from.startOfDay(), to.addDays(1).startOfDay()});
    if (from.isValid())
        return add(field + QStringLiteral(" >= ?"), {from.startOfDay()});
    if (to.isValid())
        return add(field + QStringLiteral(" < ?"), {to.addDays(1).startOfDay()});
    return *this;
}

BoundConditions& BoundConditions::contains(const QStringList& fields, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || fields.isEmpty())
        return *this;
    const QString pattern = LikeContains(t.toLower());
    QStringList alternatives;
    QVariantList values;
    for (const QString& f : fields) {
        alternatives << LikeOf(f);
        // Bound once per field, as each alternative has its own '?': two fields and " Ab " give
        // "%ab%" twice.
        values << pattern;
    }
    return add(alternatives.join(QStringLiteral(" OR ")), values);
}

BoundConditions& BoundConditions::startsWith(const QString& field, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return *this;
    return add(LikeOf(field), {LikePrefix(t.toLower())});
}

QString BoundConditions::sql() const
{
    return parts_.join(QStringLiteral(" AND "));
}

QString BoundConditions::where() const
{
    return isEmpty() ? QString() : QStringLiteral(" WHERE ") + sql();
}

QString BoundConditions::andSql() const
{
    return isEmpty() ? QString() : QStringLiteral(" AND ") + sql();
}

} // namespace tarn::ui
