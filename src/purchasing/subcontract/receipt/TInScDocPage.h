// Receipt page of the subcontract receiving window: the generated receipt (header with the
// vendor's delivery-note number "供应商送货单号"), its lines with grade (613052), location
// drop-down, lot, expiry (711065) and, with 711022, the barcodes of the current line.
// "保存并提交" posts the receipt, "取消入库" drops it, "输出" exports locations and lots.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }

namespace tarn::purchasing {

class ScReceipt;

class TInScDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TInScDocPage(TdmUpdata& dm, ScReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInScDocPage() override;

    // The receipt of the data object shown, edited at once.
    void showReceipt();
    // "保存并提交" and "取消入库": the receipt's Submit / Cancel result (as int).
    int btn_OKClick();
    int BitBtn3Click();
    void btnOutClick();
    bool wwDBLookupCombo9Exit(int row, const QString& location);
    void BitBtn6Click();
    void BitBtn5Click();

    QLineEdit* edtBarcode() const { return edtBarcode_; }
    QLineEdit* edtBarCount() const { return edtBarCount_; }
    QListWidget* barcodeList() const { return barcodes_; }
    QWidget* pnelBarcode() const { return barcodePanel_; }
    QToolButton* submitButton() const { return submit_; }
    QToolButton* cancelButton() const { return cancel_; }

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
    ScReceipt& receipt_;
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
