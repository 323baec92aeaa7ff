// Conditions of a WHERE clause built from what the operator chose: SQL text with '?'
// placeholders and the values to bind to them, in order. Field names come from the program
// and are checked as identifiers (a qualified name such as "h.CODE" is two of them); every
// value, operator text included, is bound and never becomes part of the SQL text.
//
//   BoundConditions c;
//   c.dateRange("h.DATE_ORDERED", from, to).equals("h.CUR_STATE", "NEW").contains({"h.CODE"}, text);
//   conn.query("SELECT ... FROM OM_So_Headers h" + c.where() + " ORDER BY h.CODE", c.values());
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace tarn::ui {

// LIKE patterns that find the text literally: '%', '_' and the escape character '!' are
// escaped, for use with LIKE ? ESCAPE '!' (the same on both databases).
QString LikeContains(const QString& text);
QString LikePrefix(const QString& text);

class BoundConditions {
public:
    // A condition as SQL text with one '?' for each value (text from the program only).
    BoundConditions& add(const QString& sql, const QVariantList& values = {});
    // field = value.
    BoundConditions& equals(const QString& field, const QVariant& value);
    // field IN (values); no values adds a condition that holds for no row.
    BoundConditions& oneOf(const QString& field, const QVariantList& values);
    // The whole days from `from` to `to`: field >= from 00:00 and field < the day after `to`;
    // an invalid date leaves that end open, two invalid dates add nothing.
    BoundConditions& dateRange(const QString& field, const QDate& from, const QDate& to);
    // The text anywhere in one of the fields, regardless of case, its characters taken
    // literally (quotes, '%' and '_' included); a blank text adds nothing.
    BoundConditions& contains(const QStringList& fields, const QString& text);
    // The field starts with the text, regardless of case, taken literally; blank adds nothing.
    BoundConditions& startsWith(const QString& field, const QString& text);

    bool isEmpty() const { return parts_.isEmpty(); }
    // The conditions joined by AND, each in parentheses; empty when there is none.
    QString sql() const;
    // " WHERE " + sql(), or empty.
    QString where() const;
    // " AND " + sql(), or empty: for a statement with a WHERE clause of its own.
    QString andSql() const;
    const QVariantList& values() const { return values_; }

private:
    QStringList parts_;
    QVariantList values_;
};

// Throws db::DbError unless the name is an identifier or two joined by '.'; returns it.
const QString& CheckFieldName(const QString& field);

} // namespace tarn::ui
