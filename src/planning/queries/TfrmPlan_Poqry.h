// 计划采购订单查询 (PNPOQRY): the purchase orders of a period (those still in preparation or
// approval only of the session's MRP run) with their lines and the receipts of a line; a title
// click chooses the column "查询" searches. Prints the current order and exports the lines.
// TfrmPlan_SOqry shows the subcontract orders the same way.
#pragma once
#include "planning/queries/PlanOrderQueries.h"
#include "platform/ui/ListForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TfrmPlan_Poqry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PNPOQRY";
    static constexpr const char* ClassName = "TfrmPlan_Poqry";
    static constexpr const char* Section = "frmPlan_Poqry";

    explicit TfrmPlan_Poqry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the orders of the period, searched by the chosen column.
    void BitBtn1Click();
    // Title clicks on the orders' and the lines' grids.
    void Grid1TitleButtonClick(const QString& field);
    void Grid4TitleButtonClick(const QString& field);
    // The hint of the orders' grid for its current column.
    void Grid1CellChanged(const QString& field);
    // "打印当前订单" and "修改报表格式".
    virtual void btnPrintClick();
    virtual void btnPrnDesignClick();
    // Exports the lines grid.
    void SpeedButton1Click();
    const QString& SearchColumn() const { return column_; }
    // The ID of the current order; 0 with none.
    int currentOrder() const;

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* lblCap = nullptr;
    QLineEdit* edtInput = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrnDesign = nullptr;
    QToolButton* SpeedButton1 = nullptr;

protected:
    TfrmPlan_Poqry(TdmUpdata& dm, TPlanOrderQuery::Kind kind, QWidget* parent);
    // The hint on the state column.
    virtual QString StateHint() const;
    TdmUpdata& dm() const { return dm_; }

private:
    void Build();
    TdmUpdata& dm_;
    TPlanOrderQuery::Kind kind_;
    QString column_;
};

} // namespace tarn::planning
