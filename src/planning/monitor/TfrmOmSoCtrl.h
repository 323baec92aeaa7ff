// "销售订单超期监控" (OMSOCTRL): sales chase their customers' open order lines ("内部订单信息":
// urgency and comment), follow the handling of returns ("订单退货跟踪") and see the order lines
// the customers' systems sent ("客户发出的订单信息", read-only).
#pragma once
#include "planning/monitor/TOrderLineMonitor.h"

class QToolButton;

namespace tarn::ui { class EditableGrid; }

namespace tarn::planning {

class TfrmOmSoCtrl : public TOrderLineMonitor {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmOmSoCtrl";
    static constexpr const char* MenuCode = "OMSOCTRL";
    explicit TfrmOmSoCtrl(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询" of the returns page: writes its pending edits, then reads the returns.
    bool BitBtn2Click();
    ReturnLineSearch returnSearch() const;
    bool savePending() override;

    ui::EditableGrid* returnsGrid() const { return returns_; }
    ui::EditableGrid* exchangeGrid() const { return exchange_; }
    QComboBox* returnCustomerBox() const { return returnCustomers_; }
    QDateEdit* returnFrom() const { return from_; }
    QDateEdit* returnTo() const { return to_; }
    QToolButton* returnsExportButton() const { return exportReturns_; }
    QToolButton* ordersExportButton() const { return exportOrders_; }
    QWidget* returnsPage() const { return returnsPage_; }

private:
    // Export needs a chosen customer or the advanced right.
    void followExportRule();
    ReturnLineSearch returnSearch_;
    FollowUpEdits returnEdits_ = FollowUpEdits::ReturnHandling();
    QWidget* returnsPage_ = nullptr;
    ui::EditableGrid* returns_ = nullptr;
    ui::EditableGrid* exchange_ = nullptr;
    QComboBox* returnCustomers_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QToolButton* exportReturns_ = nullptr;
    QToolButton* exportOrders_ = nullptr;
};

} // namespace tarn::planning
