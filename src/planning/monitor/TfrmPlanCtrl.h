// "计划超期监控" (PLANCTRL): planners answer the open order lines with a reason and comment,
// and for the selected line see its purchase lines ("采购订单情况"), subcontract lines
// ("外协处理信息") and work orders ("车间加工情况"), where they put their own requests, one row
// at a time or every row of a list at once ("批量更新").
#pragma once
#include "planning/monitor/TOrderLineMonitor.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace tarn::ui { class EditableGrid; }

namespace tarn::planning {

class TfrmPlanCtrl : public TOrderLineMonitor {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPlanCtrl";
    static constexpr const char* MenuCode = "PLANCTRL";
    explicit TfrmPlanCtrl(TdmUpdata& dm, QWidget* parent = nullptr);

    // The supply lists of an order line: 0 purchase, 1 subcontract, 2 work orders.
    ui::EditableGrid* supplyGrid(int list) const { return supply_[list]; }
    QRadioButton* listChoice(int list) const { return choices_[list]; }
    QComboBox* requestBox() const { return request_; }
    QLineEdit* requestText() const { return text_; }
    QToolButton* batchButton() const { return batch_; }
    // "批量更新": checks the choices (frmPlanCtrl MSG01 .. MSG03), then writes the request on
    // every row of the chosen list with the pending edits, in one transaction.
    bool btnLotChgeClick();
    bool savePending() override;

private:
    void showSupply(int sourceRow);
    QColor supplyColour(int list, int row) const;

    FollowUpEdits requests_[3] = {FollowUpEdits::PlanRequest(FollowUpEdits::Supply::Purchase),
                                  FollowUpEdits::PlanRequest(FollowUpEdits::Supply::Subcontract),
                                  FollowUpEdits::PlanRequest(FollowUpEdits::Supply::WorkOrder)};
    ui::EditableGrid* supply_[3] = {};
    QRadioButton* choices_[3] = {};
    QComboBox* request_ = nullptr;
    QLineEdit* text_ = nullptr;
    QToolButton* batch_ = nullptr;
    QVariant shownLine_;
};

} // namespace tarn::planning
