// Page "销售退库维护" of the return entry: the returns in entry as a grid (with their tick
// "选择提交"), the header of the current one and its lines, of which the asked quantity, the
// 规格, the drawing number and the remark are edited; "提交审批", "输出退库信息",
// "取消退货" and "全清零". The work is TSoReturnDocs's.
#pragma once
#include "platform/ui/DocumentForm.h"

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TSoReturnDocs;

class TReturnDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TReturnDocPage(TdmUpdata& dm, TSoReturnDocs& docs, ui::FormContext ctx, QWidget* parent = nullptr);

    bool BitBtn3Click();   // "提交审批"
    void BitBtn1Click();   // "输出退库信息"
    bool BitBtn4Click();   // "取消退货"
    bool BitBtn6Click();   // "全清零"
    bool TickClick();      // "选择提交": the tick of the return shown, on or off

    // After a submission or a cancellation (the holder turns to the order page).
    void setOnFinished(std::function<void()> done) { finished_ = std::move(done); }

private:
    TdmUpdata& dm_;
    TSoReturnDocs& docs_;
    std::function<void()> finished_;
};

} // namespace tarn::sales
