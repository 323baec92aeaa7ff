/*
 * Moves partners from one responsible operator to another by rewriting belong_to_op in the kind's
 * master table. Holders() and NewHolders() give the names to choose from, PartnersOf() the
 * statement that lists one holder's partners, and Move() writes the new name for the chosen ids.
 * The object keeps no state between calls beyond its references to the connection and the kind, so
 * both must outlive it.
 */
#include "basedata/partners/TPartnerHandover.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::basedata {

namespace {

QStringList FirstColumnOf(db::Connection& conn, const QString& select, const QVariantList& values = {})
{
    db::DataSet rows;
    rows.load(conn, select, values);
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.value(r, 0).toString();
    return names;
}

} // namespace

QStringList TPartnerHandover::Holders() const
{
    return FirstColumnOf(conn_, QStringLiteral("SELECT DISTINCT belong_to_op FROM %1 WHERE belong_to_op IS NOT NULL "
                                               "AND belong_to_op <> '' ORDER BY belong_to_op")
                                    .arg(kind_.masterTable));
}

QStringList TPartnerHandover::NewHolders(const QStringList& holders) const
{
    // Two sorted blocks are joined, so the list as a whole is not in order.
    return holders + FirstColumnOf(conn_, QStringLiteral("SELECT DISTINCT name FROM detail WHERE BUSINESS_TYPE = ? "
                                                         "AND name IS NOT NULL ORDER BY name"),
                                   {kind_.staffBusinessType});
}

QString TPartnerHandover::PartnersOf(const TPartnerKind& kind)
{
    // The second condition makes an empty holder name list nothing instead of the partners without
    // a holder.
    return QStringLiteral("SELECT id, 'N' AS opstate, code, name, belong_to_op FROM %1 "
                          "WHERE belong_to_op = ? AND belong_to_op <> ''")
        .arg(kind.masterTable);
}

int TPartnerHandover::NameLength() const
{
    return conn_.columnFacts().maxLength(kind_.masterTable, QStringLiteral("belong_to_op"));
}

int TPartnerHandover::Move(const QVariantList& partnerIds, const QString& oldName, const QString& newName)
{
    // The names are compared exactly, so a change of case alone counts as a new name. Trimming
    // serves the blank test only.
    if (newName == oldName || newName.trimmed().isEmpty() || partnerIds.isEmpty())
        return 0;
    const QString& table = kind_.masterTable;
    // Checked before the transaction begins, so a name that is too long touches no row.
    if (const auto tooLong = conn_.columnFacts().firstTooLong(table, {{QStringLiteral("belong_to_op"), newName}}))
        throw db::ValueTooLong(table, *tooLong);
    ui::BoundConditions chosen;
    chosen.oneOf(QStringLiteral("id"), partnerIds);
    db::Transaction tx(conn_);
    // The ids alone choose the rows; oldName is not part of the condition. The new name is bound
    // first because its '?' stands in SET, ahead of those of the WHERE.
    const int moved = conn_.exec(QStringLiteral("UPDATE %1 SET belong_to_op = ?").arg(table) + chosen.where(),
                                 QVariantList{newName} + chosen.values());
    tx.commit();
    return moved;
}

} // namespace tarn::basedata
