/*
 * Keeps the operating plans on a document form, where the planner generates a plan, ticks and
 * edits its lines, submits it or cancels it. Generating and submitting run as long runs with a
 * data object of their own; job_ records which one is under way, and RunEnded reads generated_ or
 * submitted_ accordingly. A plan flag in the global parameters gates the generation: it is read on
 * opening and cleared once a generation has completed. Cancelling and ticking all lines go through
 * plan_ on the window's thread. An accepted close purges old plans and recounts the work list.
 */
#include "planning/demand/TfrmOm_Plan.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/RefValueColumns.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace tarn::planning {

namespace {

const QString PlanSection = QStringLiteral("frmOm_Plan");
// Counted from 0 in the list given to setDocumentColumns: id is 0, SCHEDULE_DATE 1,
// CREATED_BY_NAME 2, ASKED_BY_NAME 3, CAN_UPDATE_TO_MRP 4 and Has_Change_Other 5. A column
// inserted before it has to move this number too, or the red colouring follows the wrong field.
constexpr int TakenColumn = 5; // Has_Change_Other in the plans grid

using ui::GridColumn;

// Marks a copy of the column, so that a date column from the factory can be made editable within
// the list below.
GridColumn PlanEditable(GridColumn c)
{
    c.editable = true;
    return c;
}

} // namespace

