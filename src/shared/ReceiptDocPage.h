// What the receipt pages share (purchase, subcontract and work-order receipts): a receipt
// made elsewhere, edited as soon as it shows and ended by the submit button ("btn_OK") or "取消入库"
// ("BitBtn3"); the location drop-down of its lines; "输出" of locations and lots; beside
// the lines the item picture and, with the kind's barcode parameter, the barcodes of the
// current line. Receipt is the subsystem's receipt (PoReceipt, ScReceipt, WipReceipt), instantiated
// by its subsystem from ReceiptDocPageImpl.h.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; class TSysParams; }

namespace tarn {

template <class Receipt>
class ReceiptDocPage : public ui::DocumentForm {
public:
    ~ReceiptDocPage() override;

    // The receipt of the data object shown (after a generation or MSG02), edited at once, among
    // the documents listed with it. The holder leaves the receipt shown first (leaveDocument:
    // MSG12 for what was typed) whenever it has the data object build or load another.
    void showReceipt();
    // The submit button and "取消入库": the receipt's Submit / Cancel result (as int).
    int btn_OKClick();
    int BitBtn3Click();
    // "输出": location, lot, quantity, item name and code (and 规格 when the kind says so).
    void btnOutClick();
    // The location of a line chosen (empty: cleared).
    bool wwDBLookupCombo9Exit(int row, const QString& location);
    // The barcode panel: "增加" the code of edtBarcode, "删除当前物料条码号".
    void BitBtn6Click();
    void BitBtn5Click();

    QWidget* pnelBarcode() const { return barcodePanel_; }
    QLineEdit* edtBarcode() const { return edtBarcode_; }
    QLineEdit* edtBarCount() const { return edtBarCount_; }
    QListWidget* barcodeList() const { return barcodes_; }
    QToolButton* submitButton() const { return submit_; }
    QToolButton* cancelButton() const { return cancel_; }

    // After each submission (false) and "取消入库" (true), with the result.
    using Finished = std::function<void(int result, bool cancelled)>;
    void setOnFinished(Finished finished) { finished_ = std::move(finished); }

protected:
    // What differs between the two pages.
    struct Kind {
        const char* submitText;
        const char* barcodeListName;
        bool (TSysParams::*barcodes)() const; // the parameter that shows the barcode panel; none: never
        bool exportItemSpec;
    };

    ReceiptDocPage(TdmUpdata& dm, Receipt& receipt, ui::FormContext ctx, QWidget* parent, Kind kind);

    // Called by the page once its columns are set (the base keeps grid layouts under the
    // page's class name, so the columns must be set from the page's own constructor):
    // location cell, buttons (ownActions adds the page's between 取消入库 and 输出), side
    // panel; the page then shows no document.
    void buildReceiptPage(const std::function<void()>& ownActions = {});

    bool actionAllowed(ui::DocumentAction action) const override;

    TdmUpdata& dm_;
    Receipt& receipt_;

private:
    void lineChanged();
    void keepEditing();
    void afterRun(int result, bool cancelled);
    void showBarcodes(int row);
    bool barcodesOn() const;

    Kind kind_;
    std::unique_ptr<TPictureHolder> picture_;
    QWidget* barcodePanel_ = nullptr;
    QLineEdit* edtBarcode_ = nullptr;
    QLineEdit* edtBarCount_ = nullptr;
    QListWidget* barcodes_ = nullptr;
    QToolButton* submit_ = nullptr;
    QToolButton* cancel_ = nullptr;
    Finished finished_;
};

} // namespace tarn
