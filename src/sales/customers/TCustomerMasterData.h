// The data work of the customer master (TfrmOm_Consumer_New): the trading-partner master data
// (basedata/partners) over CONSUMER_Detail and CONSUMER_type_New, with the customer's own rules:
// new customers with their defaults, the deletion guard of the sales orders, the invoice
// currency held to the one of the customer's orders and the currency written into the
// customer's price lists.
#pragma once
#include "basedata/partners/TPartnerMasterData.h"

namespace tarn::sales {

class TCustomerMasterData : public basedata::TPartnerMasterData {
public:
    static constexpr const char* Section = "frmOm_Consumer_New";
    static constexpr const char* TreeSection = "frmtv_Consumer";
    static constexpr const char* Table = "CONSUMER_Detail";
    static constexpr const char* TypeTable = "CONSUMER_type_New";

    explicit TCustomerMasterData(TdmUpdata& dm);

    // A new customer: its row with key, PARENT -1 and, in a chosen category, the category, the
    // creation stamp and the operator as salesman (upper case).
    int NewCustomer();
    // Asks MSG10; a customer with a sales order is refused (MSG01); else logged (10005) and
    // deleted at once. True when the row went.
    bool DeleteCustomer(int row);
    // The salesman's claim (EnterPartner).
    Ownership EnterCustomer(int row) { return EnterPartner(row); }
    // Leaving the currency: when the customer's orders carry a currency, MSG05 + it + MSG06 is
    // shown and the row's INVOICECURRENCE set back to it. True when it was set back.
    bool CurrencyLeft(int row) override;
    // "更新结算货币": after MSG36 the customer's price lists take its currency (and its export
    // flag where the lists have one), then MSG07. The lists changed, -1 when not asked for.
    int WriteCurrencyToPriceLists(int row);
    // The customer of a to-do alone.
    void LoadCustomer(qint64 id) { LoadPartner(id); }
    int RowOfCustomer(qint64 id) const { return RowOfPartner(id); }
};

} // namespace tarn::sales
