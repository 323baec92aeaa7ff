// Page "订单入库处理" of the receiving window: the unfinished receipts of the order (documents
// grid Grid4 with the vendor's delivery-note number and the comment), the lines of the one
// shown (Grid5: tick, quantity, grade, location from a drop-down, settlement quantity, expiry
// date, comment), beside them the item picture and, with 711020, the barcodes of the current
// line. "提交" posts the receipt, "取消入库" drops it.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }

namespace tarn::purchasing {

class PoReceipt;

class TInPoDocsPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TInPoDocsPage(TdmUpdata& dm, PoReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInPoDocsPage() override;

    // The receipt of the data object shown (after a generation or MSG02), edited at once.
    void showReceipt();
    // "提交" and "取消入库": the result of the receipt's Submit / Cancel (as int).
    int btn_OKClick();
    int BitBtn3Click();
    // "全选", "全不选", "全选全不选".
    void SpeedButton1Click();
    void SpeedButton2Click();
    void CheckchangeClick();
    // "输出": location, lot, quantity, item name, code and 规格 of the lines.
    void btnOutClick();
    // The quantity cell left: the limit of 711030 and the settlement quantity.
    void EdtInQtyExit(int row);
    // The location of a line chosen (empty: cleared).
    bool wwDBLookupCombo9Exit(int row, const QString& location);
    // The barcode panel: "增加" the code of edtBarcode, "删除当前物料条码号".
    void BitBtn6Click();
    void BitBtn5Click();

    ui::GridView* Grid5() const { return linesGrid(); }
    QWidget* pnelBarcode() const { return barcodePanel_; }
    QLineEdit* edtBarcode() const { return edtBarcode_; }
    QLineEdit* edtBarCount() const { return edtBarCount_; }
    QListWidget* barcodeList() const { return barcodes_; }
    QToolButton* submitButton() const { return submit_; }
    QToolButton* cancelButton() const { return cancel_; }

    // After each "提交" (false) and "取消入库" (true), with the result.
    using Finished = std::function<void(int result, bool cancelled)>;
    void setOnFinished(Finished finished) { finished_ = std::move(finished); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void lineChanged();
    void keepEditing();
    void afterRun(int result, bool cancelled);
    void showBarcodes(int row);

    TdmUpdata& dm_;
    PoReceipt& receipt_;
    std::unique_ptr<TPictureHolder> picture_;
    QWidget* barcodePanel_ = nullptr;
    QLineEdit* edtBarcode_ = nullptr;
    QLineEdit* edtBarCount_ = nullptr;
    QListWidget* barcodes_ = nullptr;
    QToolButton* submit_ = nullptr;
    QToolButton* cancel_ = nullptr;
    Finished finished_;
};

} // namespace tarn::purchasing
