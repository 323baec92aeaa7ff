// "销售发货" (INVOUTSLOR): the warehouse delivers released orders from stock. Page "销售订单"
// finds the orders and shows their open lines; "生成出库单" builds the stock-out of the current
// order with its locations and lots picked, shown on page "销售出库处理", where the lines are
// ticked, their locations and lots chosen by hand, and the document submitted or cancelled.
// A generated document keeps the window open until it is submitted or cancelled; closing it
// discards the stock-outs left unsubmitted and sends back the orders with nothing to deliver.
// Every rule is the delivery data object's (TSoDeliveryDocs) and the hand choice's
// (TDeliveryChoice); the window asks, tells and shows.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class SoOrderDialogs;
class TDeliveryChoice;
class TOrderOutDocsPage;
class TOrderOutOrdersPage;
class TSoDeliveryDocs;

class TfrmOM_OrderOutPut_New : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmOM_OrderOutPut_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmOM_OrderOutPut_New() override;

    TOrderOutOrdersPage* ordersPage() const { return orders_; }
    TOrderOutDocsPage* docsPage() const { return docs_; }
    TSoDeliveryDocs& data() { return *data_; }
    TDeliveryChoice& choice() { return *choice_; }

    // "生成出库单" for the current order; true when a document was generated and is shown.
    bool btn_OutClick();
    // "返回销售" for the current order; true when it went back to sales.
    bool btn_In_OverClick();
    // "退出".
    void BitBtn2Click();
    // Stock-out is blocked while MRP is pending after a sales plan (712085), until reopened.
    bool mrpBlocked() const { return mrpBlocked_; }

private:
    // The close rule of the document page follows the data object's (a generated document
    // keeps the window open until it is submitted or cancelled).
    void followCloseRule();
    void afterSubmission(int result, bool cancelled);

    TdmUpdata& dm_;
    std::unique_ptr<SoOrderDialogs> dialogs_;
    std::unique_ptr<TSoDeliveryDocs> data_;
    std::unique_ptr<TDeliveryChoice> choice_;
    TOrderOutOrdersPage* orders_ = nullptr;
    TOrderOutDocsPage* docs_ = nullptr;
    bool mrpBlocked_ = false;
};

} // namespace tarn::sales