TfrmOm_Plan::TfrmOm_Plan(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), docs_, parent), dm_(dm), docs_(dm), plan_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("经营排产计划"));
    const QList<QPair<QString, QString>> states{{QStringLiteral("N"), QStringLiteral("未转主计划")},
                                                {QStringLiteral("Y"), QStringLiteral("已转主计划")}};
    const QList<QPair<QString, QString>> submitted{{QStringLiteral("Y"), QStringLiteral("已提交")}};
    setDocumentColumns({GridColumn::number(QStringLiteral("id"), QStringLiteral("计划号"), false, true),
                        GridColumn::dateTime(QStringLiteral("SCHEDULE_DATE"), QStringLiteral("计划日期")),
                        GridColumn::text(QStringLiteral("CREATED_BY_NAME"), QStringLiteral("制单人")),
                        GridColumn::text(QStringLiteral("ASKED_BY_NAME"), QStringLiteral("请求人")),
                        GridColumn::choice(QStringLiteral("CAN_UPDATE_TO_MRP"), QStringLiteral("提交"), submitted),
                        GridColumn::choice(QStringLiteral("Has_Change_Other"), QStringLiteral("主计划"), states),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    documentsGrid()->setObjectName(QStringLiteral("Grid2"));
    // Grid2CalcCellColors: plans not yet taken by a master schedule in red.
    documentsGrid()->setRowColour([this](int row) {
        // Both the stored code and its displayed text are accepted, whichever the model returns
        // for a choice column. An invalid QColor means the row gets no colour of its own.
        const QString state = documentsModel()->index(row, TakenColumn).data(Qt::EditRole).toString();
        return state == QLatin1String("N") || state == QLatin1String("未转主计划") ? QColor(255, 0, 0) : QColor();
    });
    setHeaderRows({ui::InspectorRow::dateTime(QStringLiteral("SCHEDULE_DATE"), QStringLiteral("计划日期")),
                   ui::InspectorRow::text(QStringLiteral("CREATED_BY_NAME"), QStringLiteral("制单人")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    QList<GridColumn> lines{
        GridColumn::flag(QStringLiteral("opState"), QStringLiteral("选择"), true),
        GridColumn::text(QStringLiteral("SOURCE_TYPE"), QStringLiteral("来源类别")),
        GridColumn::text(QStringLiteral("PRODUCT_CODE"), QStringLiteral("产品编码")),
        GridColumn::text(QStringLiteral("PRODUCT_NAME"), QStringLiteral("产品名称")),
        GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("SOURCE_QUANTITY"), QStringLiteral("订单数量")),
        GridColumn::number(QStringLiteral("SCHEDULE_QUANTITY"), QStringLiteral("计划数量"), true),
        GridColumn::date(QStringLiteral("ASKED_DATE"), QStringLiteral("要求日期")),
        PlanEditable(GridColumn::date(QStringLiteral("SCHEDULE_DATE"), QStringLiteral("计划日期"))),
        GridColumn::flag(QStringLiteral("urgentNeed"), QStringLiteral("紧急")),
        GridColumn::flag(QStringLiteral("UPDATE_TO_MRP"), QStringLiteral("生成主计划")),
        GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
        GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("客户备注")),
        GridColumn::text(QStringLiteral("CHANGE_BY_NAME"), QStringLiteral("修改人"))};
    // The reference value columns come after the fixed ones. Their reading goes through guarded,
    // so a failure there is handled like other failures of this form.
    lines << RefValueColumnsInUse(dm, false, [this](const std::function<void()>& read) { return guarded(read); });
    setLineColumns(lines);
    linesGrid()->setObjectName(QStringLiteral("Grid1"));
    setStateTexts(states);
    db::ColumnFacts& facts = dm.Data_01().columnFacts();
    inspector()->limitTo(facts, QStringLiteral("OM_SCHEDULE_MAIN"));
    linesModel()->limitTo(facts, QStringLiteral("OM_SCHEDULE_ITEMS"));

    // Plans are made by the generation and passed on by the submission below.
    for (auto a : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                   ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Export})
        button(a)->hide();
    requireRights(ui::DocumentAction::New, ui::EditRight | ui::AddRight);

    ui::DocumentActionRule generate;
    generate.text = QStringLiteral("生成经营排产计划");
    generate.mode = ui::ActionMode::Idle;
    // Posted so that the click is over before the handler runs, which may show a message or close
    // the form; the submission and the cancellation are deferred in the same way.
    generate.run = [this] { QTimer::singleShot(0, this, [this] { BitBtn1Click(); }); };
    generate_ = addAction(generate);
    button(generate_)->setObjectName(QStringLiteral("BitBtn1"));
    ui::DocumentActionRule submit;
    submit.text = QStringLiteral("提交当前经营计划");
    // Offered only while the plan shown is in state 'N', that is, not yet taken by a master
    // schedule. The handler then works with the newest plan's id.
    submit.states = {QStringLiteral("N")};
    submit.run = [this] { QTimer::singleShot(0, this, [this] { BitBtn3Click(); }); };
    submit_ = addAction(submit);
    button(submit_)->setObjectName(QStringLiteral("BitBtn3"));
    ui::DocumentActionRule cancel;
    cancel.text = QStringLiteral("取消");
    cancel.hint = QStringLiteral("取消尚未转入主计划的经营计划");
    cancel.mode = ui::ActionMode::Idle;
    cancel.run = [this] { QTimer::singleShot(0, this, [this] { BitBtn2Click(); }); };
    cancel_ = addAction(cancel);
    button(cancel_)->setObjectName(QStringLiteral("BitBtn2"));
    ui::DocumentActionRule out;
    out.text = QStringLiteral("输出");
    out.rights = ui::NoRight;
    out.mode = ui::ActionMode::Shown;
    out.run = [this] { BitBtn4Click(); };
    export_ = addAction(out);
    button(export_)->setObjectName(QStringLiteral("BitBtn4"));

    chkSel = new QCheckBox(QStringLiteral("全选全不选"), this);
    chkSel->setObjectName(QStringLiteral("chkSel"));
    chkSel->setChecked(true);
    // The clicked signal comes from the user only, whereas toggled would also fire when code
    // changes the box and would rewrite the ticks of a plan unasked.
    connect(chkSel, &QCheckBox::clicked, this, [this] { chkSelClick(); });
    addToolWidget(chkSel);
    cbbPlanType = new QComboBox(this);
    cbbPlanType->setObjectName(QStringLiteral("cbbPlanType"));
    cbbPlanType->setEditable(true);
    cbbPlanType->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    // The preset comes from the global parameters and may be overtyped, since the box is editable.
    // One character is the limit, and cbbPlanTypeExit normalises it when editing ends.
    cbbPlanType->setCurrentText(QString::number(dm.GlobalParams().GetSys201004()));
    cbbPlanType->setToolTip(QStringLiteral("0：全部，1：仅销售预测，2：仅销售订单") + QStringLiteral(",预测在到期前 ")
                            + QString::number(dm.GlobalParams().GetSys201003()) + QStringLiteral(" 天失效"));
    cbbPlanType->lineEdit()->setMaxLength(1);
    connect(cbbPlanType->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbbPlanTypeExit(); });
    addToolWidget(cbbPlanType);

    // 查找: the first line of the plan shown whose code holds the text, any case.
    ui::LineSearchRule find;
    find.field = QStringLiteral("PRODUCT_CODE");
    find.label = QStringLiteral("产品编码");
    // Returns the plan's key with the line's ID, or an empty pair when nothing matches. Both sides
    // are put into upper case, so "ab1" finds "XAB12". Only the lines already loaded are searched,
    // not other plans.
    find.find = [this](const QString& text, const QString&) -> QPair<QVariant, QVariant> {
        const QString wanted = text.trimmed().toUpper();
        db::DataSet& l = docs_.lines();
        for (int r = 0; r < l.rowCount(); ++r)
            if (l.value(r, QStringLiteral("PRODUCT_CODE")).toString().toUpper().contains(wanted))
                return {docs_.key(), l.value(r, QStringLiteral("ID"))};
        return {};
    };
    setLineSearch(find);
    lineSearchBox()->setObjectName(QStringLiteral("edtFind"));
    lineSearchButton()->setText(QStringLiteral("查找"));
    lineSearchButton()->setObjectName(QStringLiteral("btnFind"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("查看产品信息"), this, [this] { N3Click(); })->setObjectName(QStringLiteral("N3"));
    linesGrid()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in viewport coordinates, so the viewport maps it to the screen.
    connect(linesGrid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(linesGrid()->viewport()->mapToGlobal(at)); });

    connect(&longRun(), &ui::LongRun::finished, this, [this](ui::RunOutcome outcome) { RunEnded(outcome); });

    setCloseAction(CloseAction::Save);
    // Read before the user can press a button, because BitBtn1Click refuses to generate while the
    // flag is not set.
    ReadPlanFlag();
    showNewest();
}

