// The lists of rows that hang off the vendor shown in the vendor window (its credit records,
// contact persons, contact log, to-dos) are trading-partner lists (basedata/partners) over the
// vendor's tables, known by the vendor's names.
#pragma once
#include "basedata/partners/TPartnerRowSet.h"
#include "purchasing/vendors/VendorKind.h"

namespace tarn::purchasing {

// Gives a partner list the names the vendor window and its callers use.
template <class Rows>
class VendorRows : public Rows {
public:
    using Rows::Rows;
    // The vendor shown (below 1: none, no rows). Writes the pending change first.
    void SetVendor(qint64 vendorId) { this->SetPartner(vendorId); }
    qint64 Vendor() const { return this->Partner(); }
};

// A vendor list of the purchasing side's own (credit records).
class TVendorRowSet : public VendorRows<basedata::TPartnerRowSet> {
protected:
    TVendorRowSet(TdmUpdata& dm, QString table, QStringList keyColumns)
        : VendorRows(dm, VendorKind(), std::move(table), std::move(keyColumns))
    {
    }
};

} // namespace tarn::purchasing
