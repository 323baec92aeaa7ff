/*
 * Lists trouble or accident records of a date span and lets one role, the person on duty or the
 * manager, mark the current one. A search gets its query from monitor_ and runs it in the list; a
 * change of row fills the marks, and leaving the role's own mark writes it through monitor_ and
 * reads the list again. TRecordMonitorForm does all the work, while the classes at the end only
 * fix the kind, the role and the object name. Closing the form ends in monitor_.Close().
 */
#include "quality/maintenance/TfrmRS_RecordAudit.h"
#include "platform/db/DbError.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn::quality {

namespace {

// Builds the columns for one kind; duty only decides which texts are editable, not how many
// columns there are. Trouble gives 2 + 7 + 10 = 19 and accident 2 + 6 + 10 = 18, with either flag.
// The sorting calls rely on that: they take size() - 1, so 18 or 17, as the creation time, which
// must therefore stay last.
QList<ui::GridColumn> MaintRecordColumns(RecordKind kind, bool duty)
{
    using C = ui::GridColumn;
    QList<C> columns{C::text(QStringLiteral("CODE"), QStringLiteral("资源编码")), C::text(QStringLiteral("NAME"), QStringLiteral("资源名称"))};
    if (kind == RecordKind::Trouble)
        columns << C::text(QStringLiteral("CODE_Trouble"), QStringLiteral("故障单号"))
                << C::text(QStringLiteral("PartOfTrouble"), QStringLiteral("故障部位"))
                << C::text(QStringLiteral("TroubleInfo"), QStringLiteral("故障现象"))
                << C::text(QStringLiteral("TroubleReason"), QStringLiteral("故障原因"), duty)
                << C::text(QStringLiteral("TroubleMeasure"), QStringLiteral("处理措施"), duty)
                << C::text(QStringLiteral("treat_with_method_comment"), QStringLiteral("措施说明"), duty)
                << C::text(QStringLiteral("treat_with_people"), QStringLiteral("建议处理人"), duty);
    else
        columns << C::text(QStringLiteral("CODE_Accident"), QStringLiteral("事故单号"))
                << C::text(QStringLiteral("AccidentInfo"), QStringLiteral("事故描述"), duty)
                << C::text(QStringLiteral("AccidentReason"), QStringLiteral("事故原因"), duty)
                << C::text(QStringLiteral("TroubleMeasure"), QStringLiteral("处理措施"), duty)
                << C::number(QStringLiteral("RepairFee"), QStringLiteral("维修费用"))
                << C::text(QStringLiteral("treat_with_method"), QStringLiteral("处理方法"), duty);
    // The tail shared by both kinds. COMMENT can be edited only on duty and only for accidents.
    columns << C::text(QStringLiteral("alarm_level_code"), QStringLiteral("警告等级"), duty)
            << C::text(QStringLiteral("alarm_comment"), QStringLiteral("警告说明"), duty)
            << C::choice(QStringLiteral("cur_state"), QStringLiteral("状态"), RecordStates())
            << C::choice(QStringLiteral("DutyMoniType"), QStringLiteral("处理"), HandlingChoices())
            << C::text(QStringLiteral("DutyMoniComment"), QStringLiteral("处理说明"))
            << C::text(QStringLiteral("DutyMoniOp"), QStringLiteral("处理人"))
            << C::choice(QStringLiteral("AuditAskType"), QStringLiteral("管理要求"), RequestChoices(kind))
            << C::text(QStringLiteral("AuditAskComment"), QStringLiteral("要求说明"))
            << C::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), duty && kind == RecordKind::Accident)
            << C::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"));
    return columns;
}

} // namespace

