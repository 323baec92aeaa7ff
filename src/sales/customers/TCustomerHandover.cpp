/*
 * Reassigns customers from one salesman to another by rewriting belong_to_op, and supplies the
 * name lists and the customer query that lead up to the move. Both name lists are read through one
 * helper that keeps the first column of a SELECT. The move checks its input first and opens its
 * transaction only when there is something to write.
 */
#include "sales/customers/TCustomerHandover.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::sales {

namespace {

QStringList FirstColumnOf(db::Connection& conn, const QString& select)
{
    db::DataSet rows;
    rows.load(conn, select);
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.value(r, 0).toString();
    return names;
}

} // namespace

QStringList TCustomerHandover::Salesmen() const
{
    return FirstColumnOf(conn_, QStringLiteral("SELECT DISTINCT belong_to_op FROM CONSUMER_Detail "
                                               "WHERE belong_to_op IS NOT NULL AND belong_to_op <> '' ORDER BY belong_to_op"));
}

QStringList TCustomerHandover::NewSalesmen(const QStringList& salesmen) const
{
    // The given salesmen come first in their own order; the lists are joined as they are, so a
    // name in both stands twice.
    return salesmen + FirstColumnOf(conn_, QStringLiteral("SELECT DISTINCT name FROM detail WHERE BUSINESS_TYPE = '2' "
                                                          "AND name IS NOT NULL ORDER BY name"));
}

QString TCustomerHandover::CustomersOf()
{
    return QStringLiteral("SELECT id, 'N' AS opstate, code, name, belong_to_op FROM CONSUMER_Detail "
                          "WHERE belong_to_op = ? AND belong_to_op <> ''");
}

int TCustomerHandover::NameLength() const
{
    return conn_.columnFacts().maxLength(QStringLiteral("CONSUMER_Detail"), QStringLiteral("belong_to_op"));
}

int TCustomerHandover::Move(const QVariantList& customerIds, const QString& oldName, const QString& newName)
{
    if (newName == oldName || newName.trimmed().isEmpty() || customerIds.isEmpty())
        return 0;
    const QString table = QStringLiteral("CONSUMER_Detail");
    // Thrown before the transaction opens, so an overlong name changes no customer.
    if (const auto tooLong = conn_.columnFacts().firstTooLong(table, {{QStringLiteral("belong_to_op"), newName}}))
        throw db::ValueTooLong(table, *tooLong);
    ui::BoundConditions chosen;
    chosen.oneOf(QStringLiteral("id"), customerIds);
    db::Transaction tx(conn_);
    // oldName takes no part in the WHERE: the ids alone decide which rows move. newName leads the
    // values because its placeholder stands first.
    const int moved = conn_.exec(QStringLiteral("UPDATE CONSUMER_Detail SET belong_to_op = ?") + chosen.where(),
                                 QVariantList{newName} + chosen.values());
    tx.commit();
    return moved;
}

} // namespace tarn::sales
