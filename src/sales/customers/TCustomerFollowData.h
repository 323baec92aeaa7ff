// What the sales staff keep about a customer beyond its master row, one list each: its contact
// persons (CONSUMER_CONTACTOR), the log of contacts (CST_CONSUMER_CONTACT), the salesmen's
// to-dos (CST_CONSUMER_TimeToDo), its delivery and payment terms (CONSUMER_SENDPAY) and the
// vendors it designates for specific materials (CustVenInfo). Each saved row is written at once.
#pragma once
#include "sales/customers/TCustomerRowSet.h"

namespace tarn::sales {

// Contact persons, known by customer and name (Consum_ID, CONTACTOR): a name already used by
// another contact of the customer is refused (MSG02), so that a save changes one contact.
class TCustomerContactsData : public TCustomerRowSet {
public:
    explicit TCustomerContactsData(TdmUpdata& dm);
    // The sexes a contact takes.
    static const QStringList& Sexes();

protected:
    QString LoadSql() const override;
    // CONTACTOR "新联系人" + the session date (yyyy-MM-dd), the customer.
    bool FillNew(int row) override;
    bool CheckSave(int row, QString& refusal) override;
};

// The contact log, ordered by LX_DATE. An entry created (CREATION_DATE as stored) more than
// three days from the session date is locked.
class TCustomerLogData : public TCustomerRowSet {
public:
    explicit TCustomerLogData(TdmUpdata& dm);
    bool Locked(int row) const override;

protected:
    QString LoadSql() const override;
    // Key, customer, CREATION_DATE and LX_DATE the session date, CREATED_BY the operator's name.
    bool FillNew(int row) override;
};

// The to-dos: the operator's own (CREATED_BY its name) or everyone's, of every customer or of
// the customer shown only.
class TCustomerToDoData : public TCustomerRowSet {
public:
    explicit TCustomerToDoData(TdmUpdata& dm);
    // Both filters; the rows are read again (the pending change written first).
    void SetFilter(bool ownOnly, bool currentCustomerOnly);
    bool OwnOnly() const { return ownOnly_; }
    bool CurrentCustomerOnly() const { return currentOnly_; }
    // Still to do ('Y') and due before the session date-time plus one day.
    bool Due(int row) const;
    // The customer of a to-do (0 when none).
    qint64 CustomerOf(int row) const;

protected:
    QString LoadSql() const override;
    QVariantList LoadValues() const override;
    // Key, customer, CREATION_DATE and ToDo_DATE the session date, CREATED_BY the operator's
    // name, active_state 'Y'.
    bool FillNew(int row) override;

private:
    bool ownOnly_ = true;
    bool currentOnly_ = false;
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
