// The vendor master (menu VENDOR, a window of its own): on the left the category tree tv1 with
// the vendor grid Grid1 (vendors ending within ten days in red) and its navigator, and the tab
// "列表查询" with its search box and list; on the right pgCtrl with the pages "供应商信息" (the
// vendor's row in an inspector, the currency picker, "导入"), "沟通记录" with the to-dos, "信用记录",
// "联系人" and "报价维护", which follow the current vendor. The data work is TVendorMasterData; the
// follow-up pages are classes of their own; the left pane, the vendor page, the search and the
// category commands are the trading-partner window's (basedata/partners/TfrmPartnerMaster).
#pragma once
#include "basedata/partners/TfrmPartnerMaster.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/vendors/TVendorMasterData.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace tarn {

class TdmUpdata;
namespace ui { class LookupCombo; class RowInspector; class RowNavigator; }

namespace purchasing {

class TVendorLogPage;
class TVendorCreditPage;
class TVendorContactsPage;
class TVendorPricesPage;

class TfrmPo_Vendor_New : public basedata::TfrmPartnerMaster {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "VENDOR";
    static constexpr const char* ClassName = "TfrmPo_Vendor_New";
    // The handover window the tree's pop-up opens.
    static constexpr const char* HandoverClass = "TfrmVenChange";
    // The price-list window "报价维护" opens.
    static constexpr const char* PriceListMenu = "VENITEM";
    // Its class; it takes the vendor by its invokable ShowVendor(QString code, bool locked).
    static constexpr const char* PriceListClass = "TfrmVenItemPriceDoc";

    TfrmPo_Vendor_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPo_Vendor_New() override;

    TVendorMasterData& Data() { return data_; }

    // Handlers (tests call them as a click would).
    void VenChangeClick();                 // "责任转移"
    void btnPriceClick();                  // "报价维护"

    QAction* VenChange = nullptr;
    ui::RowInspector* cvpVendor = nullptr;
    TVendorPricesPage* tsPrices = nullptr; // "报价维护"
    TVendorLogPage* tsLog = nullptr;
    TVendorCreditPage* tsCredit = nullptr;
    TVendorContactsPage* tsContacts = nullptr;

private:
    void FormCreate();
    void BuildFollowUpPages();
    QList<ui::InspectorRow> VendorRows() const;
    int NewPartnerRow() override;
    bool DeletePartnerRow(int row) override;
    void ShowFollowUp(qint64 vendorId) override;
    bool PagesSaved() override;

    TVendorMasterData data_;
};

} // namespace purchasing
} // namespace tarn
