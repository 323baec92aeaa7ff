// "销售发货复核" (PLANORDERPRT): the submitted sales stock-outs of a period and a customer, one
// delivery note each. The operator prints the current document's note, ticks "已打印" on the
// documents printed and passes the ticked ones on to the sales confirmation ("完成提交").
// With parameter 200001 an operator without the advanced right sees only the customers and
// documents of his department.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "sales/notes/TDeliveryNotes.h"

class QComboBox;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TfrmOmOrderPrt1 : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmOmOrderPrt1(TdmUpdata& dm, QWidget* parent = nullptr);

    void BitBtn1Click();       // "查询"
    void btnPrintClick();      // "打印出库单"
    void btnPrnDesignClick();  // "修改报表格式"
    void BitBtn6Click();       // "完成提交"
    void BitBtn4Click();       // "输出当前出货信息"

    QComboBox* customerBox() const { return customers_; }
    QToolButton* printNoteButton() const { return print_; }
    QToolButton* designButton() const { return design_; }
    QToolButton* passOnButton() const { return passOn_; }
    TDeliveryNotes& data() { return data_; }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString msg(const char* key) const;
    NoteStatement statement() const;

    TdmUpdata& dm_;
    TDeliveryNotes data_;
    ui::TableListEdits docEdits_{QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID")};
    QString dept_;   // the printing department the list is held to (blank: none)
    QComboBox* customers_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* design_ = nullptr;
    QToolButton* passOn_ = nullptr;
};

} // namespace tarn::sales
