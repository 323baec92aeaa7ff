// 任务令工序查询 (PNWORKQRY): the operation lines of the work orders planned to start in a
// period, in every state; a title click chooses the column searched.
#pragma once
#include "platform/ui/ListForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

// The date and search inputs the work-order plan queries share.
struct PeriodInputs {
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QLabel* caption = nullptr;
    QLineEdit* text = nullptr;
};
// Adds them to a list form: from the first day of the session month to the session date.
PeriodInputs AddPeriodInputs(ui::ListForm& form, const QDate& today);
// "<title>  yyyy-MM-dd -- yyyy-MM-dd".
QString PeriodTitle(const QString& title, const PeriodInputs& inputs);

class TfrmPlan_MoQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PNWORKQRY";
    static constexpr const char* ClassName = "TfrmPlan_MoQry";
    static constexpr const char* Section = "frmPlan_MoQry";

    explicit TfrmPlan_MoQry(TdmUpdata& dm, QWidget* parent = nullptr);

    void BitBtn1Click();   // "查询"
    void BitBtn2Click();   // "输出"
    void Grid2TitleButtonClick(const QString& field);
    const QString& SearchColumn() const { return column_; }

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* lblCap = nullptr;
    QLineEdit* edtInput = nullptr;

private:
    TdmUpdata& dm_;
    PeriodInputs inputs_;
    QString column_;
};

} // namespace tarn::planning
