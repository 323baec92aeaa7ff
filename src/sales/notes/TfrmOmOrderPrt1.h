// "销售发货复核" (PLANORDERPRT): the submitted sales stock-outs of a period and a customer, one
// delivery note each. The operator prints the current document's note, ticks "已打印" on the
// documents printed and passes the ticked ones on to the sales confirmation ("完成提交").
// With parameter 200001 an operator without the advanced right sees only the customers and
// documents of his department.
#pragma once
#include "platform/ui/ListEdits.h"
#include "sales/notes/TNoteDocumentList.h"

namespace tarn::sales {

class TfrmOmOrderPrt1 : public TNoteDocumentList {
    Q_OBJECT
public:
    explicit TfrmOmOrderPrt1(TdmUpdata& dm, QWidget* parent = nullptr);

    void BitBtn1Click();       // "查询"
    void BitBtn6Click();       // "完成提交"
    void BitBtn4Click();       // "输出当前出货信息"
    QToolButton* passOnButton() const { return passOn_; }

protected:
    NoteStatement statement() const override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString msg(const char* key) const;

    ui::TableListEdits docEdits_{QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID")};
    QToolButton* passOn_ = nullptr;
};

} // namespace tarn::sales
