// 任务令配料查询 (PNPLDQRY): the component lines of the work orders planned to start in a
// period, and among them those with an addition, a return or more allotted than needed.
#pragma once
#include "planning/queries/TfrmPlan_MoQry.h"

namespace tarn::planning {

class TfrmPlan_WipSubItemQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PNPLDQRY";
    static constexpr const char* ClassName = "TfrmPlan_WipSubItemQry";
    static constexpr const char* Section = "frmPlan_WipSubItemQry";

    explicit TfrmPlan_WipSubItemQry(TdmUpdata& dm, QWidget* parent = nullptr);

    void BitBtn1Click();   // "查询": both tabs
    void BitBtn2Click();   // "输出": the tab shown
    void Grid1TitleButtonClick(const QString& field);
    const QString& SearchColumn() const { return column_; }

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* lblCap = nullptr;
    QLineEdit* edtInput = nullptr;
    ui::GridView* Grid2 = nullptr;

private:
    TdmUpdata& dm_;
    PeriodInputs inputs_;
    QString column_;
};

} // namespace tarn::planning
