// "车间退库入库" (INVINWIPBK): page "待处理车间退库单" lists the approved workshop returns with
// the work order and the component balances of each; "生成退库单" builds the receipt of the
// current request, shown on page "入库处理" (TWipReturnPage); "返回修改" sends the request back
// to its requester while no receipt document refers to it. While a generated receipt is neither
// posted nor cancelled the window stays open.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class ListForm; }

namespace tarn::inventory {

class WipReturnReceipt;
class TWipReturnPage;

class TfrmInvWipSubItemBK_in : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* Code = "INVINWIPBK";

    explicit TfrmInvWipSubItemBK_in(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInvWipSubItemBK_in() override;

    ui::ListForm* requestsPage() const { return requests_; }
    TWipReturnPage* receiptPage() const { return page_; }
    WipReturnReceipt& receipt() const { return *doc_; }

    // "生成退库单" and "返回修改": the service's result (as int).
    int btn_outClick();
    int btnBackClick();

private:
    void followCloseRule();
    int currentRequest() const;

    TdmUpdata& dm_;
    std::unique_ptr<WipReturnReceipt> doc_;
    ui::ListForm* requests_ = nullptr;
    TWipReturnPage* page_ = nullptr;
};

void RegisterWipReturnForms(FormRegistry& registry);

} // namespace tarn::inventory
