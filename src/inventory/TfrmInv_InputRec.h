// "物资进库单据" (INVINDOC): one new other stock-in document, its lines typed or read from a
// workbook, posted by "保存并关闭". The window cannot be closed until the document is saved or
// cancelled (or the operator lacks the edit right).
#pragma once
#include "inventory/OtherStockDocs.h"
#include "platform/ui/DocumentForm.h"
#include <memory>

class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupSource; }

namespace tarn::inventory {

inline constexpr const char* InputRecCode = "INVINDOC";
inline constexpr const char* InputRecClass = "TfrmInv_InputRec";

class TfrmInv_InputRec : public ui::DocumentForm {
    Q_OBJECT

public:
    TfrmInv_InputRec(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_InputRec() override;

    OtherStockIn& Document() { return data_; }
    // "保存并关闭", "取消", the import button and "输出".
    bool BitBtn3Click();
    bool BitBtn2Click();
    int spdbtnLoadInLotClick();
    void btnOutClick();
    // Cells left: item, location, price or quantity; the customer-supplied choice.
    void ItemExit(int row);
    void LocationExit(int row);
    void PriceQtyExit(int row);
    void CustomerSuppliedExit();

    // The location drop-down lists the locations of the current line's item.
    void LineChanged();
    QToolButton* saveButton() const { return save_; }
    QToolButton* cancelButton() const { return cancel_; }

private:
    TdmUpdata& dm_;
    OtherStockIn data_;
    std::shared_ptr<ui::LookupSource> locations_;
    QToolButton* save_ = nullptr;
    QToolButton* cancel_ = nullptr;
};

} // namespace tarn::inventory
