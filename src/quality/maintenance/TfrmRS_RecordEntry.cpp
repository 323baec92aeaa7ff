/*
 * Builds the two-page windows in which a maintenance record of a resource is made, filled in and
 * then submitted or cancelled. A shape chosen by kind and role supplies the texts, the inspector
 * rows and the record columns, so one window class serves faults, repairs and accidents. The
 * window and its entry page share one record object. Creating a record locks the resource list and
 * shows the entry page; submitting or cancelling leads back through Finished, which unlocks the
 * list and reads it again. The manager role gets the list without the entry page or the create
 * button.
 */
#include "quality/maintenance/TfrmRS_RecordEntry.h"
#include "platform/db/Connection.h"
#include "platform/ui/DropGenerated.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tarn::quality {

namespace {

// Takes and returns the row by value, so one row inside a braced list can be locked without naming
// it first.
ui::InspectorRow MaintShownOnly(ui::InspectorRow row)
{
    row.readOnly = true;
    return row;
}

// What differs between the kinds of record: rows feeds the inspector of the entry page, records
// the grid under the resource list. The three texts point to UTF-8 literals, which live as long as
// the program, and become QStrings where they are used.
struct MaintEntryShape {
    const char* title;
    const char* createText;
    const char* pageCaption;
    QList<ui::InspectorRow> rows;
    QList<ui::GridColumn> records;
};

// The role matters for the repair order alone; the fault and accident shapes are the same whatever
// role is passed.
MaintEntryShape MaintEntryShapeOf(RecordKind kind, MonitorKind role)
{
    using R = ui::InspectorRow;
    using C = ui::GridColumn;
    // Puts the state first and the creation time last. The window sorts the records by their last
    // column, so a column added after the time would change that order.
    const auto created = [](QList<C> columns) {
        columns.prepend(C::choice(QStringLiteral("cur_state"), QStringLiteral("状态"), RecordStates()));
        columns << C::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"));
        return columns;
    };
    switch (kind) {
    case RecordKind::Trouble:
        return {"设备故障报告", "生成故障单", "故障资源数据录入",
                {R::text(QStringLiteral("CODE_Trouble"), QStringLiteral("故障单号"), true),
                 R::text(QStringLiteral("PartOfTrouble"), QStringLiteral("故障部位")),
                 R::text(QStringLiteral("TroubleInfo"), QStringLiteral("故障现象")),
                 R::text(QStringLiteral("TroubleReason"), QStringLiteral("故障原因")),
                 R::text(QStringLiteral("TroubleMeasure"), QStringLiteral("处理措施")),
                 R::text(QStringLiteral("treat_with_method_comment"), QStringLiteral("措施说明")),
                 R::text(QStringLiteral("treat_with_people"), QStringLiteral("建议处理人")),
                 R::text(QStringLiteral("alarm_level_code"), QStringLiteral("警告等级")),
                 R::text(QStringLiteral("alarm_comment"), QStringLiteral("警告说明")),
                 R::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))},
                created({C::text(QStringLiteral("CODE_Trouble"), QStringLiteral("故障单号")),
                         C::text(QStringLiteral("PartOfTrouble"), QStringLiteral("故障部位")),
                         C::text(QStringLiteral("TroubleInfo"), QStringLiteral("故障现象")),
                         C::text(QStringLiteral("TroubleReason"), QStringLiteral("故障原因")),
                         C::text(QStringLiteral("TroubleMeasure"), QStringLiteral("处理措施")),
                         C::text(QStringLiteral("treat_with_people"), QStringLiteral("建议处理人")),
                         C::choice(QStringLiteral("DutyMoniType"), QStringLiteral("处理"), HandlingChoices())})};
    case RecordKind::Maintain: {
        // Both roles share one column list and differ in the flags. State, part, reason, method
        // and person carry the opposite value of the two request columns, while content and note
        // carry true for both roles.
        const bool manager = role == MonitorKind::Manager;
        return {manager ? "维修管理" : "设备维修", "生成维修单", "维修单数据录入",
                {R::text(QStringLiteral("CODE_Maintain"), QStringLiteral("维修单号"), true),
                 R::text(QStringLiteral("PartOfMaintain"), QStringLiteral("维修部位")),
                 R::text(QStringLiteral("MaintainInfo"), QStringLiteral("维修内容")),
                 R::text(QStringLiteral("MaintainReason"), QStringLiteral("维修原因")),
                 R::text(QStringLiteral("MaintainMeasure"), QStringLiteral("维修方法")),
                 R::text(QStringLiteral("treat_with_people"), QStringLiteral("维修人")),
                 R::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                 R::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                 MaintShownOnly(R::integer(QStringLiteral("CREATED_BY"), QStringLiteral("建立人")))},
                {C::choice(QStringLiteral("cur_state"), QStringLiteral("状态"), RecordStates(), !manager),
                 C::text(QStringLiteral("CODE_Maintain"), QStringLiteral("维修单号")),
                 C::text(QStringLiteral("PartOfMaintain"), QStringLiteral("维修部位"), !manager),
                 C::text(QStringLiteral("MaintainInfo"), QStringLiteral("维修内容"), true),
                 C::text(QStringLiteral("MaintainReason"), QStringLiteral("维修原因"), !manager),
                 C::text(QStringLiteral("MaintainMeasure"), QStringLiteral("维修方法"), !manager),
                 C::text(QStringLiteral("treat_with_people"), QStringLiteral("维修人"), !manager),
                 C::choice(QStringLiteral("AuditAskType"), QStringLiteral("管理要求"), RequestChoices(kind), manager),
                 C::text(QStringLiteral("AuditAskComment"), QStringLiteral("要求说明"), manager),
                 C::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true),
                 C::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))}};
    }
    // Leaves the switch for the return below it, so that each path through the function ends in a
    // shape.
    case RecordKind::Accident: break;
    }
    return {"设备事故报告", "生成事故报告单", "事故报告数据录入",
            {R::text(QStringLiteral("CODE_Accident"), QStringLiteral("事故单号"), true),
             R::text(QStringLiteral("AccidentInfo"), QStringLiteral("事故描述")),
             R::text(QStringLiteral("AccidentReason"), QStringLiteral("事故原因")),
             R::text(QStringLiteral("TroubleMeasure"), QStringLiteral("处理措施")),
             R::number(QStringLiteral("RepairFee"), QStringLiteral("维修费用")),
             R::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))},
            created({C::text(QStringLiteral("CODE_Accident"), QStringLiteral("事故单号")),
                     C::text(QStringLiteral("AccidentInfo"), QStringLiteral("事故描述")),
                     C::text(QStringLiteral("AccidentReason"), QStringLiteral("事故原因")),
                     C::text(QStringLiteral("TroubleMeasure"), QStringLiteral("处理措施")),
                     C::number(QStringLiteral("RepairFee"), QStringLiteral("维修费用")),
                     C::choice(QStringLiteral("DutyMoniType"), QStringLiteral("处理"), HandlingChoices())})};
}

} // namespace

