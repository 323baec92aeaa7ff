// The lists of rows that hang off the customer shown in the customer window (its credit
// history, contacts, contact log, delivery terms, designated vendors) are trading-partner lists
// (basedata/partners) over the customer's tables, known by the customer's names.
#pragma once
#include "basedata/partners/TPartnerRowSet.h"
#include "sales/customers/CustomerKind.h"

namespace tarn::sales {

// Gives a partner list the names the customer window and its callers use.
template <class Rows>
class CustomerRows : public Rows {
public:
    using Rows::Rows;
    // The customer shown (below 1: none, no rows). Writes the pending change first.
    void SetCustomer(qint64 customerId) { this->SetPartner(customerId); }
    qint64 Customer() const { return this->Partner(); }
};

// A customer list of the sales side's own (credit, terms, designated vendors).
class TCustomerRowSet : public CustomerRows<basedata::TPartnerRowSet> {
protected:
    TCustomerRowSet(TdmUpdata& dm, QString table, QStringList keyColumns)
        : CustomerRows(dm, CustomerKind(), std::move(table), std::move(keyColumns))
    {
    }
};

} // namespace tarn::sales