// Kind and role are fixed for the life of the form; they choose the title, the columns, the marks
// and which mark is listened to.
TRecordMonitorForm::TRecordMonitorForm(TdmUpdata& dm, RecordKind kind, MonitorKind role, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), monitor_(dm, kind, role)
{
    const bool trouble = kind == RecordKind::Trouble;
    const bool duty = role == MonitorKind::Duty;
    setWindowTitle(trouble ? (duty ? QStringLiteral("设备故障监控") : QStringLiteral("故障管理"))
                           : (duty ? QStringLiteral("设备事故监控") : QStringLiteral("事故管理")));
    // The list's own filter bar gives way to the search row made below.
    filterBar()->hide();

    // The search row: the resource code, the dates, "查询" and "返回".
    const MonitorSearchBar bar = AddMonitorSearch(*this, dm.SessionNow().date(), QStringLiteral("开始："), QStringLiteral("截止："));
    Label3 = bar.label;
    edtCode = bar.code;
    dtpBegin = bar.begin;
    dtpEnd = bar.end;
    BitBtn1 = bar.search;
    BitBtn7 = bar.back;

    // The handling and the request of the current record: each role edits its own.
    marks_ = AddMonitorMarks(*this, {"wwDBComboBox4", QStringLiteral("处理"), HandlingChoices(), "DutyMoniType", "DutyMoniComment"},
                             {"wwDBComboBox5", QStringLiteral("管理要求"), RequestChoices(kind), "AuditAskType", "AuditAskComment"},
                             duty, rights().canEdit);
    // Both pairs exist in either role, so the widget pointers are kept for both.
    wwDBComboBox4 = marks_.duty;
    edtDutyComment = marks_.dutyNote;
    wwDBComboBox5 = marks_.ask;
    edtAskComment = marks_.askNote;

    grid()->setObjectName(QStringLiteral("Grid1"));
    const QList<ui::GridColumn> columns = MaintRecordColumns(kind, duty);
    setColumns(columns);
    if (duty) {
        // The responsible person's texts are written by the record's ID as they are left.
        setEdits(&monitor_.edits());
        // Follows the flag set in MaintRecordColumns, so a column is opened for editing there and
        // not here. For a manager the flags are all false and the edits are not attached at all.
        for (const ui::GridColumn& c : columns)
            if (c.editable)
                setEditable(c.field, ui::ListWrite::AtOnce);
    }
    // The field name is ignored, so a whole row takes one colour, decided by its state and its
    // handling together.
    setCellColors([this](int sourceRow, const QString&) {
        switch (RecordMonitor::RowColour(valueOfRow(sourceRow, QStringLiteral("cur_state")).toString(),
                                         valueOfRow(sourceRow, QStringLiteral("DutyMoniType")).toString())) {
        case RecordMonitor::Colour::Red: return QColor(Qt::red);
        case RecordMonitor::Colour::Blue: return QColor(Qt::blue);
        case RecordMonitor::Colour::Default: break;
        }
        // An invalid colour leaves the cell with its normal look.
        return QColor();
    });
    gridHistory = addQueryPage(QStringLiteral("gridHistory"), trouble ? QStringLiteral("资源故障历史信息") : QStringLiteral("资源事故历史信息"),
                               MaintRecordColumns(kind, false), monitor_.HistoryQuery().select, QStringLiteral("ID"),
                               {QStringLiteral("Resource_id")});
    // Uses the size of the main list's columns, which fits because the history has the same number
    // of them.
    if (gridHistory)
        gridHistory->sortByColumn(int(columns.size()) - 1, Qt::DescendingOrder);
    if (exportButton())
        exportButton()->setObjectName(QStringLiteral("btnOutExcel"));

    connect(BitBtn1, &QPushButton::clicked, this, &TRecordMonitorForm::BitBtn1Click);
    connect(edtCode, &QLineEdit::returnPressed, this, &TRecordMonitorForm::BitBtn1Click);
    // Only the mark of the form's own role writes when it is left; the other one just shows what
    // is stored.
    if (duty)
        OnMarkLeft(this, wwDBComboBox4, edtDutyComment, [this] { wwDBComboBox4Exit(); });
    else
        OnMarkLeft(this, wwDBComboBox5, edtAskComment, [this] { wwDBComboBox5Exit(); });
    connect(this, &ListForm::currentRowChanged, this, [this] { ShowChoices(); });

    // The first search comes last, since it uses the dates, the grid and the marks set up above.
    BitBtn1Click();
    resize(1180, 720);
}

TRecordMonitorForm::~TRecordMonitorForm()
{
    // The counters of the kind follow what was handled here; nothing reaches the form now.
    try {
        // An exception leaving a destructor ends the program, so a database error is swallowed
        // here. monitor_ is still whole at this point, because members are destroyed only after
        // this body.
        monitor_.Close();
    } catch (const db::DbError&) {
    }
}

