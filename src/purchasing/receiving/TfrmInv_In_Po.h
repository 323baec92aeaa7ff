// "采购定单查询及入库" (INVINPO): the warehouse receives purchase orders released for receipt.
// Page "订单查询" finds the orders and shows their open lines; "生成入库单" builds the receipt
// of the current order, shown on page "订单入库处理", where its lines get their quantities,
// locations, lots and barcodes and the receipt is submitted or cancelled; "返回采购" hands
// the order back. The window cannot close while a generated receipt waits (MSG09). The rules
// are the receipt's (PoReceipt); the window asks, tells and shows. The purchase-return form
// derives from it.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class PoReceipt;
class TInPoDocsPage;
class TInPoOrdersPage;

inline constexpr char InPoCode[] = "INVINPO";
inline constexpr char InPoClass[] = "TfrmInv_In_Po";

class TfrmInv_In_Po : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmInv_In_Po(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_In_Po() override;

    TInPoOrdersPage* ordersPage() const { return orders_; }
    TInPoDocsPage* docsPage() const { return docs_; }
    PoReceipt& receipt() { return *receipt_; }

    // "生成入库单": true when a receipt was generated and is shown.
    bool BitBtn1Click();
    // "返回采购": true when the order went back to purchasing.
    bool btn_In_OverClick();
    // "退出".
    void BitBtn2Click();

protected:
    void followCloseRule();

    TdmUpdata& dm_;
    std::unique_ptr<PoReceipt> receipt_;
    TInPoOrdersPage* orders_ = nullptr;
    TInPoDocsPage* docs_ = nullptr;
};

} // namespace tarn::purchasing