// The last key counts as the newest, which relies on ascending keys; with no plan at all
// showFirst() shows the empty form.
void TfrmOm_Plan::showNewest()
{
    guarded([this] {
        const QVariantList keys = docs_.documentKeys();
        if (!keys.isEmpty())
            openDocuments(keys, int(keys.size()) - 1);
        else
            showFirst();
    });
}

void TfrmOm_Plan::ReadPlanFlag()
{
    guarded([this] { plan_.ReadPlanFlag(); });
}

bool TfrmOm_Plan::BitBtn1Click()
{
    if (isRunning())
        return false;
    // Without the flag no run is started, and MSG01 is the same message RunEnded gives when a
    // generation produced no plan.
    if (!dm_.GlobalParams().GetOmPlanFlag()) {
        op().showMessage(dm_.GetMsg(PlanSection, QStringLiteral("MSG01")));
        return false;
    }
    if (isEditing() && !saveDocument())
        return false;
    // Both choices are read from the widgets here, on the window's thread, and captured by value,
    // since the worker must not touch widgets.
    const QString planType = cbbPlanType->currentText();
    const bool tickAll = chkSel->isChecked();
    TdmUpdata* dm = &dm_;
    // Set before the start so that RunEnded knows the job however soon the run ends; the old
    // result is emptied so that it cannot be taken for the new one.
    job_ = Job::Generate;
    generated_ = {};
    // A data object of the worker's own: the form's one stays with the window's thread.
    const bool started = longRun().start<TOmPlanData::Generated>(
        button(generate_)->text(), ui::RunAccess::Write,
        [dm, planType, tickAll](ui::RunContext& ctx) {
            return TOmPlanData(*dm).Generate(ctx.conn(), planType, tickAll, &ctx);
        },
        [this](TOmPlanData::Generated& made) { generated_ = made; });
    // No run, so no finish will come to clear the job; left standing, it would claim the end of
    // some other run.
    if (!started)
        job_ = Job::None;
    return started;
}

// Submits the newest plan after writing pending edits. A true result means that the run was
// started, not that the plan was submitted.
bool TfrmOm_Plan::BitBtn3Click()
{
    if (isRunning())
        return false;
    if (isEditing() && !saveDocument())
        return false;
    int newest = 0;
    // The id is fixed before the run and captured by value, so the worker submits this plan even
    // if a newer one appears meanwhile. An id of 0 or less means there is no plan, and the method
    // ends without a message.
    if (!guarded([&] { newest = plan_.NewestPlanId(); }) || newest <= 0)
        return false;
    TdmUpdata* dm = &dm_;
    job_ = Job::Submit;
    submitted_ = TOmPlanData::Submitted::NotPending;
    const bool started = longRun().start<TOmPlanData::Submitted>(
        button(submit_)->text(), ui::RunAccess::Write,
        [dm, newest](ui::RunContext& ctx) { return TOmPlanData(*dm).Submit(ctx.conn(), newest, &ctx); },
        [this](TOmPlanData::Submitted& result) { submitted_ = result; });
    if (!started)
        job_ = Job::None;
    return started;
}

