// The handover of vendors from one responsible buyer (VENDOR_Detail.belong_to_op) to another:
// the partner handover over the vendor's table, the purchasing operators (BUSINESS_TYPE '1')
// offered as new buyers.
#pragma once
#include "basedata/partners/TPartnerHandover.h"
#include "purchasing/vendors/VendorKind.h"

namespace tarn::purchasing {

class TVendorHandover : public basedata::TPartnerHandover {
public:
    explicit TVendorHandover(db::Connection& conn) : TPartnerHandover(conn, VendorKind()) {}

    QStringList Buyers() const { return Holders(); }
    QStringList NewBuyers(const QStringList& buyers) const { return NewHolders(buyers); }
    static QString VendorsOf() { return PartnersOf(VendorKind()); }
};

} // namespace tarn::purchasing
