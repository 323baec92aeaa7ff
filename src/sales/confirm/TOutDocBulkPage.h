// Page "全部未复核项目" of the sales confirmation: every line of the chosen customer's waiting
// stock-outs, their confirmation columns held for 保存, the tick DEPT_AFFIRM with "全选" /
// "全不选" over every listed line, and "确认并提交财务", which confirms every waiting
// stock-out without a line ticked off (of any customer, within the operator's department)
// together with the held edits. "输出当前未复核项目" exports the list.
#pragma once
#include "platform/ui/ListForm.h"
#include "sales/confirm/TOutDocConfirm.h"

class QDateEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TOutDocBulkPage : public ui::ListForm {
    Q_OBJECT
public:
    TOutDocBulkPage(TdmUpdata& dm, TOutDocConfirm& data, ui::FormContext ctx, QWidget* parent = nullptr);

    // The lines of the data object's customer, read again.
    void Reload();
    // "确认并提交财务": how many documents were confirmed (-1: not run or failed).
    int BitBtn5Click();
    // "输出当前未复核项目".
    void BitBtn2Click();
    QString ExportTitle() const;

    QToolButton* confirmButton() const { return confirm_; }
    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }

signals:
    // Documents were confirmed: the document page reads its list again.
    void confirmed();

private:
    TdmUpdata& dm_;
    TOutDocConfirm& data_;
    TConfirmLineEdits edits_;
    QToolButton* confirm_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
};

} // namespace tarn::sales
