// What the buyers keep about a vendor beyond its master row, one list each: its contact persons
// (VENDOR_CONTACTOR), the log of contacts (VENDOR_CONTACT), the buyers' to-dos
// (Vendor_TimeToDo) and its credit records (Vendor_Credit). Each saved row is written at once.
#pragma once
#include "purchasing/vendors/TVendorRowSet.h"

namespace tarn::purchasing {

// Contact persons, known by vendor and name (VENDOR_ID, CONTACTOR): a name already used by
// another contact of the vendor is refused (MSG12), so that a save changes one contact.
class TVendorContactsData : public TVendorRowSet {
public:
    explicit TVendorContactsData(TdmUpdata& dm);

protected:
    QString LoadSql() const override;
    // CONTACTOR "新联系人" + the session date (yyyy-MM-dd), the vendor.
    bool FillNew(int row) override;
    bool CheckSave(int row, QString& refusal) override;
};

// The contact log, ordered by LX_DATE. An entry created (CREATION_DATE as stored) more than
// three days from the session date is locked.
class TVendorLogData : public TVendorRowSet {
public:
    explicit TVendorLogData(TdmUpdata& dm);
    bool Locked(int row) const override;

protected:
    QString LoadSql() const override;
    // Key, vendor, CREATION_DATE and LX_DATE the session date, CREATED_BY the login name.
    bool FillNew(int row) override;
};

// The to-dos: the operator's own (CREATED_BY its login name) or everyone's, of every vendor or
// of the vendor shown only.
class TVendorToDoData : public TVendorRowSet {
public:
    explicit TVendorToDoData(TdmUpdata& dm);
    // Both filters; the rows are read again (the pending change written first).
    void SetFilter(bool ownOnly, bool currentVendorOnly);
    bool OwnOnly() const { return ownOnly_; }
    bool CurrentVendorOnly() const { return currentOnly_; }
    // Still to do ('Y') and due before the session date-time plus one day.
    bool Due(int row) const;
    // The vendor of a to-do (0 when none).
    qint64 VendorOf(int row) const;

protected:
    QString LoadSql() const override;
    QVariantList LoadValues() const override;
    // Key, vendor, CREATION_DATE and ToDo_DATE the session date, CREATED_BY the login name,
    // active_state 'Y'.
    bool FillNew(int row) override;

private:
    bool ownOnly_ = true;
    bool currentOnly_ = false;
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
