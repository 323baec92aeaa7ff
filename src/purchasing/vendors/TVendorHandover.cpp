/*
 * Moves vendors from one buyer to another by rewriting the buyer's name in their rows. The lists
 * offer the names to choose from, VendorsOf() supplies the query for one buyer's vendors, and
 * Move() changes the chosen ones in one transaction.
 */
#include "purchasing/vendors/TVendorHandover.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::purchasing {

namespace {

// Reads by position, so the name must be the first column selected.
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

QStringList TVendorHandover::Buyers() const
{
    return FirstColumnOf(conn_, QStringLiteral("SELECT DISTINCT belong_to_op FROM VENDOR_Detail "
                                               "WHERE belong_to_op IS NOT NULL AND belong_to_op <> '' ORDER BY belong_to_op"));
}

// The given names stay in front in their order; a name also found in detail appears twice.
QStringList TVendorHandover::NewBuyers(const QStringList& buyers) const
{
    return buyers + FirstColumnOf(conn_, QStringLiteral("SELECT DISTINCT name FROM detail WHERE BUSINESS_TYPE = '1' "
                                                          "AND name IS NOT NULL ORDER BY name"));
}

QString TVendorHandover::VendorsOf()
{
    return QStringLiteral("SELECT id, 'N' AS opstate, code, name, belong_to_op FROM VENDOR_Detail "
                          "WHERE belong_to_op = ? AND belong_to_op <> ''");
}

int TVendorHandover::NameLength() const
{
    return conn_.columnFacts().maxLength(QStringLiteral("VENDOR_Detail"), QStringLiteral("belong_to_op"));
}

// Returns the number of rows changed, or 0 without touching the database when the name is blank or
// unchanged or no vendor is chosen.
int TVendorHandover::Move(const QVariantList& vendorIds, const QString& oldName, const QString& newName)
{
    if (newName == oldName || newName.trimmed().isEmpty() || vendorIds.isEmpty())
        return 0;
    const QString table = QStringLiteral("VENDOR_Detail");
    // The length is checked before the transaction starts, so a name too long throws with nothing
    // changed.
    if (const auto tooLong = conn_.columnFacts().firstTooLong(table, {{QStringLiteral("belong_to_op"), newName}}))
        throw db::ValueTooLong(table, *tooLong);
    ui::BoundConditions chosen;
    chosen.oneOf(QStringLiteral("id"), vendorIds);
    db::Transaction tx(conn_);
    // The new name is bound first because its placeholder precedes those of the condition: for
    // vendors 4 and 7 the values are name, 4, 7.
    const int moved = conn_.exec(QStringLiteral("UPDATE VENDOR_Detail SET belong_to_op = ?") + chosen.where(),
                                 QVariantList{newName} + chosen.values());
    tx.commit();
    return moved;
}

} // namespace tarn::purchasing
