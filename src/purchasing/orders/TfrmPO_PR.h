// "采购项目在供应商之间的分配" (POAUDIT): the MRP runs and their suggested purchase lines split
// among vendors; "生成执行PO" turns the latest run's open lines into orders in preparation.
// A line still open in a run not yet ordered is red once its latest order date has passed.
#pragma once
#include "purchasing/orders/PoFromPlan.h"
#include "purchasing/orders/SuggestionSplitForm.h"

namespace tarn::purchasing {

class TfrmPO_PR : public SuggestionSplitForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPO_PR";
    static constexpr const char* MenuCode = "POAUDIT";
    static constexpr const char* Section = "frmPO_PR";

    explicit TfrmPO_PR(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查看历史销售价格": the customers' prices of the line's item.
    void N2Click();
    // The last generation's result (tests).
    const PoFromPlan::Result& LastResult() const { return last_; }

protected:
    bool startConversion(int run) override;
    QColor lineColor(int row, const QString& field) const override;

private:
    PoFromPlan::Result last_;
};

} // namespace tarn::purchasing
