// 主生产计划维护 (menu code PLANMAKE opens TfrmMps_plan_Multi): the schedules as a grid above the
// schedule shown, its week view (Grid2) as the main view and the lines of the item expanded
// below it (Grid3), with the tabs 当前排产情况 and 当前计划项目图像. "生成新的主计划" makes a
// schedule of the newest submitted plan on the form's long run, "提交当前主计划" releases it to
// the MRP, "取消计划" drops the schedules no run has taken; closing keeps the newest only.
#pragma once
#include "planning/demand/TMpsPlanData.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/LongRun.h"
#include <memory>

class QCheckBox;
class QCloseEvent;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tarn {
class TdmUpdata;
class TPictureHolder;
namespace ui { class DataSetModel; class GridView; class PictureBox; }
}

namespace tarn::planning {

// The schedules as documents: MPS_MAIN_PLAN rows and the lines of one item at a time, editable
// while no MRP run has taken the schedule (Has_Change_Other 'N').
class TMpsPlanDocs : public ui::TableDocument {
public:
    explicit TMpsPlanDocs(TdmUpdata& dm);
    // The lines shown become those of the item (0: none).
    void ShowItem(int itemId);
    int ShownItem() const { return item_; }

private:
    int item_ = 0;
};

class TfrmMps_plan : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmMps_plan";

    explicit TfrmMps_plan(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmMps_plan() override;

    TMpsPlanData& Data() { return data_; }
    TMpsPlanDocs& Docs() { return docs_; }
    // The handlers (the buttons defer to them; tests call them).
    bool BitBtn1Click();   // 生成新的主计划 (a long run: true when started)
    void btnSendToClick(); // 提交当前主计划
    void BitBtn2Click();   // 取消计划
    void BitBtn3Click();   // 增加需求
    void BitBtn4Click();   // 输出主计划
    void btnScheduleClick(); // 输出
    void btnFindClick();   // 查找
    void N3Click();        // 查看产品信息
    bool wwExpandButton1BeforeExpand(); // the week row's item lines below
    void PageControl1Change();
    // A schedule is only made by the creation: refused with MSG08 while one is not taken.
    bool cdsMpsMainBeforeInsert();
    void ReloadWeekView();

    ui::GridView* Grid2 = nullptr;    // the week view
    QToolButton* wwExpandButton1 = nullptr;
    QLineEdit* edtFind = nullptr;
    QToolButton* btnFind = nullptr;
    QCheckBox* ckboxSel = nullptr;
    ui::GridView* grdMas_output = nullptr;
    ui::GridView* gridSoLineSchedule = nullptr;
    ui::PictureBox* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    db::DataSet cdsMpsD_group;
    db::DataSet cdsMpsDetail;
    db::DataSet cdsSoLineSchedule;
    ui::DocumentAction sendAction() const { return send_; }
    ui::DocumentAction createAction() const { return create_; }
    ui::DocumentAction cancelAction() const { return cancel_; }

protected:
    // FormClose: old schedules purged, the work list recounted.
    void closeEvent(QCloseEvent* event) override;
    // The line grid's titles and hint of the form's variant.
    void setLineTitles(bool multi);
    // "提交当前主计划" waits for a creation in this form (the variant has it from the start).
    bool actionAllowed(ui::DocumentAction action) const override;
    bool sendEnabled_ = false;

    void showNewest();

private:
    void RunEnded(ui::RunOutcome outcome);
    int weekItem() const;

    TdmUpdata& dm_;
    TMpsPlanDocs docs_;
    TMpsPlanData data_;
    ui::DataSetModel* weekModel_ = nullptr;
    ui::DataSetModel* outputModel_ = nullptr;
    ui::DataSetModel* soLineModel_ = nullptr;
    std::unique_ptr<TPictureHolder> picture_;
    QVariant weekKey_;
    bool insertRefused_ = false;
    bool calendarMissing_ = false;
    QStringList unreadCalendarDays_;
    ui::DocumentAction create_{};
    ui::DocumentAction send_{};
    ui::DocumentAction cancel_{};
    ui::DocumentAction addDemand_{};
    ui::DocumentAction exportPlan_{};
    ui::DocumentAction exportLines_{};
    bool creating_ = false;
    TMpsPlanData::Creation created_;
};

// The variant menu PLANMAKE opens: its own line titles and hint, "提交当前主计划" enabled from
// the start.
class TfrmMps_plan_Multi : public TfrmMps_plan {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PLANMAKE";
    static constexpr const char* ClassName = "TfrmMps_plan_Multi";
    explicit TfrmMps_plan_Multi(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::planning
