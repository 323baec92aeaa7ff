// What the sales staff keep about a customer beyond its master row, one list each: its contact
// persons (CONSUMER_CONTACTOR), the log of contacts (CST_CONSUMER_CONTACT), the salesmen's
// to-dos (CST_CONSUMER_TimeToDo), its delivery and payment terms (CONSUMER_SENDPAY) and the
// vendors it designates for specific materials (CustVenInfo). Each saved row is written at once.
#pragma once
#include "basedata/partners/TPartnerFollowData.h"
#include "sales/customers/TCustomerRowSet.h"

namespace tarn::sales {

// Contact persons (Consum_ID, CONTACTOR): a name already used by another contact of the
// customer is refused (MSG02), an empty one too (MSG04).
class TCustomerContactsData : public CustomerRows<basedata::TPartnerContactsData> {
public:
    explicit TCustomerContactsData(TdmUpdata& dm);
    // The sexes a contact takes.
    static const QStringList& Sexes();
};

// The contact log; an entry created more than three days (elapsed) from the session date is
// locked.
class TCustomerLogData : public CustomerRows<basedata::TPartnerLogData> {
public:
    explicit TCustomerLogData(TdmUpdata& dm);
};

// The salesmen's to-dos.
class TCustomerToDoData : public CustomerRows<basedata::TPartnerToDoData> {
public:
    explicit TCustomerToDoData(TdmUpdata& dm);
    bool CurrentCustomerOnly() const { return currentOnly_; }
    // The customer of a to-do (0 when none).
    qint64 CustomerOf(int row) const { return PartnerOf(row); }
};

// Delivery and payment terms. At most one term of a customer is its default (isDefault 'Y'):
// saving a default clears the mark of the customer's other terms in the same transaction.
class TCustomerTermsData : public TCustomerRowSet {
public:
    explicit TCustomerTermsData(TdmUpdata& dm);

protected:
    QString LoadSql() const override;
    // Key, customer, the session date, CREATED_BY the operator's ID.
    bool FillNew(int row) override;
    void AlsoWrite(int row) override;
    void Saved(int row) override;

private:
    bool clearedOthers_ = false;
};

// Vendors designated by the customer (key CustId, Venid), picked from VENDOR_Detail.
class TCustomerVendorsData : public TCustomerRowSet {
public:
    explicit TCustomerVendorsData(TdmUpdata& dm);
    // The picker's rows: ID, CODE, NAME of VENDOR_Detail.
    static QString VendorLookupSql();
    // Fills the row from the vendor and saves it at once; false when there is no such vendor
    // or the save was refused (a vendor designated already: MSG03).
    bool ChooseVendor(int row, qint64 vendorId);
    // A new link left without a vendor is dropped.
    bool postRow(int row) override;

protected:
    QString LoadSql() const override;
    bool FillNew(int row) override;
    bool CheckSave(int row, QString& refusal) override;
};

// The window's close: deletes the finished to-dos of all operators whose reminder date has
// passed (the session date-time). The number deleted.
int DeleteFinishedToDos(TdmUpdata& dm);

} // namespace tarn::sales
