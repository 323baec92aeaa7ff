// The data work of the vendor master (TfrmPo_Vendor_New): the trading-partner master data
// (basedata/partners) over VENDOR_Detail and VENDOR_type_New, with the vendor's own rules: new
// vendors with their defaults, the deletion guard of the purchase and subcontract orders, the
// invoice currency held to the one of the vendor's order lines, and the vendors about to expire.
// The categories change with the edit right only.
#pragma once
#include "basedata/partners/TPartnerMasterData.h"

namespace tarn::purchasing {

class TVendorMasterData : public basedata::TPartnerMasterData {
public:
    static constexpr const char* Section = "frmPo_Vendor_New";
    static constexpr const char* Table = "VENDOR_Detail";
    static constexpr const char* TypeTable = "VENDOR_type_New";
    // How many days before its END_DATE a vendor is shown in red.
    static constexpr int ExpiryWarningDays = 10;

    explicit TVendorMasterData(TdmUpdata& dm);

    // A new vendor: its row with key, PARENT -1, END_DATE the session date + 600 days, the
    // creation stamp and the chosen category.
    int NewVendor();
    // Asks MSG08; a vendor named by a purchase or a subcontract order is refused (MSG01); else
    // logged (10005) and deleted at once. True when the row went.
    bool DeleteVendor(int row);
    // The buyer's claim (EnterPartner).
    Ownership EnterVendor(int row) { return EnterPartner(row); }
    // Leaving the currency: when lines of the vendor's purchase orders carry a currency, MSG05
    // is shown and the row's INVOICECURRENCE set back to it. True when it was set back.
    bool CurrencyLeft(int row) override;
    // The vendor ends (END_DATE) before the session date + ExpiryWarningDays.
    bool Expiring(int row) const;
    // The vendor of a to-do alone.
    void LoadVendor(qint64 id) { LoadPartner(id); }
    int RowOfVendor(qint64 id) const { return RowOfPartner(id); }
};

} // namespace tarn::purchasing
