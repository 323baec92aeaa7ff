// "MRP生成" (MRPPLAN): the planner's MRP workbench. The runs above (Grid2), the bucket rows of
// the selected run below (Grid1), and the stages of a run: extraction of the master schedule,
// the netting run, the executable plans, cancel and export, each long stage on the form's long
// run. It holds the MRP lock while open, pauses the instant messaging from the netting until it
// closes, and can run the stages by itself from a configured hour (chkAutoRun, 302002).
#pragma once
#include "platform/ui/ListForm.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"

class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSpinBox;
class QTimer;

namespace tarn::planning {

class MrpOrderPages;

class TfrmMrp_Plan : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmMrp_Plan";
    static constexpr const char* MenuCode = "MRPPLAN";
    static constexpr const char* Section = "frmMrp_Plan";
    // The text of a refused close while the latest run waits for its plans.
    static QString CloseRefusal();
    // What its tab's close, and quitting, say while that run holds the window.
    static QString HeldText();

    explicit TfrmMrp_Plan(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmMrp_Plan() override;

    // The stages; each long one starts on the long run and false when it did not start.
    bool btnGetMPSClick();
    bool btnRunMrpClick();
    bool btnRunOpPlanClick();
    void btnCancelClick();
    void btnOutMrpClick();
    void btnCloseClick();
    void Timer1Timer();
    void SpeedButton1Click();
    void N1Click();
    void N2Click();

    // The automatic run: 0 armed, 1 extracting, 2 extracted, 3 netting, 4 executable plans.
    int autoRunState() const { return autoState_; }
    bool lockRefused() const { return refused_; }
    QString bucketExportTitle() const;
    // Only a run waiting for its plans (computed, 生成执行计划 not yet run) holds the window,
    // and only an operator who may end it: its tab's close, quitting and 退出 alike. Nothing
    // extracted (a refused 提取主计划) holds nothing.
    bool holdsClose(QString* why = nullptr) override;
    const TdmUpdata::WeekFlags& weekFlags() const { return week_; }

    QCheckBox* ckbAffirmSR = nullptr;
    QCheckBox* chkAutoRun = nullptr;
    QSpinBox* edtRunTime = nullptr; // with its arrows (UpDown1)
    QTimer* Timer1 = nullptr;
    QProgressBar* progBar = nullptr;
    QLabel* lkb_runLoc = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // The pages whose tabs stay hidden: order lines with their proposals, their Gantt chart.
    MrpOrderPages* orderPages() const { return orderPages_; }

protected:
    bool mayClose() override;
    // The run's lock freed, the timer stopped, the messages resumed.
    void whenClosing() override;

private:
    enum class Job { None, Extract, Net, Plans };
    void FormCreate();
    void OpenDatasets();
    // The latest run: its id (0 without runs) and whether it waits for its plans ('N').
    int latestRun(bool* waiting = nullptr);
    // A run waiting for its plans holds the window only when its rights allow ending it
    // (生成执行计划, 取消本次MRP: the edit right); without them the window closes.
    bool holdsWaitingRun() const;
    // A stage (extraction, netting, plans) is running, not merely the list's query; its close
    // waits for it, with these words.
    bool stageRunning() const;
    QString stageRunningText() const;
    void showLatest();
    void RunEnded(ui::RunOutcome outcome);
    void writeLog(const QStringList& entries);
    QString currentItemCode() const;

    TdmUpdata& dm_;
    MrpOrderPages* orderPages_ = nullptr;
    TdmUpdata::WeekFlags week_;
    int weekDept_ = 0;
    int autoState_ = -1;       // -1: the automatic run is not armed
    bool autoExtracted_ = false;
    bool netStarted_ = false;  // one netting run per opening
    bool runMrpEnabled_ = false;
    bool getMpsEnabled_ = true;
    bool cancelEnabled_ = true;
    bool refused_ = false;
    bool imPaused_ = false;
    Job job_ = Job::None;
    bool plansUnasked_ = false;
    std::function<void()> applied_; // what the ended job leaves to the window's thread
};

} // namespace tarn::planning
