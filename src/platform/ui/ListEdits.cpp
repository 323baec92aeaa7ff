/*
 * Builds the UPDATE statements for a list's editable columns, for one row by its key or for every
 * listed row through a sub-select of keys. Statement text and bound values travel separately, so
 * both must be put together in the same placeholder order.
 */
#include "platform/ui/ListEdits.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace tarn::ui {

QString ListSelection::listedKeys() const
{
    // Both arguments go in at one pass, so a %1 inside the list's own statement stays as it is;
    // chained arg() calls would replace it.
    return QStringLiteral("SELECT f.%1 FROM (%2) f").arg(db::CheckIdentifier(keyColumn), select);
}

QString ListSelection::tickedKeys(const QString& tickField) const
{
    return listedKeys() + QStringLiteral(" WHERE f.%1 = ?").arg(db::CheckIdentifier(tickField));
}

QVariantList ListSelection::tickedValues(const QString& ticked) const
{
    // The tick's '?' follows the list's own, so values {5} become {5, "Y"}.
    return QVariantList(values) << ticked;
}

int ListEdits::writeAll(db::Connection&, const ListSelection&, const QString& field, const QVariant&)
{
    throw db::DbError(QStringLiteral("%1: not written to every row of the list").arg(field));
}

TableListEdits::TableListEdits(QString table, QString keyColumn)
    : table_(std::move(table)), keyColumn_(std::move(keyColumn))
{
}

void TableListEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    if (const auto tooLong = conn.columnFacts().firstTooLong(table_, {{field, value}}))
        throw db::ValueTooLong(table_, *tooLong);
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                  .arg(db::CheckIdentifier(table_), db::CheckIdentifier(field), db::CheckIdentifier(keyColumn_)),
              {value, key});
}

int TableListEdits::writeAll(db::Connection& conn, const ListSelection& rows, const QString& field, const QVariant& value)
{
    // SET precedes the sub-select, so the new value is bound first: "N" with values {5} binds
    // {"N", 5}. The chosen rows.keys play no part.
    return conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 IN (%4)")
                         .arg(db::CheckIdentifier(table_), db::CheckIdentifier(field), db::CheckIdentifier(keyColumn_),
                              rows.listedKeys()),
                     QVariantList{value} + rows.values);
}

} // namespace tarn::ui
