/*
 * Takes the operator through an MRP run in stages: extracting the master plan, netting, then
 * either generating the executable plans or cancelling. Each of the three long stages runs as a
 * LongRun job on a connection of its own; its result is parked in applied_ and RunEnded applies it
 * on the window's side. Flags such as getMpsEnabled_ and netStarted_ decide which buttons are
 * open, and autoState_ lets the timer start extraction and netting unattended. The form holds the
 * MRP lock from FormCreate until whenClosing, and closing is held up while a stage runs or, for
 * operators with edit rights, the latest run awaits its plans.
 */
#include "planning/workbench/TfrmMrp_Plan.h"
#include "planning/workbench/MrpOrderPages.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "planning/demand/MpsExtraction.h"
#include "planning/mrp/ExecutablePlans.h"
#include "planning/mrp/MrpCancel.h"
#include "planning/mrp/MrpRun.h"
#include "planning/workbench/MrpBucketColumns.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/Tdm_MRP.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QProgressBar>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace tarn::planning {

namespace {

const QString MrpSection = QStringLiteral("frmMrp_Plan");

QString Msg(TdmUpdata& dm, const char* key) { return dm.GetMsg(MrpSection, QLatin1String(key)); }

} // namespace

QString TfrmMrp_Plan::CloseRefusal()
{
    return QStringLiteral("请执行“取消本次MRP”功能，然后再退出");
}

// The lock is given back in whenClosing. A program ended by force does not get there, and other
// clients respect a lock for a day, hence the 24 hours in the text.
QString TfrmMrp_Plan::HeldText()
{
    return QStringLiteral("要么生成执行计划，要么取消，强制退出将导致24小时不能执行MRP！");
}

