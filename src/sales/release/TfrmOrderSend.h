// "销售订单下达" (ORDERSEND): approved orders released to the warehouse after a check of the
// customer's credit, or closed by hand; the orders the warehouse works on and the finished
// ones on two further pages. Closing the window finishes the approved orders left
// undelivered longer than parameter 201100 allows.
#pragma once
#include "platform/ui/PageHolder.h"
#include "sales/release/TOrderRelease.h"

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TOrderSendPage;
class TOrderStatePage;

inline constexpr char OrderSendCode[] = "ORDERSEND";
inline constexpr char OrderSendClass[] = "TfrmOrderSend";

class TfrmOrderSend : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmOrderSend(TdmUpdata& dm, QWidget* parent = nullptr);

    TOrderSendPage* sendPage() const { return send_; }
    TOrderStatePage* warehousePage() const { return warehouse_; }
    TOrderStatePage* finishedPage() const { return finished_; }

protected:
    // Once every page agreed to the close: the overdue orders finished, ORDERSEND recounted.
    void whenClosing() override;

private:
    TdmUpdata& dm_;
    TOrderRelease data_;
    TOrderSendPage* send_ = nullptr;
    TOrderStatePage* warehouse_ = nullptr;
    TOrderStatePage* finished_ = nullptr;
    bool closing_ = false;
};

} // namespace tarn::sales
