// "退货检验" (CHKSOQUIT): the approved returns, one at a time, as a grid above the return's
// instructions and its lines; an inspector beside the lines edits the current line's received
// quantity and its split (the lines grid only shows them: each value has one editor). "提交各部门处理" disposes of the return shown (disabled while the APS
// run holds its lock), "返回修改" sends it back to entry. Editing follows the document base
// (编辑, 保存); without the edit right everything is read-only. The list empty after an action
// closes the window; closing recounts CHKSOQUIT.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "platform/ui/NavigatorRows.h"
#include "sales/returndisposal/TSoReturnDisposal.h"

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class RowInspector; class RowNavigator; }

namespace tarn::sales {

class TfrmChk_SO_QUIT : public ui::DocumentForm {
    Q_OBJECT
public:
    explicit TfrmChk_SO_QUIT(TdmUpdata& dm, QWidget* parent = nullptr);

    TSoReturnDisposal& Data() { return data_; }
    // "提交各部门处理": true when the return was disposed of.
    bool btnSendClick();
    // "返回修改": true when the return went back to entry.
    bool btnReturnClick();
    void btnCloseClick() { close(); }

    ui::DocumentAction sendAction() const { return send_; }
    ui::DocumentAction returnAction() const { return return_; }
    ui::DocumentAction closeAction() const { return close_; }
    ui::RowInspector* lineInspector() const { return lineInspector_; }
    ui::RowNavigator* lineNavigator() const { return lineNavigator_; }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;
    // FormClose: CHKSOQUIT is recounted once the close is agreed.
    void whenClosing() override;

private:
    void buildLinePanel();
    void bindLine();
    // The returns read again, at the same place; none left closes the window.
    void reloadList();
    void send();

    TdmUpdata& dm_;
    TSoReturnDisposal data_;
    ui::DataSetRows lineRows_;
    ui::RowInspector* lineInspector_ = nullptr;
    ui::RowNavigator* lineNavigator_ = nullptr;
    ui::DocumentAction send_{};
    ui::DocumentAction return_{};
    ui::DocumentAction close_{};
    bool apsLocked_ = false;
    bool sent_ = false;
    bool returned_ = false;
};

} // namespace tarn::sales
