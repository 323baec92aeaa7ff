// What the buyers keep about a vendor beyond its master row, one list each: its contact persons
// (VENDOR_CONTACTOR), the log of contacts (VENDOR_CONTACT), the buyers' to-dos
// (Vendor_TimeToDo) and its credit records (Vendor_Credit). Each saved row is written at once.
#pragma once
#include "basedata/partners/TPartnerFollowData.h"
#include "purchasing/vendors/TVendorRowSet.h"

namespace tarn::purchasing {

// Contact persons (VENDOR_ID, CONTACTOR): a name already used by another contact of the vendor
// is refused (MSG12), an empty one too (MSG13).
class TVendorContactsData : public VendorRows<basedata::TPartnerContactsData> {
public:
    explicit TVendorContactsData(TdmUpdata& dm);
};

// The contact log; an entry created more than three calendar days from the session date is
// locked.
class TVendorLogData : public VendorRows<basedata::TPartnerLogData> {
public:
    explicit TVendorLogData(TdmUpdata& dm);
};

// The buyers' to-dos.
class TVendorToDoData : public VendorRows<basedata::TPartnerToDoData> {
public:
    explicit TVendorToDoData(TdmUpdata& dm);
    bool CurrentVendorOnly() const { return currentOnly_; }
    // The vendor of a to-do (0 when none).
    qint64 VendorOf(int row) const { return PartnerOf(row); }
};

// Credit records: the grade A..E given on a date. A record created more than three days from
// the session date is locked.
class TVendorCreditData : public TVendorRowSet {
public:
    explicit TVendorCreditData(TdmUpdata& dm);
    static const QStringList& Grades();
    bool Locked(int row) const override;

protected:
    QString LoadSql() const override;
    // Key, vendor, Doing_DATE and CREATION_DATE the session date, CREATED_BY the operator's ID.
    bool FillNew(int row) override;
};

} // namespace tarn::purchasing