void TfrmOm_Plan::RunEnded(ui::RunOutcome outcome)
{
    // Taken and cleared in one step, whatever the outcome, so that each job is handled once and a
    // finish that belongs to neither job is ignored.
    const Job job = std::exchange(job_, Job::None);
    // Cancelled: rolled back, nothing to show; failed: the run has shown its error.
    if (job == Job::None || outcome != ui::RunOutcome::Done)
        return;
    if (job == Job::Generate) {
        // Cleared even when no plan came out of it: the next press then stops at the check in
        // BitBtn1Click until the flag is set again.
        dm_.GlobalParams().SetOmPlanFlag(false);
        if (generated_.planId == 0) {
            op().showMessage(dm_.GetMsg(PlanSection, QStringLiteral("MSG01")));
            return;
        }
        showNewest();
        // The plan exists all the same; the message only names the lines without a usable date,
        // joined into one text.
        if (!generated_.undated.isEmpty())
            op().showMessage(dm_.GetMsg(PlanSection, QStringLiteral("MSG_UndatedLines"))
                                 .arg(generated_.undated.join(QStringLiteral("，"))));
        return;
    }
    // An empty plan leaves the form open with MSG05, so that lines can still be ticked. One that
    // is no longer pending was changed elsewhere or earlier, so the display is renewed without a
    // message. Only a completed submission closes the form.
    switch (submitted_) {
    case TOmPlanData::Submitted::Empty:
        op().showMessage(dm_.GetMsg(PlanSection, QStringLiteral("MSG05")));
        return;
    case TOmPlanData::Submitted::NotPending:
        showNewest();
        return;
    case TOmPlanData::Submitted::Done:
        // The submission is already done at this point, so the form closes even if this follow-up
        // fails.
        guarded([this] { plan_.AfterSubmit(); });
        close();
        return;
    }
}

// Drops pending edits instead of saving them, then cancels without asking. The form closes only if
// that succeeded; after an error it stays open.
void TfrmOm_Plan::BitBtn2Click()
{
    if (isRunning())
        return;
    if (isEditing())
        cancelEdit();
    if (guarded([this] { plan_.Cancel(); }))
        close();
}

void TfrmOm_Plan::BitBtn4Click()
{
    // Without a header row an empty value is converted instead of reading row 0, and the title
    // then ends after the message text.
    const QDateTime date = db::ToDateTime(docs_.header().rowCount() ? docs_.header().value(0, QStringLiteral("SCHEDULE_DATE"))
                                                                    : QVariant());
    exportGrid(*linesGrid(), dm_.GetMsg(PlanSection, QStringLiteral("MSG04"))
                                 + date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Sets or clears the tick of all lines of the plan shown. It does nothing during a run, without a
// plan, in a state that is not editable or without the edit right; the box itself has changed by
// then, and BitBtn1Click still reads it for the next generation.
void TfrmOm_Plan::chkSelClick()
{
    const QVariant key = docs_.key();
    if (isRunning() || key.isNull() || !docs_.isEditable() || !rights().canEdit)
        return;
    // During an edit the ticks go into the loaded lines only and are saved or dropped with the
    // other edits. Writing to the database here and showing the plan again would put those edits
    // at risk.
    if (isEditing()) {
        db::DataSet& l = docs_.lines();
        for (int r = 0; r < l.rowCount(); ++r)
            l.setValue(r, QStringLiteral("opState"), chkSel->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
        linesModel()->reload();
        return;
    }
    // Outside an edit the ticks are written directly, and the plan is shown again to fetch them.
    // After a failure the lines are not reloaded.
    if (guarded([&] { plan_.TickAll(key.toInt(), chkSel->isChecked()); }))
        showDocument(key);
    linesGrid()->setCurrentSourceRow(0);
}

void TfrmOm_Plan::cbbPlanTypeExit()
{
    // Replaces whatever was typed by the form the data object accepts, so that the box shows the
    // type the generation will be given.
    cbbPlanType->setCurrentText(TOmPlanData::NormalisedPlanType(cbbPlanType->currentText()));
}

// Passes the code of the current line to the item search form: first the CODE column, then the
// text, then the search, which needs both. A row outside the loaded lines, or a form that could
// not be opened, ends it early.
void TfrmOm_Plan::N3Click()
{
    const int row = linesGrid()->currentSourceRow();
    if (row < 0 || row >= docs_.lines().rowCount())
        return;
    const QString code = docs_.lines().value(row, QStringLiteral("PRODUCT_CODE")).toString();
    const QString className = QString::fromLatin1(basedata::TfrmFindItemCode::ClassName);
    if (!ShowFormWithRights(dm_, context(), className, QStringLiteral("查询ITEM编码")))
        return;
    if (auto* items = qobject_cast<basedata::TfrmFindItemCode*>(dm_.Shell().FormInstance(className))) {
        items->Grid1TitleButtonClick(QStringLiteral("CODE"));
        items->edtInput->setText(code);
        items->btnFindClick();
    }
}

// The base class may save or refuse the close, so the clearing up waits for an accepted event. Old
// plans go first, measured against the newest id, and the work list is counted afterwards on what
// remains.
void TfrmOm_Plan::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    guarded([this] {
        plan_.PurgeOld(plan_.NewestPlanId());
        dm_.RecountWorkNum(QStringLiteral("OMPLAN"));
    });
}

} // namespace tarn::planning
