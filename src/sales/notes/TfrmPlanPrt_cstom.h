// "销售发货单按客户打印" (PLANPRTCST): the customers with submitted sales stock-outs in a period
// and, under the current one, the lines of those stock-outs with the tick "包含在打印内".
// "打印出库单" numbers the customer's note (a print code of kind 3010 in every stock-out it
// covers), passes those stock-outs on to the sales confirmation and prints the ticked lines.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "sales/notes/TDeliveryNotes.h"

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TfrmPlanPrt_cstom : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmPlanPrt_cstom(TdmUpdata& dm, QWidget* parent = nullptr);

    void BitBtn1Click();       // "查询"
    void btnPrintClick();      // "打印出库单"
    void btnPrnDesignClick();  // "修改报表格式"
    void BitBtn4Click();       // "输出当前出货信息"
    // Writes the print code into the customer's submitted stock-outs created in the period;
    // the documents stamped.
    int StampPrintCode(const QString& customer, const QString& printCode, const QDateTime& end, const QDateTime& begin);

    QToolButton* printNoteButton() const { return print_; }
    QToolButton* designButton() const { return design_; }
    TDeliveryNotes& data() { return data_; }
    // The print code of the last note printed (blank: none yet).
    const QString& lastPrintCode() const { return lastCode_; }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString currentCustomer() const;

    TdmUpdata& dm_;
    TDeliveryNotes data_;
    ui::TableListEdits lineEdits_{QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")};
    // The period of the last query: the customers' lines are read for it.
    mutable NotePeriod period_;
    QString lastCode_;
    QToolButton* print_ = nullptr;
    QToolButton* design_ = nullptr;
};

} // namespace tarn::sales
