// "任务令出库" (INVOUTWIP): the warehouse issues component material to firmed work orders. Page
// "任务令导航" lists the orders that may draw material with their kit quantity and components;
// "当前任务生成出库单" builds the issue document of the current order, worked on page
// "任务令出库操作及查询 " and posted or cancelled there; finish-issue and close-order end an
// order. The window cannot close while a built document waits. The rules are the issue's
// (WipIssue); the window asks, tells and shows.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class WipIssue;
class TWipIssueDocPage;
class TWipIssueOrdersPage;

class TfrmInv_out_Wip : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INVOUTWIP";
    static constexpr const char* ClassName = "TfrmInv_out_Wip";

    explicit TfrmInv_out_Wip(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_out_Wip() override;

    TWipIssueOrdersPage* ordersPage() const { return orders_; }
    TWipIssueDocPage* docPage() const { return docs_; }
    WipIssue& issue() { return *issue_; }

    // "当前任务生成出库单": true when a document was built and is shown.
    bool btn_OutClick();
    // Finish-issue and close-order: true when the order changed.
    bool btn_overClick();
    bool btnCloseWipClick();
    void btn_closeClick();

private:
    void followCloseRule();
    // The second page with the waiting documents (after MSG18).
    void showWaiting();

    TdmUpdata& dm_;
    std::unique_ptr<WipIssue> issue_;
    TWipIssueOrdersPage* orders_ = nullptr;
    TWipIssueDocPage* docs_ = nullptr;
};

} // namespace tarn::production