// --- The entry page -----------------------------------------------------------------------

TRecordEntryPage::TRecordEntryPage(MaintenanceRecord& record, const QList<ui::InspectorRow>& rows, ui::FormContext ctx,
                                   QWidget* parent)
    : ui::KitForm(std::move(ctx), parent), record_(record)
{
    setObjectName(QStringLiteral("TRecordEntryPage"));
    auto* layout = new QVBoxLayout(this);
    resource_ = new QLabel(this);
    resource_->setObjectName(QStringLiteral("lblResource"));
    layout->addWidget(resource_);
    inspector_ = new ui::RowInspector(this);
    inspector_->setObjectName(QStringLiteral("inspRecord"));
    inspector_->setRows(rows);
    // The limits come from the column facts of the record's own table, so they need a connection;
    // without one this step is skipped and the rows stay as they were set.
    if (context().conn)
        guarded([&] { inspector_->limitTo(context().conn->columnFacts(), QString::fromLatin1(record_.Info().table)); });
    buttons_ = new QHBoxLayout;
    BitBtn4 = new QPushButton(QStringLiteral("提交"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn5 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    ui::SetDropsTyping(BitBtn5);
    // The stretch comes first, which pushes the buttons to the right edge. AddButton appends to
    // the same layout, so a later button lands after "取消".
    buttons_->addStretch(1);
    buttons_->addWidget(BitBtn4);
    buttons_->addWidget(BitBtn5);
    layout->addWidget(inspector_);
    layout->addStretch(1);
    layout->addLayout(buttons_);
    // The window has not made a record when it builds this page, so this first call binds no row
    // and disables both buttons.
    ShowRecord();
}

bool TRecordEntryPage::hasUnsavedWork()
{
    return record_.IsOpen() && !record_.Info().storedAtCreate;
}

bool TRecordEntryPage::mayClose()
{
    // The window's close work drops the record once every page agreed, and with it what is
    // typed into it: that typing is closed unwritten, so that nothing of it is refused.
    if (hasUnsavedWork()) {
        // A no ends the close here with the record untouched. After a yes the base class below
        // still has to agree.
        if (!ui::MayDropGenerated(*this))
            return false;
        inspector_->refresh();
    }
    return ui::KitForm::mayClose();
}

bool TRecordEntryPage::asksOnClose()
{
    return hasUnsavedWork() && !dropsWorkOnClose();
}

void TRecordEntryPage::AddButton(QPushButton* button)
{
    buttons_->addWidget(button);
}

void TRecordEntryPage::ShowResource(const QString& text)
{
    resource_->setText(text);
}

// Has to be called whenever the record is made or ended, since the page does not follow it by
// itself. The new record is row 0 of its data set; with no open record, or one without rows, the
// inspector is bound to nothing with row -1.
void TRecordEntryPage::ShowRecord()
{
    const bool open = record_.IsOpen() && record_.record().rowCount() > 0;
    inspector_->bind(open ? &record_.record() : nullptr, open ? 0 : -1);
    // The edit right governs typing and submitting but not cancelling: a user without it can still
    // leave an open record through "取消".
    inspector_->setReadOnly(!open || !rights().canEdit);
    BitBtn4->setEnabled(open && rights().canEdit);
    BitBtn5->setEnabled(open);
}

// --- The window ---------------------------------------------------------------------------

TRecordEntry::TRecordEntry(TdmUpdata& dm, RecordKind kind, MonitorKind role, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), record_(dm, kind), edits_(dm, kind, role)
{
    const MaintEntryShape shape = MaintEntryShapeOf(kind, role);
    const RecordKindInfo& info = record_.Info();
    setWindowTitle(QString::fromUtf8(shape.title));
    resources_ = new TResourceSearchList(dm, context(), false);
    resources_->setObjectName(QStringLiteral("TRecordResourceList"));
    // Only the fault report lets the titles choose the search column; the others search codes.
    resources_->setTitlesChooseColumn(kind == RecordKind::Trouble);
    // The name ID is used twice: here as the key of the record rows, and in setDetailParameter as
    // the field of the resource row that fills the question mark.
    resources_->setDetail(shape.records, QStringLiteral("SELECT * FROM %1 WHERE Resource_id = ?").arg(QString::fromLatin1(info.table)),
                          QStringLiteral("ID"));
    resources_->setDetailParameter(QStringLiteral("ID"));
    resources_->detailGrid()->setObjectName(QStringLiteral("Grid2"));
    // The newest record first.
    resources_->detailGrid()->sortByColumn(int(shape.records.size()) - 1, Qt::DescendingOrder);
    // A repair order is changed in the list itself, after it was made; faults and accidents get no
    // editable columns here.
    if (kind == RecordKind::Maintain) {
        // The order list is edited at once: each change is written by the order's ID.
        resources_->setDetailEdits(&edits_);
        // The fields come from edits_, which was built for this kind and role, so the loop needs
        // no test of its own for the manager.
        for (const QString& field : edits_.Fields())
            resources_->setDetailEditable(field, ui::ListWrite::AtOnce);
    }
    if (role == MonitorKind::Duty) {
        ui::ListButtonRule make{.needsEdit = true, .needsRow = true};
        // Besides the edit right and a current row, the button waits until no record is open, so a
        // second record cannot replace one still being entered.
        make.formAllows = [this] { return !record_.IsOpen(); };
        create_ = resources_->addButton(QStringLiteral("BitBtn1"), QString::fromUtf8(shape.createText), [this] { BitBtn1Click(); }, make);
    }
    resources_->addButton(QStringLiteral("BitBtn3"), QStringLiteral("关闭"), [this] { close(); });
    addPage(resources_, QStringLiteral("资源列表"));

    // For a manager entryPage_ and create_ stay null, and BitBtn1Click then declines.
    if (role == MonitorKind::Duty) {
        entryPage_ = new TRecordEntryPage(record_, shape.rows, context());
        connect(entryPage_->BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
        connect(entryPage_->BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
        if (kind == RecordKind::Trouble) {
            auto* closeButton = new QPushButton(QStringLiteral("关闭"), entryPage_);
            closeButton->setObjectName(QStringLiteral("BitBtn6"));
            entryPage_->AddButton(closeButton);
            connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
        }
        addPage(entryPage_, QString::fromUtf8(shape.pageCaption));
    }
    // A record still being entered goes as a cancel would take it: a repair order keeps what
    // was typed.
    setCloseWork([this] {
        if (!record_.IsOpen())
            return;
        // Typing still held in an editor enters the record before Cancel looks at it. This matters
        // for a repair order; for a record not yet stored, mayClose has already refreshed the
        // inspector.
        if (entryPage_)
            entryPage_->inspector()->commitPending();
        record_.Cancel();
    });
    // The first search comes after the detail, the edits and the buttons are set up, so its rows
    // meet a finished list.
    resources_->BitBtn2Click();
    showPage(resources_);
    resize(1080, 700);
}

// Left to the base class, the pages would be deleted after record_ and edits_, which they refer
// to, had already been destroyed. For a manager the first delete gets a null pointer and does
// nothing.
TRecordEntry::~TRecordEntry()
{
    // The pages work on the record: they go first.
    delete entryPage_;
    delete resources_;
}

bool TRecordEntry::BitBtn1Click()
{
    // Tested here as well as in the button's rule, because the method is public and can be called
    // without the button.
    if (!entryPage_ || record_.IsOpen())
        return false;
    bool made = false;
    // made stays false both when Create declines and when it fails, and nothing has been locked by
    // then, so the list simply remains in use.
    guarded([&] { made = record_.Create(resources_->CurrentResource()); });
    if (!made)
        return false;
    // From here until Finished the list is frozen. The record belongs to the resource that was
    // current when it was made, and neither a search nor a click may move away from it meanwhile.
    resources_->BitBtn2->setEnabled(false);
    resources_->grid()->setEnabled(false);
    resources_->detailGrid()->setEnabled(false);
    // Finished does not enable this button directly; it comes back through its own rule when the
    // list is read again.
    if (create_)
        create_->setEnabled(false);
    const int row = resources_->currentRow();
    // Both values go into one arg call, so a "%2" inside a resource code is not taken for a
    // placeholder. Code R-01 and name Press give "资源：R-01  Press".
    entryPage_->ShowResource(QStringLiteral("资源：%1  %2")
                                 .arg(resources_->valueOfRow(row, QStringLiteral("CODE")).toString(),
                                      resources_->valueOfRow(row, QStringLiteral("NAME")).toString()));
    entryPage_->ShowRecord();
    showPage(entryPage_);
    return true;
}

bool TRecordEntry::BitBtn4Click()
{
    if (!record_.IsOpen())
        return false;
    // A value refused (said) stops the submission.
    if (!ui::EndHeldTyping(entryPage_->inspector(), &op()))
        return false;
    bool submitted = false;
    guarded([&] { submitted = record_.Submit(); });
    if (!submitted)
        return false; // refused or failed: the record stays on this page
    Finished();
    // Done after a successful submission and not after a cancel.
    dm_.Shell().RefreshWorkList();
    return true;
}

void TRecordEntry::BitBtn5Click()
{
    // The same order as in the close work: held typing goes into the record first, then Cancel
    // decides what becomes of it.
    if (entryPage_)
        entryPage_->inspector()->commitPending();
    // Unlike a submission, the return to the list does not wait for the outcome of this call.
    guarded([&] { record_.Cancel(); });
    Finished();
}

void TRecordEntry::Finished()
{
    // Lets the inspector go of the ended record before the list comes back.
    entryPage_->ShowRecord();
    resources_->BitBtn2->setEnabled(true);
    resources_->grid()->setEnabled(true);
    resources_->detailGrid()->setEnabled(true);
    showPage(resources_);
    // The list and its records read again: the buttons follow the current resource.
    const int resource = resources_->CurrentResource();
    // The resource's ID was taken before this search because the search replaces the rows, and the
    // old row number may then belong to another resource.
    resources_->BitBtn2Click();
    // Finds the saved ID among the new rows: if resource 42 now stands in row 3, row 3 becomes
    // current. If it is no longer in the list, the selection stays where the search left it.
    for (int r = 0; r < resources_->rowCount(); ++r)
        if (resources_->valueOfRow(r, QStringLiteral("ID")).toInt() == resource) {
            resources_->grid()->setCurrentSourceRow(r);
            break;
        }
}

// --- The members --------------------------------------------------------------------------

TfrmRS_TroubleNew::TfrmRS_TroubleNew(TdmUpdata& dm, QWidget* parent) : TRecordEntry(dm, RecordKind::Trouble, MonitorKind::Duty, parent)
{
    setObjectName(QStringLiteral("TfrmRS_TroubleNew"));
}

// The public constructor stands for the duty role; the protected one takes the role, so that the
// manager's window can reuse this class.
TfrmRS_Maintain::TfrmRS_Maintain(TdmUpdata& dm, QWidget* parent) : TfrmRS_Maintain(dm, MonitorKind::Duty, parent) {}

TfrmRS_Maintain::TfrmRS_Maintain(TdmUpdata& dm, MonitorKind role, QWidget* parent)
    : TRecordEntry(dm, RecordKind::Maintain, role, parent)
{
    setObjectName(QStringLiteral("TfrmRS_Maintain"));
}

TfrmRS_Maintain_Manage::TfrmRS_Maintain_Manage(TdmUpdata& dm, QWidget* parent) : TfrmRS_Maintain(dm, MonitorKind::Manager, parent)
{
    // Runs after the base constructor and so replaces the object name set there.
    setObjectName(QStringLiteral("TfrmRS_Maintain_Manage"));
}

TfrmRS_AccidentNew::TfrmRS_AccidentNew(TdmUpdata& dm, QWidget* parent)
    : TRecordEntry(dm, RecordKind::Accident, MonitorKind::Duty, parent)
{
    setObjectName(QStringLiteral("TfrmRS_AccidentNew"));
}

} // namespace tarn::quality
