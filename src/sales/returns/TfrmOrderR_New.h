// "销售退货单录入" (OMRINPUT): returns of shipped goods are made from a sales order. Page
// "销售订单" finds the orders and shows their lines and deliveries; "生成退库单" makes a return
// of the current order with a line per order line still returnable, shown on the page
// "销售退库维护", where the asked quantities are edited and the ticked returns submitted to
// audit or cancelled. Every rule is the data object's (TSoReturnDocs).
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TReturnDocPage;
class TReturnOrdersPage;
class TSoReturnDocs;

class TfrmOrderR_New : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmOrderR_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmOrderR_New() override;

    TReturnOrdersPage* ordersPage() const { return orders_; }
    TReturnDocPage* returnsPage() const { return returns_; }
    TSoReturnDocs& data() { return *data_; }

    // "生成退库单" for the current order; true when a return was made and is shown.
    bool btn_OutClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TdmUpdata& dm_;
    std::unique_ptr<TSoReturnDocs> data_;
    TReturnOrdersPage* orders_ = nullptr;
    TReturnDocPage* returns_ = nullptr;
};

} // namespace tarn::sales
