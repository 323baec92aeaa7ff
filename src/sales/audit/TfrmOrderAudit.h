// "销售订单审核" (ORDERAUDIT): the submitted orders (state '2') with the stored tick "同意" and
// the return reason, the lines of the current order under them with their totals, and pages
// of the order's content, the current line's item image and the credit snapshot. The auditor
// passes the ticked orders on along the order flow ("同意，继续流程审批") or returns them
// for editing ("返回修改"). The approval (TfrmOrderAPROVE) and the price hold
// (TfrmOrder_Ctrl) are this form on their own step. The work is TOrderAuditData's.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "sales/audit/TOrderAuditData.h"
#include <memory>

class QLineEdit;
class QMenu;

namespace tarn {
class TdmUpdata;
class TPictureHolder;
namespace ui { class PictureBox; class RowInspector; }
}

namespace tarn::sales {

inline constexpr char OrderAuditCode[] = "ORDERAUDIT";
inline constexpr char OrderAuditClass[] = "TfrmOrderAudit";

class TfrmOrderAudit : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmOrderAudit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmOrderAudit() override;

    TOrderAuditData& Data() { return data_; }

    // The actions; each says what it did (an empty choice, a refusal) and closes the form
    // when its list is left empty.
    void BitBtn1Click();     // pass on (the price hold: release)
    void BtnRetuenClick();   // return for editing
    void btnSendClick();     // approve (the approval form)
    void SpeedButton1Click();   // "全选"
    void SpeedButton2Click();   // "全不选"
    // The pop-up look-ups of the lines and of the order list.
    void N1Click();      // 查看采购价格
    void N2Click();      // 查看历史销售价格
    void N3Click();      // 查看产品信息
    void N1_cstClick();  // 查看客户信息

    // The order of a code made current (case-insensitive, from the start of the code).
    bool FindOrder(const QString& code);
    // The lines' totals of the current order in the lines' totals row.
    void ShowLineTotals();

    QToolButton* BitBtn1 = nullptr;
    QToolButton* BtnRetuen = nullptr;
    QToolButton* btnSend = nullptr;
    QToolButton* btnexit = nullptr;
    QLineEdit* edtSearch = nullptr;
    ui::RowInspector* OrderContent = nullptr;
    ui::PictureBox* ItemImage = nullptr;
    ui::RowInspector* CreditPage = nullptr;
    QMenu* LinesMenu = nullptr;
    QMenu* OrdersMenu = nullptr;

protected:
    TfrmOrderAudit(TdmUpdata& dm, AuditStep step, QWidget* parent);
    // Closing recounts the step's work list (and purges empty orders where the step does).
    void closeEvent(QCloseEvent* event) override;

    TdmUpdata& dm_;

private:
    void Build();
    // Runs an action: the pending edits first, the empty choice said, the list read again
    // and the form closed when it is empty.
    void RunAction(AuditOutcome (TOrderAuditData::*action)(const QString&), bool returning);
    QString CurrentCode() const;
    // The current line (a row of the detail grid), -1 when none.
    int CurrentLine() const;
    QVariant LineValue(const QString& field) const;
    void ShowItemImage();
    QColor LineColor(int row, const QString& field) const;

    TOrderAuditData data_;
    ui::TableListEdits edits_{QStringLiteral("OM_So_Headers"), QStringLiteral("ID")};
    std::unique_ptr<TPictureHolder> picture_;
    db::DataSet totals_;
};

} // namespace tarn::sales
