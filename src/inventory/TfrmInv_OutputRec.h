// "出库单据处理" (INVOUTDOC): one new other stock-out document, each line picked from the
// item's pick list, posted by "执行并关闭"; "取消" gives the document code back. The window
// cannot be closed until the document is executed or cancelled (or without the edit right).
#pragma once
#include "inventory/OtherStockDocs.h"
#include "platform/ui/DocumentForm.h"
#include <memory>

class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class LookupDelegate; class LookupSource; struct LookupRow; }

namespace tarn::inventory {

inline constexpr const char* OutputRecCode = "INVOUTDOC";
inline constexpr const char* OutputRecClass = "TfrmInv_OutputRec";

class TfrmInv_OutputRec : public ui::DocumentForm {
    Q_OBJECT

public:
    TfrmInv_OutputRec(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_OutputRec() override;

    OtherStockOut& Document() { return data_; }
    // "执行并关闭", "取消", "输出".
    bool BitBtn3Click();
    bool BitBtn2Click();
    void btnOutClick();
    void ItemExit(int row);
    // Entering the location cell: the line's pick list ("库位", "批号", "批数量", "品质", "库位总量",
    // "入库时间", "供应商") fills the cell's drop-down. False when the item has nothing to take.
    bool LocationEnter(int row);
    // Leaving it with a row of the drop-down chosen: location and batch go onto the line.
    bool LocationExit(int row, const ui::LookupRow& chosen);
    ui::LookupDelegate* locationPicker() const { return locationPicker_; }
    ui::LookupSource* pickList() const { return picks_.get(); }

    QToolButton* executeButton() const { return execute_; }
    QToolButton* cancelButton() const { return cancel_; }

private:
    void lineChanged();

    TdmUpdata& dm_;
    OtherStockOut data_;
    std::unique_ptr<TPictureHolder> picture_;
    std::shared_ptr<ui::LookupSource> picks_;
    std::vector<StockLotCandidate> pickRows_;
    ui::LookupDelegate* locationPicker_ = nullptr;
    QToolButton* execute_ = nullptr;
    QToolButton* cancel_ = nullptr;
};

} // namespace tarn::inventory
