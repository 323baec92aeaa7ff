// "销售退货部门确认" (OMRINVINDA): the sales department checks the return receipts waiting in
// '4', corrects the confirmed quantity of a line ("部门确认数") where it must, ticks them
// ("提交财务（选）") and passes the ticked ones to finance ("提交财务"). Finance's window
// "销售退货财务确认" (FINORRDADT, TfrmOrderR_FinEAudit) lists those in '5' and agrees to the
// ticked ones ("同意退货并汇总").
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TfrmOrderR_DeptEAudit : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmOrderR_DeptEAudit(TdmUpdata& dm, QWidget* parent = nullptr);

    // The form's action ("提交财务" here): true when receipts were passed on.
    bool btnSendClick();
    QToolButton* sendButton() const { return btnSend; }
    const QString& menuCode() const { return code_; }

protected:
    // For finance: the receipts of another state, its own action and counter.
    TfrmOrderR_DeptEAudit(TdmUpdata& dm, const QString& state, const QString& code, const QString& title,
                          const QString& action, QWidget* parent);
    // The action on the ticked receipts: the receipts it moved (0: nothing was done).
    virtual int confirmTicked();
    void closeEvent(QCloseEvent* event) override;

    TdmUpdata& dm_;

private:
    QString code_;
    ui::TableListEdits receipts_;
    ui::TableListEdits lines_;
    QToolButton* btnSend = nullptr;
};

class TfrmOrderR_FinEAudit : public TfrmOrderR_DeptEAudit {
    Q_OBJECT
public:
    explicit TfrmOrderR_FinEAudit(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    int confirmTicked() override;
};

} // namespace tarn::sales
