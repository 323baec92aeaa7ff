// "外协订单入库" (INVINSO): the warehouse receives the finished goods subcontractors return.
// The list page finds open subcontract lines with the quantity their issued material lets
// in; "生成入库单" builds the receipt of the current line, shown on the receipt page, where it
// gets its location, lot and barcodes and is submitted or cancelled; "结束入库" ends the
// line's receiving. The window cannot close while a generated receipt waits. The rules are
// the receipt's (ScReceipt); the window asks, tells and shows.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class ScReceipt;
class TInScDocPage;
class TInScLinesPage;

class TfrmInv_In_SC_New : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INVINSO";
    static constexpr const char* ClassName = "TfrmInv_In_SC_New";

    explicit TfrmInv_In_SC_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_In_SC_New() override;

    TInScLinesPage* linesPage() const { return lines_; }
    TInScDocPage* docPage() const { return doc_; }
    ScReceipt& receipt() { return *receipt_; }

    // "生成入库单": true when a receipt was generated and is shown.
    bool BitBtn1Click();
    // "结束入库": true when the line's receiving was ended.
    bool btn_In_OverClick();
    // "退出".
    void BitBtn4Click();

private:
    void followCloseRule();
    void showStored();

    TdmUpdata& dm_;
    std::unique_ptr<ScReceipt> receipt_;
    TInScLinesPage* lines_ = nullptr;
    TInScDocPage* doc_ = nullptr;
};

} // namespace tarn::purchasing
