// The stock documents of one order (opened from the sales, purchase and subcontract monitors):
// the sales stock-outs, the purchase receipts, or the subcontract issues and receipts, with
// the lines of the chosen document; lines of the item asked about are blue.
#pragma once
#include "platform/ui/KitForm.h"

class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class EditableGrid; }

namespace tarn::planning {

class TfrmInvInOutDetail : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmInvInOutDetail";
    explicit TfrmInvInOutDetail(TdmUpdata& dm, QWidget* parent = nullptr);

    // 1 sales stock-outs, 2 purchase receipts, 3 subcontract issues (shown first) and receipts.
    void ShowSourceDocs(int kind, const QVariant& orderId, const QVariant& itemId);

    QTabWidget* pages() const { return pages_; }
    ui::EditableGrid* docs(int page) const { return docs_[page]; }
    ui::EditableGrid* lines() const { return lines_; }
    QVariant itemId() const { return item_; }

private:
    void readDocs(int page);
    void readLines(int page);

    TdmUpdata& dm_;
    QTabWidget* pages_ = nullptr;
    ui::EditableGrid* docs_[4] = {};
    ui::EditableGrid* lines_ = nullptr;
    QVariant order_;
    QVariant item_;
};

} // namespace tarn::planning
