// Page "销售发货复核" of the sales confirmation: the chosen customer's stock-outs waiting for
// confirmation one by one, their lines with the confirmation columns editable (编辑, 保存),
// "全选" / "全不选" of the lines' tick, "确认并提交财务" and the search of an item code
// ("查找"). Under the lines the footer "交货金额", beside them the order line's remark.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>

class QPlainTextEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TOutDocConfirm;

class TOutDocConfirmPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TOutDocConfirmPage(TdmUpdata& dm, TOutDocConfirm& data, ui::FormContext ctx, QWidget* parent = nullptr);

    // "确认并提交财务": true when the document was confirmed.
    bool BitBtn4Click();
    // "全选" / "全不选" on the lines of the document shown.
    bool btnAllSelClick();
    bool btnAll_NotClick();
    // "查找" with the text of the item-code box.
    bool btnFindItemClick() { return findLine(); }
    // The footer of the lines, from the lines shown.
    void ShowDetailTotals();
    // The documents of the data object's customer again, from the first.
    void Reload();

    ui::DocumentAction confirmAction() const { return confirm_; }
    ui::DocumentAction tickAllAction() const { return tickAll_; }
    ui::DocumentAction untickAllAction() const { return untickAll_; }
    QPlainTextEdit* remarkBox() const { return remark_; }
    // Called when the last document has been confirmed (the window closes).
    void setOnEmpty(std::function<void()> onEmpty) { onEmpty_ = std::move(onEmpty); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void confirmShown();
    void tickShownLines(bool ticked);
    void showRemark();

    TdmUpdata& dm_;
    TOutDocConfirm& data_;
    ui::DocumentAction confirm_{};
    ui::DocumentAction tickAll_{};
    ui::DocumentAction untickAll_{};
    QPlainTextEdit* remark_ = nullptr;
    std::function<void()> onEmpty_;
    bool confirmed_ = false; // by the last run of "确认并提交财务"
};

} // namespace tarn::sales
