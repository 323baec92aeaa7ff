// The customer master (menu CONSUMER, a window of its own): on the left the category tree tv1
// with the customer grid Grid1 and its navigator, and the tab "列表查询" with its search box and
// list; on the right pgCtrl with the pages "客户信息" (the customer's row in an inspector, the
// currency picker, "更新结算货币"), "客户维护记录", "报价及维护", "信用情况", "客户联系人", "送货相关" and
// "特定物料供应商", which follow the current customer. The data work is TCustomerMasterData; the
// follow-up pages are classes of their own; the left pane, the customer page, the search and the
// category commands are the trading-partner window's (basedata/partners/TfrmPartnerMaster).
#pragma once
#include "basedata/partners/TfrmPartnerMaster.h"
#include "platform/ui/RowInspector.h"
#include "sales/customers/TCustomerMasterData.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace tarn {

class TdmUpdata;
namespace ui { class LookupCombo; class RowInspector; class RowNavigator; }

namespace sales {

class TCustomerLogPage;
class TCustomerCreditPage;
class TCustomerContactsPage;
class TCustomerSendPayPage;
class TCustomerVendorsPage;
class TCustomerPricesPage;

class TfrmOm_Consumer_New : public basedata::TfrmPartnerMaster {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CONSUMER";
    static constexpr const char* ClassName = "TfrmOm_Consumer_New";
    // The handover window the tree's pop-up opens.
    static constexpr const char* HandoverClass = "TfrmCstChange";

    TfrmOm_Consumer_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmOm_Consumer_New() override;

    TCustomerMasterData& Data() { return data_; }

    // Handlers (tests call them as a click would).
    void CstChangeClick();                 // "客户转移"
    void BitBtn2Click();                   // "更新结算货币"

    QAction* CstChange = nullptr;
    ui::RowInspector* cvpConsum = nullptr;
    QPushButton* BitBtn2 = nullptr;
    ui::GridView* wwDBGrid5 = nullptr; // prices in use (filled by the price lists)
    TCustomerPricesPage* tsPrices = nullptr; // "报价及维护"
    TCustomerLogPage* tsLog = nullptr;
    TCustomerCreditPage* tsCredit = nullptr;
    TCustomerContactsPage* tsContacts = nullptr;
    TCustomerSendPayPage* tsSendPay = nullptr;
    TCustomerVendorsPage* tsVendors = nullptr;

protected:
    // After the partner's rows were saved by the close.
    void whenClosing() override;

private:
    void FormCreate();
    void BuildFollowUpPages();
    QList<ui::InspectorRow> CustomerRows() const;
    int NewPartnerRow() override;
    bool DeletePartnerRow(int row) override;
    void ShowFollowUp(qint64 customerId) override;
    bool PagesSaved() override;
    void TakeStored(qint64 customerId, const QString& column, const QVariant& value);

    TCustomerMasterData data_;
};

} // namespace sales
} // namespace tarn
