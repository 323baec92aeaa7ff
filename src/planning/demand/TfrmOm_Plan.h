// 经营排产计划 (menu code OMPLAN): the order-management plans as a grid (red while no master
// schedule has taken them) above the plan shown and its demand lines, on the document base.
// "生成经营排产计划" gathers the open demand into a new plan, "提交当前经营计划" passes the
// newest plan on (both on the form's long run: progress, "取消" of the run rolls all back),
// "取消" drops the plans not yet taken; closing keeps the newest plans only.
#pragma once
#include "planning/demand/TOmPlanData.h"
#include "planning/demand/TOmPlanDocs.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/LongRun.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QMenu;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TfrmOm_Plan : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "OMPLAN";
    static constexpr const char* ClassName = "TfrmOm_Plan";

    explicit TfrmOm_Plan(TdmUpdata& dm, QWidget* parent = nullptr);

    TOmPlanData& Plan() { return plan_; }
    TOmPlanDocs& Docs() { return docs_; }
    // The buttons' work (the buttons defer to them; tests call them). Generation and
    // submission start a long run (true: started); their messages follow its end.
    bool BitBtn1Click(); // 生成经营排产计划
    bool BitBtn3Click(); // 提交当前经营计划
    void BitBtn2Click(); // 取消
    void BitBtn4Click(); // 输出
    void chkSelClick();
    void cbbPlanTypeExit();
    void N3Click();      // 查看产品信息
    void ReadPlanFlag();
    ui::DocumentAction generateAction() const { return generate_; }
    ui::DocumentAction submitAction() const { return submit_; }
    ui::DocumentAction cancelAction() const { return cancel_; }

    QCheckBox* chkSel = nullptr;
    QComboBox* cbbPlanType = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    // FormClose: old plans purged, the work list recounted.
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Job { None, Generate, Submit };
    void showNewest();
    // After a generation or submission has ended, whichever way, its worker's connection closed.
    void RunEnded(ui::RunOutcome outcome);

    TdmUpdata& dm_;
    TOmPlanDocs docs_;
    TOmPlanData plan_;
    ui::DocumentAction generate_{};
    ui::DocumentAction submit_{};
    ui::DocumentAction cancel_{};
    ui::DocumentAction export_{};
    Job job_ = Job::None;
    TOmPlanData::Generated generated_;
    TOmPlanData::Submitted submitted_ = TOmPlanData::Submitted::NotPending;
};

} // namespace tarn::planning
