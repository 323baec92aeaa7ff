// The handover of vendors from one responsible buyer (VENDOR_Detail.belong_to_op) to
// another: the names offered, the vendors of the old buyer, and the move of the vendors
// the operator ticked, written in one transaction.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::purchasing {

class TVendorHandover {
public:
    explicit TVendorHandover(db::Connection& conn) : conn_(conn) {}

    // Every distinct non-empty buyer of the vendors, in order: the old buyer's list.
    QStringList Buyers() const;
    // The new buyer's list: the buyers, then the names of the purchasing operators (detail,
    // BUSINESS_TYPE '2') appended as they are, repeats included.
    QStringList NewBuyers(const QStringList& buyers) const;
    // The vendors of a buyer (its one '?'), keyed by id; the tick "选择" (opstate) is the
    // window's own and starts unticked.
    static QString VendorsOf();
    // The size of belong_to_op, for the name typed.
    int NameLength() const;

    // Gives the vendors (ids) the new buyer, exactly as written. Nothing happens when the
    // new name is the old one or blank, or no vendor is given. Returns the vendors moved;
    // throws db::DbError (nothing written), db::ValueTooLong for a name longer than the column.
    int Move(const QVariantList& vendorIds, const QString& oldName, const QString& newName);

private:
    db::Connection& conn_;
};

} // namespace tarn::purchasing
