// The handover of customers from one responsible salesman (CONSUMER_Detail.belong_to_op) to
// another: the partner handover over the customer's table, the sales operators (BUSINESS_TYPE
// '2') offered as new salesmen.
#pragma once
#include "basedata/partners/TPartnerHandover.h"
#include "sales/customers/CustomerKind.h"

namespace tarn::sales {

class TCustomerHandover : public basedata::TPartnerHandover {
public:
    explicit TCustomerHandover(db::Connection& conn) : TPartnerHandover(conn, CustomerKind()) {}

    QStringList Salesmen() const { return Holders(); }
    QStringList NewSalesmen(const QStringList& salesmen) const { return NewHolders(salesmen); }
    static QString CustomersOf() { return PartnersOf(CustomerKind()); }
};

} // namespace tarn::sales
