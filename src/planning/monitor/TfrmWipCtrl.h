// "生产任务超期监控" (WIPCTRL): open work orders due by the cut-off day, where production replies
// to planning's requests; under an order its operations and the dispatch tickets of the
// chosen operation, beside it the completion records of the chosen ticket ("完工记录") and the
// barcodes of the chosen record ("完工明细"). Late operations and tickets are red.
#pragma once
#include "planning/monitor/FollowUpData.h"
#include "platform/ui/ListForm.h"

class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class EditableGrid; }

namespace tarn::planning {

class TfrmWipCtrl : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipCtrl";
    static constexpr const char* MenuCode = "WIPCTRL";
    explicit TfrmWipCtrl(TdmUpdata& dm, QWidget* parent = nullptr);

    QLineEdit* itemCodeEdit() const { return itemCode_; }
    QDateEdit* cutoffEdit() const { return cutoff_; }
    WorkOrderSearch search() const;
    bool BitBtn1Click();
    ui::EditableGrid* recordsGrid() const { return records_; }
    ui::EditableGrid* barcodesGrid() const { return barcodes_; }
    QColor cellColour(int sourceRow) const;

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showRecords();
    void showBarcodes();

    TdmUpdata& dm_;
    FollowUpEdits edits_ = FollowUpEdits::WorkOrderReply();
    bool searched_ = false;
    QLineEdit* itemCode_ = nullptr;
    QDateEdit* cutoff_ = nullptr;
    ui::EditableGrid* records_ = nullptr;
    ui::EditableGrid* barcodes_ = nullptr;
};

} // namespace tarn::planning