// Sets up the three linked grids, the inputs, the buttons and the timer. FormCreate comes last
// because it uses nearly all of them and may already refuse the form.
TfrmMrp_Plan::TfrmMrp_Plan(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("MRP生成"));
    using ui::GridColumn;
    setColumns({GridColumn::dateTime(QStringLiteral("MRP_DATE"), QStringLiteral("运行日期")),
                GridColumn::text(QStringLiteral("Has_Change_Other"), QStringLiteral("生成执行计划")),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                GridColumn::text(QStringLiteral("CREATED_BY_NAME"), QStringLiteral("创建人"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    setListQuery(QStringLiteral("SELECT ID, MRP_DATE, Has_Change_Other, COMMENT, CREATED_BY_NAME FROM MRP_MAIN"), {},
                 QStringLiteral("ID"));
    // The bucket rows are keyed by RN, the row number the statement computes, and its '?' is the
    // ID of the selected run.
    setDetail(MrpBucketColumns(false, true), MrpBucketSelect(), QStringLiteral("RN"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));
    // The operations of the current bucket row (its run, item and day).
    setSubDetail({GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                  GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                  GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                  GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要工时")),
                  GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                  GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
                  GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
                  GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称"))},
                 QStringLiteral("SELECT ID, TechCODE, TechNAME, QTY_PLAN, TIME_NEED_IN_HOUR, DATE_PLAN_START, DATE_PLAN_END, "
                                "Equip_CODE, Equip_NAME FROM MRP_ITEMS_Calculate_WIP "
                                "WHERE MAIN_ID = ? AND INV_ITEM_ID = ? AND Periods_Date = ?"),
                 QStringLiteral("ID"), {QStringLiteral("MAIN_ID"), QStringLiteral("INV_ITEM_ID"), QStringLiteral("Periods_Date")});
    subDetailGrid()->setObjectName(QStringLiteral("gridItemsCalWip"));
    // Buckets already due (before the session time + 1 day) in red, while the latest run shows.
    setDetailCellColors([this](int row, const QString&) {
        // The last row of the list counts as the latest run, as it does in showLatest; a different
        // sort order would break both.
        if (currentRow() != rowCount() - 1)
            return QColor();
        const QDateTime day = detailModel()->value(row, QStringLiteral("Periods_Date")).toDateTime();
        // The limit carries the time of day. At 09:00 on the 10th it is 09:00 on the 11th, so a
        // bucket dated the 11th at midnight is red and one dated the 12th is not.
        return day.isValid() && day < dm_.SessionNow().addDays(1) ? QColor(Qt::red) : QColor();
    });

    ckbAffirmSR = new QCheckBox(QStringLiteral("重新复核在途数量！"), this);
    ckbAffirmSR->setObjectName(QStringLiteral("ckbAffirmSR"));
    ckbAffirmSR->setChecked(true);
    chkAutoRun = new QCheckBox(QStringLiteral("自动执行"), this);
    chkAutoRun->setObjectName(QStringLiteral("chkAutoRun"));
    edtRunTime = new QSpinBox(this);
    edtRunTime->setObjectName(QStringLiteral("edtRunTime"));
    edtRunTime->setRange(0, 24);
    edtRunTime->setValue(18);
    auto* log = new QToolButton(this);
    log->setObjectName(QStringLiteral("SpeedButton1"));
    log->setText(QStringLiteral("日志"));
    log->setToolTip(QStringLiteral("系统运行日志，经常清空以减少系统消耗！"));
    connect(log, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    progBar = new QProgressBar(this);
    progBar->setObjectName(QStringLiteral("progBar"));
    // A range of 0 to 0 would make the bar show a busy animation, so the idle bar runs from 0 to
    // 1.
    progBar->setRange(0, 1);
    progBar->setValue(0);
    lkb_runLoc = new QLabel(this);
    lkb_runLoc->setObjectName(QStringLiteral("lkb_runLoc"));
    addInput(QString(), ckbAffirmSR);
    addInput(QString(), chkAutoRun);
    addInput(QStringLiteral("时"), edtRunTime);
    addInput(QString(), log);
    addInput(QString(), progBar);
    addInput(QString(), lkb_runLoc);

    ui::ListButtonRule edit;
    edit.needsEdit = true;
    ui::ListButtonRule getMps = edit;
    // The conditions read the flags when they are called, not when the rule is built, so a stage
    // opens or closes buttons by changing flags. getMps, plans and cancel are copies of edit and
    // carry its needsEdit.
    getMps.formAllows = [this] { return getMpsEnabled_ && !refused_; };
    ui::ListButtonRule runMrp;
    runMrp.formAllows = [this] { return runMrpEnabled_ && !netStarted_ && !refused_; };
    ui::ListButtonRule plans = edit;
    plans.formAllows = [this] { return !refused_; };
    ui::ListButtonRule cancel = edit;
    cancel.formAllows = [this] { return cancelEnabled_ && !refused_; };
    addButton(QStringLiteral("btnGetMPS"), QStringLiteral("提取主计划"), [this] { btnGetMPSClick(); }, getMps);
    addButton(QStringLiteral("btnRunMrp"), QStringLiteral("运行MRP"), [this] { btnRunMrpClick(); }, runMrp);
    addButton(QStringLiteral("btnRunOpPlan"), QStringLiteral("生成执行计划"), [this] { btnRunOpPlanClick(); }, plans);
    addButton(QStringLiteral("btnCancel"), QStringLiteral("取消本次MRP"), [this] { btnCancelClick(); }, cancel);
    addButton(QStringLiteral("btnOutMrp"), QStringLiteral("输出MRP结果"), [this] { btnOutMrpClick(); });
    addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { btnCloseClick(); });
    exportButton()->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("项目库存情况"), this, [this] { N1Click(); })->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(QStringLiteral("项目资料查询"), this, [this] { N2Click(); })->setObjectName(QStringLiteral("N2"));
    detailGrid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(detailGrid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(detailGrid()->viewport()->mapToGlobal(at)); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten seconds between ticks, so an automatic stage starts shortly after its hour rather than
    // exactly on it.
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The list's own queries share this LongRun, so RunEnded is also called for runs that are not
    // stages.
    connect(&longRun(), &ui::LongRun::finished, this, [this](ui::RunOutcome outcome) { RunEnded(outcome); });

    FormCreate();
}

TfrmMrp_Plan::~TfrmMrp_Plan() = default;

void TfrmMrp_Plan::FormCreate()
{
    orderPages_ = new MrpOrderPages(dm_, *this, this);
    orderPages_->hide();
    // The standard week, Monday to Friday without a valid standard calendar.
    const bool found = dm_.LoadStdCalendar(week_, weekDept_);
    // A calendar whose day is a text that names none is said by its name, not taken as missing.
    const QStringList unread = TdmUpdata::UnreadCalendarDays(dm_.Data_01());
    if (!unread.isEmpty())
        op().showMessage(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_CalendarNoDay"))
                             .arg(unread.join(QStringLiteral("，"))));
    if (!found) {
        dm_.WriteLocalLog(Msg(dm_, "MSG79"), Msg(dm_, "MSG81"));
        // The general message is left out when the unreadable calendars have just been named.
        if (unread.isEmpty())
            op().showMessage(Msg(dm_, "MSG14"));
        week_ = {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                 QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N")};
        weekDept_ = 0;
    }
    OpenDatasets();
    // One client at a time: a lock held elsewhere for less than a day closes the form.
    QString holder;
    bool taken = false;
    // taken starts as false, so an error while taking the lock ends in the same refusal as a lock
    // held elsewhere.
    guarded([&] { taken = dm_.Mrp().TakeLock(dm_.Data_01(), &holder); });
    if (!taken) {
        refused_ = true;
        op().showMessage(dm_.Mrp().LockRefusalText(holder));
        updateActions();
        // This still runs inside the constructor, so the close is left to the event loop, when the
        // form is complete. With refused_ set, whenClosing leaves the other holder's lock alone.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // The automatic run, armed only for operators who may run the stages.
    const TGlobalParams& p = dm_.GlobalParams();
    if (p.GetSys302002On() && rights().canEdit) {
        chkAutoRun->setChecked(true);
        edtRunTime->setValue(p.GetSys302002Value());
        // State 0 waits for the extraction. The timer acts in states 0 and 2; 1, 3 and 4 mark a
        // stage already started, and a negative value means the automatic run is not armed.
        autoState_ = 0;
    }
    if (!rights().canEdit) {
        chkAutoRun->setEnabled(false);
    }
    Timer1->start();
    updateActions();
}

void TfrmMrp_Plan::OpenDatasets()
{
    runQuery();
    showLatest();
}

void TfrmMrp_Plan::showLatest()
{
    // Without a model or without rows there is nothing to select.
    if (grid()->sourceModel() && rowCount() > 0)
        grid()->setCurrentSourceRow(rowCount() - 1);
}

// Reads the newest run from the database instead of the grid, so the answer does not depend on
// what the list has loaded. Returns 0 when there is no run. waiting becomes true for a flag of
// "N", blanks around it ignored; a "Y" or an empty flag gives false.
int TfrmMrp_Plan::latestRun(bool* waiting)
{
    int id = 0;
    QString state;
    guarded([&] {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT ID, Has_Change_Other FROM MRP_MAIN ORDER BY ID DESC LIMIT 1"));
        if (q.next()) {
            id = q.integer(QStringLiteral("ID"));
            state = q.text(QStringLiteral("Has_Change_Other")).trimmed();
        }
    });
    if (waiting)
        *waiting = id > 0 && state == QLatin1String("N");
    return id;
}

void TfrmMrp_Plan::writeLog(const QStringList& entries)
{
    for (const QString& entry : entries) {
        // Splits at the first '=' so that later ones stay in the text: "A=b=c" logs "A" and "b=c".
        // An entry without '=' is logged whole, under an empty first part.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        dm_.WriteLocalLog(eq < 0 ? QString() : entry.left(eq), eq < 0 ? entry : entry.mid(eq + 1));
    }
}

bool TfrmMrp_Plan::btnGetMPSClick()
{
    if (isRunning() || refused_)
        return false;
    TdmUpdata* dm = &dm_;
    // True when Timer1Timer started the extraction: it sets autoExtracted_ just before calling
    // here.
    const bool unattended = autoState_ == 0 && autoExtracted_;
    QPointer<TfrmMrp_Plan> self(this);
    // Set before the start, because RunEnded ignores a finish whose job is None. If the start is
    // refused it is put back below.
    job_ = Job::Extract;
    const bool started = longRun().start<MpsExtractionResult>(
        QStringLiteral("提取主计划"), ui::RunAccess::Write,
        [dm, unattended, self](ui::RunContext& ctx) {
            MpsExtractionHooks hooks;
            // The questions are asked on the window's thread; the automatic run answers Yes.
            hooks.confirm = [self, unattended](const QString& text) {
                if (unattended || !self)
                    return true;
                bool yes = true;
                // The worker waits here for the answer, which is why the lambda may write to its
                // local variable. The window's thread must not be waiting for the worker at that
                // moment, or neither would go on.
                QMetaObject::invokeMethod(
                    self, [&] { yes = self->op().confirm(text); }, Qt::BlockingQueuedConnection);
                return yes;
            };
            MpsExtractionResult r = MpsExtraction(*dm, ctx.conn(), hooks).Run();
            return r;
        },
        [this](MpsExtractionResult& r) {
            // The result is copied and applied later by RunEnded, because the reference is not
            // kept beyond this call.
            MpsExtractionResult done = r;
            applied_ = [this, done] {
                writeLog(done.log);
                // An automatic run goes on from the state the extraction reports; 2 lets the timer
                // start the netting. An unarmed form stays unarmed.
                if (autoState_ >= 0)
                    autoState_ = done.autoRunState;
                if (done.disableGetMps)
                    getMpsEnabled_ = false;
                if (done.runId > 0) {
                    // A run now exists: its id is made the program's current one, and the buttons
                    // move on from extraction to netting.
                    dm_.GlobalParams().SetMrpMainID(done.runId);
                    getMpsEnabled_ = false;
                    runMrpEnabled_ = true;
                    OpenDatasets();
                }
                if (!done.message.isEmpty())
                    op().showMessage(done.message);
            };
        });
    if (!started)
        job_ = Job::None;
    else if (autoState_ >= 0 && unattended)
        autoState_ = 1;
    return started;
}

bool TfrmMrp_Plan::btnRunMrpClick()
{
    if (isRunning() || refused_ || netStarted_)
        return false;
    mrp::MrpRunOptions options;
    options.affirmSR = ckbAffirmSR->isChecked();
    options.autoRun = chkAutoRun->isChecked();
    options.autoRunHour = edtRunTime->value();
    // A hand click while the automatic run waits for its hour asks whether to run now.
    const bool byTimer = autoState_ == 2 && dm_.SessionNow().time().hour() >= edtRunTime->value();
    if (options.autoRun && !byTimer) {
        const QString question = mrp::AutoRunQuestion(dm_, options);
        if (!question.isEmpty()) {
            if (!op().confirm(question))
                return false;
            // After a Yes the run continues as a manual one. Clearing the box also means that
            // btnRunOpPlanClick asks before generating the plans, unless the result says
            // otherwise.
            chkAutoRun->setChecked(false);
            options.autoRun = false;
        }
    }
    // The messaging waits until the form closes.
    dm_.Shell().PauseIm(false, true);
    imPaused_ = true;
    // Set before the start and kept after a successful netting, so the same run is not netted
    // twice.
    netStarted_ = true;
    if (autoState_ >= 0)
        autoState_ = 3;
    TdmUpdata* dm = &dm_;
    job_ = Job::Net;
    const bool started = longRun().start<mrp::MrpRunResult>(
        QStringLiteral("运行MRP"), ui::RunAccess::Write,
        [dm, options](ui::RunContext& ctx) {
            mrp::MrpRunCallbacks cb;
            // The total is one above the highest level: level 4 of 4 is reported as 4 of 5, so the
            // bar is not full before the work after the last level is done.
            cb.level = [&ctx](int level, int maxLevel) { ctx.progress(level, maxLevel + 1); };
            cb.item = [&ctx](const QString& text) { ctx.note(text); };
            cb.cancelled = [&ctx] { return ctx.cancelled(); };
            return mrp::MrpRun(*dm, ctx.conn(), options, cb).Run();
        },
        [this](mrp::MrpRunResult& r) {
            mrp::MrpRunResult done = r;
            applied_ = [this, done] {
                // At least 1, since a run without levels would otherwise turn the bar into the
                // busy animation.
                progBar->setRange(0, std::max(1, done.levels));
                progBar->setValue(done.levels);
                OpenDatasets();
                // Refused or rolled back: nothing was written, the run may be started again.
                if (done.state == mrp::MrpRunResult::State::RolledBack ||
                    done.state == mrp::MrpRunResult::State::Refused)
                    netStarted_ = false;
                if (!done.message.isEmpty())
                    op().showMessage(done.message);
                if (done.startExecutablePlans) {
                    plansUnasked_ = done.executablePlansUnasked;
                    // This code runs inside RunEnded. Deferring the next stage lets the finished
                    // one complete its handling first, as btnRunOpPlanClick refuses while a run is
                    // active.
                    QTimer::singleShot(0, this, [this] { btnRunOpPlanClick(); });
                }
            };
        });
    if (!started) {
        job_ = Job::None;
        netStarted_ = false;
    }
    return started;
}

bool TfrmMrp_Plan::btnRunOpPlanClick()
{
    if (isRunning() || refused_)
        return false;
    QString refusal;
    bool allowed = false;
    // The check uses the window's connection and comes before the question, so the operator is not
    // asked about plans that cannot be generated. An error in the check also stops here.
    if (!guarded([&] { allowed = mrp::ExecutablePlans(dm_, dm_.Data_01()).Check(&refusal); }))
        return false;
    if (!allowed) {
        op().showMessage(refusal);
        return false;
    }
    // The exchange stands first so that it is evaluated whatever the box says. The permission from
    // the netting thus serves one attempt and cannot carry over to a later click.
    const bool unasked = std::exchange(plansUnasked_, false) || chkAutoRun->isChecked();
    if (!unasked && !op().confirm(Msg(dm_, "MSG59")))
        return false;
    if (autoState_ >= 0)
        autoState_ = 4;
    TdmUpdata* dm = &dm_;
    job_ = Job::Plans;
    const bool started = longRun().start<mrp::ExecPlanResult>(
        QStringLiteral("生成执行计划"), ui::RunAccess::Write,
        [dm](ui::RunContext& ctx) {
            mrp::ExecPlanCallbacks cb;
            cb.progress = [&ctx](int done, int total) { ctx.progress(done, total); };
            cb.cancelled = [&ctx] { return ctx.cancelled(); };
            return mrp::ExecutablePlans(*dm, ctx.conn(), cb).Run();
        },
        [this](mrp::ExecPlanResult& r) {
            mrp::ExecPlanResult done = r;
            applied_ = [this, done] {
                // A stage that did not finish leaves the form open and the cancel button
                // available, so the operator can try again or cancel the run.
                if (done.state != mrp::ExecPlanResult::State::Done) {
                    op().showMessage(done.message);
                    OpenDatasets();
                    return;
                }
                guarded([&] { mrp::FinishExecutablePlans(dm_, done); });
                cancelEnabled_ = false;
                OpenDatasets();
                op().showMessage(Msg(dm_, "MSG16"));
                // Deferred so that RunEnded can still call updateActions on the open form. The
                // close then passes through mayClose like any other.
                QTimer::singleShot(0, this, [this] { close(); });
            };
        });
    if (!started)
        job_ = Job::None;
    return started;
}

void TfrmMrp_Plan::RunEnded(ui::RunOutcome outcome)
{
    // Both members are emptied before the result is applied. A stage started while apply() runs
    // sets its own job_ and applied_, which clearing them afterwards would wipe out.
    const Job job = std::exchange(job_, Job::None);
    std::function<void()> apply = std::exchange(applied_, {});
    if (job == Job::None)
        return;
    if (outcome == ui::RunOutcome::Done && apply) {
        apply();
    } else if (job == Job::Net) {
        // Cancelled or failed: rolled back, the run may be started again.
        netStarted_ = false;
    }
    updateActions();
}

// Works directly on the window's connection, without a LongRun. If the cancellation is refused its
// message is shown and the form stays as it was; if it succeeds, extraction is opened again and
// the form closes.
void TfrmMrp_Plan::btnCancelClick()
{
    if (isRunning() || refused_)
        return;
    mrp::MrpCancelResult r;
    if (!guarded([&] { r = mrp::CancelLatestRun(dm_, dm_.Data_01()); }))
        return;
    op().showMessage(r.message);
    if (!r.done)
        return;
    getMpsEnabled_ = true;
    runMrpEnabled_ = false;
    OpenDatasets();
    close();
}

QString TfrmMrp_Plan::bucketExportTitle() const
{
    const int row = currentRow();
    // With no run selected the date is invalid and formats as empty text, so the title is the
    // message alone.
    const QDateTime date = row < 0 ? QDateTime() : valueOfRow(row, QStringLiteral("MRP_DATE")).toDateTime();
    return dm_.GetMsg(MrpSection, QStringLiteral("MSG32")) + date.toString(QStringLiteral("yyyy-MM-dd"));
}

void TfrmMrp_Plan::btnOutMrpClick()
{
    exportGrid(*detailGrid(), bucketExportTitle());
}

bool TfrmMrp_Plan::stageRunning() const
{
    // isRunning alone is also true for a list query; job_ tells a stage from it.
    return isRunning() && job_ != Job::None;
}

QString TfrmMrp_Plan::stageRunningText() const
{
    return kitMessage(QStringLiteral("MSG06"), QStringLiteral("正在执行长时间的操作，请等它结束或取消后再关闭。"));
}

// Operators without edit rights are not held, because the buttons that would settle the run, plans
// and cancel, need that right.
bool TfrmMrp_Plan::holdsWaitingRun() const
{
    // The list's own query may be running: it is given up when the window closes.
    return !refused_ && !stageRunning() && rights().canEdit;
}

// Reports whether closing is held and why, without showing anything itself; why may be null.
bool TfrmMrp_Plan::holdsClose(QString* why)
{
    // A stage still running keeps the window as well (its close waits for it).
    if (stageRunning()) {
        if (why)
            *why = stageRunningText();
        return true;
    }
    bool waiting = false;
    if (holdsWaitingRun())
        latestRun(&waiting);
    if (waiting && why)
        *why = HeldText();
    return waiting;
}

void TfrmMrp_Plan::btnCloseClick()
{
    // The button says what to do at once; closing the window otherwise asks first (mayClose).
    bool waiting = false;
    // While a stage runs this is false, so the click goes on to close() and mayClose gives the
    // reason.
    if (holdsWaitingRun())
        latestRun(&waiting);
    if (waiting) {
        op().showMessage(CloseRefusal());
        return;
    }
    close();
}

bool TfrmMrp_Plan::mayClose()
{
    // Tested first, because the cancel() below must reach a list query and not a stage that is
    // writing.
    if (stageRunning()) {
        op().showMessage(stageRunningText());
        return false;
    }
    // Only the list's query: given up, as any list's is.
    if (isRunning())
        longRun().cancel();
    // A form that was refused the lock has no run to settle and closes without a question.
    if (!refused_) {
        bool waiting = false;
        if (holdsWaitingRun())
            latestRun(&waiting);
        if (waiting) {
            // Either way the form stays open; unless answered No, it says what to do.
            if (op().confirm(Msg(dm_, "MSG63")))
                op().showMessage(CloseRefusal());
            return false;
        }
    }
    return ListForm::mayClose();
}

void TfrmMrp_Plan::whenClosing()
{
    // Only once the close is agreed: a close refused after the question keeps the lock, the
    // timer and the paused messages of the run the form still shows.
    if (!refused_) {
        // The work count is refreshed only after the lock was really given back.
        bool freed = false;
        guarded([&] { freed = dm_.Mrp().FreeLock(dm_.Data_01()); });
        if (freed)
            guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
    }
    Timer1->stop();
    // Undoes the pause made by btnRunMrpClick; the flag keeps a form that never paused the
    // messaging from resuming it.
    if (imPaused_) {
        dm_.Shell().PauseIm(true, false);
        imPaused_ = false;
    }
    ListForm::whenClosing();
}

// One tick starts at most one stage. If a start fails in state 0, the state stays and the next
// tick tries again.
void TfrmMrp_Plan::Timer1Timer()
{
    if (!chkAutoRun->isChecked() || netStarted_ || isRunning() || refused_ || autoState_ < 0)
        return;
    // An hour of 0 allows a start at any time. With 24 the timer starts nothing, since hour() goes
    // no higher than 23.
    if (dm_.SessionNow().time().hour() < edtRunTime->value())
        return;
    if (autoState_ == 0) {
        // Set before the call, since btnGetMPSClick reads it to decide whether questions are
        // answered without asking.
        autoExtracted_ = true;
        btnGetMPSClick();
    } else if (autoState_ == 2) {
        btnRunMrpClick();
    }
}

void TfrmMrp_Plan::SpeedButton1Click()
{
    dm_.OpenLocalLog();
}

// With five rows and none selected, row 4 is used; with an empty list the result is an empty code.
QString TfrmMrp_Plan::currentItemCode() const
{
    ui::GridView* g = detailGrid();
    int row = g->currentSourceRow();
    const int count = detailModel()->rowCount();
    // At the end of the list the row before it.
    if (row < 0 || row >= count)
        row = count - 1;
    return row < 0 ? QString() : detailModel()->value(row, QStringLiteral("INV_ITEN_CODE")).toString().trimmed();
}

void TfrmMrp_Plan::N1Click()
{
    const QString code = currentItemCode();
    // The item inquiry, opened by its class when the program has it.
    if (!ShowFormWithRights(dm_, context(), QStringLiteral("TfrmQryItem_1"), QStringLiteral("项目库存情况"))) {
        op().showMessage(Msg(dm_, "MSG_NoItemForm"));
        return;
    }
    // The form is known here by class name alone, so the code is handed over by method name.
    // showItemCode must stay invokable with one QString, as a mismatch shows up at run time and
    // not when compiling.
    if (QWidget* form = dm_.Shell().FormInstance(QStringLiteral("TfrmQryItem_1")))
        QMetaObject::invokeMethod(form, "showItemCode", Qt::DirectConnection, Q_ARG(QString, code));
}

void TfrmMrp_Plan::N2Click()
{
    // The code is read before the other form opens, while the bucket row the operator clicked is
    // still current.
    const QString code = currentItemCode();
    const QString className = QString::fromLatin1(basedata::TfrmFindItemCode::ClassName);
    if (!ShowFormWithRights(dm_, context(), className, QStringLiteral("查询ITEM编码")))
        return;
    if (auto* items = qobject_cast<basedata::TfrmFindItemCode*>(dm_.Shell().FormInstance(className))) {
        // Works the item form through its own controls, as by hand: the CODE column is chosen and
        // the text entered before the search is started.
        items->Grid1TitleButtonClick(QStringLiteral("CODE"));
        items->Label1->setText(Msg(dm_, "MSG38"));
        items->edtInput->setText(code);
        items->btnFindClick();
    }
}

} // namespace tarn::planning