// When the query cannot be made, the list shown before stays as it is.
void TRecordMonitorForm::BitBtn1Click()
{
    RecordMonitor::Query q;
    if (!guarded([&] { q = monitor_.SearchQuery(dtpBegin->date(), dtpEnd->date(), edtCode->text()); }))
        return;
    // ID is the key of the list, and CurrentRecord hands the same field to monitor_.
    setListQuery(q.select, q.values, QStringLiteral("ID"));
    runQuery();
    // Newest first: the creation time descending (the last column).
    grid()->sortByColumn(int(MaintRecordColumns(monitor_.Info().kind, true).size()) - 1, Qt::DescendingOrder);
    // Called directly as well as on a row change, so the marks are emptied when the search finds
    // nothing.
    ShowChoices();
}

// Null when no row is current; both mark handlers stop on it.
QVariant TRecordMonitorForm::CurrentRecord() const
{
    const int row = currentRow();
    return row >= 0 ? valueOfRow(row, QStringLiteral("ID")) : QVariant();
}

void TRecordMonitorForm::ShowChoices()
{
    const int row = currentRow();
    // The marks ask for their fields one by one; without a current row each gets a null value and
    // shows nothing of an earlier record.
    marks_.Show([&](const QString& field) { return row >= 0 ? valueOfRow(row, field) : QVariant(); });
}

// Common end of both handlers. After a successful write the list is read again, since the state,
// the handling and so the row's colour may have changed. After a failure nothing is reloaded, and
// what the user entered stays in the marks.
bool TRecordMonitorForm::Marked(bool done)
{
    if (done) {
        readAgain();
        ShowChoices();
    }
    return done;
}

// Runs when the handling mark is left, which also happens without a choice; an empty type then
// writes nothing, even if a note was typed. The note is stored together with the type.
bool TRecordMonitorForm::wwDBComboBox4Exit()
{
    const QVariant record = CurrentRecord();
    const QString type = wwDBComboBox4->currentData().toString();
    if (record.isNull() || type.isEmpty() || !rights().canEdit)
        return false;
    bool done = false;
    guarded([&] { done = monitor_.Handle(record, type, edtDutyComment->text()); });
    return Marked(done);
}

// The manager's counterpart, with the same conditions, but it stores a request and leaves the
// handling to the other role.
bool TRecordMonitorForm::wwDBComboBox5Exit()
{
    const QVariant record = CurrentRecord();
    const QString type = wwDBComboBox5->currentData().toString();
    if (record.isNull() || type.isEmpty() || !rights().canEdit)
        return false;
    bool done = false;
    guarded([&] { done = monitor_.Request(record, type, edtAskComment->text()); });
    return Marked(done);
}

void TRecordMonitorForm::btnOutExcelClick()
{
    exportList();
}

// --- The members --------------------------------------------------------------------------

TfrmRS_TroubleAduit::TfrmRS_TroubleAduit(TdmUpdata& dm, QWidget* parent) : TfrmRS_TroubleAduit(dm, MonitorKind::Duty, parent) {}

// The role reaches the base form and also picks the object name, so the duty and the manager
// window can be told apart by name.
TfrmRS_TroubleAduit::TfrmRS_TroubleAduit(TdmUpdata& dm, MonitorKind role, QWidget* parent)
    : TRecordMonitorForm(dm, RecordKind::Trouble, role, parent)
{
    setObjectName(role == MonitorKind::Duty ? QStringLiteral("TfrmRS_TroubleAduit") : QStringLiteral("TfrmRS_TroubleAduit_MANAGE"));
}

// Adds nothing but the manager role to the trouble form.
TfrmRS_TroubleAduit_MANAGE::TfrmRS_TroubleAduit_MANAGE(TdmUpdata& dm, QWidget* parent)
    : TfrmRS_TroubleAduit(dm, MonitorKind::Manager, parent)
{
}

TfrmRS_AccidentAudit::TfrmRS_AccidentAudit(TdmUpdata& dm, QWidget* parent) : TfrmRS_AccidentAudit(dm, MonitorKind::Duty, parent) {}

// Same pattern as the trouble form, with the accident kind.
TfrmRS_AccidentAudit::TfrmRS_AccidentAudit(TdmUpdata& dm, MonitorKind role, QWidget* parent)
    : TRecordMonitorForm(dm, RecordKind::Accident, role, parent)
{
    setObjectName(role == MonitorKind::Duty ? QStringLiteral("TfrmRS_AccidentAudit") : QStringLiteral("TfrmRS_AccidentAudit_Manage"));
}

TfrmRS_AccidentAudit_Manage::TfrmRS_AccidentAudit_Manage(TdmUpdata& dm, QWidget* parent)
    : TfrmRS_AccidentAudit(dm, MonitorKind::Manager, parent)
{
}

} // namespace tarn::quality
