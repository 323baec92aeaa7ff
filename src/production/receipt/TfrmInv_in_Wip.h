// "生产完工入库" (INVINWIP): the warehouse receives the finished products of work orders. The
// navigation page finds the orders in work with what they may receive now; "生成入库数据"
// prepares the receipt of the current order under its lock, shown on the receipt page, where
// it gets its quantity, location, lot and barcodes and is posted or cancelled; "结束任务" ends
// an order (add right), the close-zero button (712065) closes the listed orders with nothing
// left to receive. The window cannot close while a prepared receipt waits; on closing, fully
// received orders close and abandoned receipt documents go. The rules are the receipt's
// (WipReceipt); the window asks, tells and shows.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class WipReceipt;
class TInWipDocPage;
class TInWipOrdersPage;

class TfrmInv_in_Wip : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INVINWIP";
    static constexpr const char* ClassName = "TfrmInv_in_Wip";

    explicit TfrmInv_in_Wip(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_in_Wip() override;

    TInWipOrdersPage* ordersPage() const { return orders_; }
    TInWipDocPage* docPage() const { return doc_; }
    WipReceipt& receipt() { return *receipt_; }
    QToolButton* spbtn_CloseZero() const { return closeZero_; }

    // "生成入库数据": true when a receipt was prepared and is shown.
    bool BitBtn1Click();
    // The hidden "新建WIP剩余制品入库信息", clicked by "生成入库数据" while a receipt is
    // prepared: a line for the rest of the order; true when added and shown.
    bool BitBtn3Click();
    // "结束任务": true when the order was ended.
    bool btn_In_OverClick();
    // The close-zero button: how many orders closed.
    int spbtn_CloseZeroClick();
    // "退出".
    void BitBtn4Click();

private:
    void followCloseRule();

    TdmUpdata& dm_;
    std::unique_ptr<WipReceipt> receipt_;
    TInWipOrdersPage* orders_ = nullptr;
    TInWipDocPage* doc_ = nullptr;
    QToolButton* closeZero_ = nullptr;
};

} // namespace tarn::production
