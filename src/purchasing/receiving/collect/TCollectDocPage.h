// Page "汇总入库处理" of the collective receipt: the generated receipt (header with the
// delivery-note number, its single line with the location drop-down, grade, expiry date,
// settlement quantity and comment), the note that collected goods have passed inspection,
// "保存并提交", "取消入库" and "输出".
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>

class QLabel;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class PoCollectReceipt;

class TCollectDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    static QString Note();

    TCollectDocPage(TdmUpdata& dm, PoCollectReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TCollectDocPage() override;

    // The generated receipt shown, edited at once.
    void showReceipt();
    // "保存并提交" / "取消入库": the receipt's result (as int; -1 for a cancel).
    int btn_OKClick();
    int BitBtn3Click();
    // "输出": the line grid under "入库位置及批号".
    void btnOutClick();
    // The location of the line chosen.
    bool wwDBLookupCombo9Exit(const QString& location);
    QLabel* noteLabel() const { return note_; }

    // After a submission that was done (false) or a cancel (true).
    void setOnFinished(std::function<void(bool cancelled)> finished) { finished_ = std::move(finished); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void finish(bool cancelled);

    TdmUpdata& dm_;
    PoCollectReceipt& receipt_;
    QLabel* note_ = nullptr;
    std::function<void(bool cancelled)> finished_;
};

} // namespace tarn::purchasing
