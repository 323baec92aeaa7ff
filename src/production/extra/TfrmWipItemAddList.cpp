/*
 * Shows extra-material requests of one state in a list, with pages below for the components,
 * rework operations and order operations of the selected request. A shared base builds grid,
 * queries and pages; the request list on top of it opens the entry dialog, submits and deletes,
 * and three audit windows move a request onward or return it for changes. Their handlers take the
 * id of the current row, run one ExtraMaterial call under guarded() and then read the list again,
 * because the request may have left the state shown. An accepted close recounts the work numbers
 * named by the window.
 */
#include "production/extra/TfrmWipItemAddList.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "production/extra/TfrmWipItemAddInput.h"
#include "shared/FormKit.h"
#include "shared/SubItemKinds.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::production {

// The state decides which requests a window shows: "1" for the request list, "2", "3" and "4" for
// the audit windows. Columns, query and pages are set up before runQuery() reads for the first
// time; the derived constructors add their buttons afterwards.
TfrmWipItemAddBase::TfrmWipItemAddBase(TdmUpdata& dm, const char* objectName, const QString& title, const QString& state,
                                       QStringList recountOnClose, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), em_(dm), recount_(std::move(recountOnClose))
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    resize(1000, 640);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
                ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                ui::GridColumn::number(QStringLiteral("WIP_PLAN_POR"), QStringLiteral("计划加工数量")),
                ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                ui::GridColumn::text(QStringLiteral("Need_byCode"), QStringLiteral("申请人编码")),
                ui::GridColumn::text(QStringLiteral("Need_byName"), QStringLiteral("申请人名称"))});
    // The list gets the statement without its sorting, cut in front of " ORDER BY". Were that text
    // absent, indexOf() would give -1 and left(-1) the whole statement, so nothing would be lost.
    const auto [sql, values] = ExtraMaterial::ListQuery(state);
    setListQuery(sql.left(sql.indexOf(QStringLiteral(" ORDER BY"))), values, QStringLiteral("ID"));
    // The order's own component lines, with what this request adds to each.
    subItemGrid = addQueryPage(
        QStringLiteral("Grid2"), QStringLiteral("任务令补料"),
        {ui::GridColumn::number(QStringLiteral("ADD_QTY"), QStringLiteral("需增加数量")),
         ui::GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("已申请补料数量")),
         ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("子件编码")),
         ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("子件名称")),
         ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
         ui::GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("计划需求")),
         ui::GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已领")),
         ui::GridColumn::number(QStringLiteral("QTY_used"), QStringLiteral("已核消"))},
        QStringLiteral("SELECT s.id, s.Qty_add, s.INV_ITEM_CODE, s.INV_ITEM_NAME, s.UNIT_CODE, s.NEED_QTY, s.QTY_ALLOTED, s.QTY_used, "
                       "(SELECT SUM(d.QUANTITY) FROM WIP_item_change_detail d WHERE d.Main_id = ? AND d.ITEM_ID = s.INV_ITEM_ID) "
                       "AS ADD_QTY FROM WIP_SubItems_ALL s WHERE s.WIP_ID = ? AND ")
            + WipComponentRows("s"),
        QStringLiteral("id"), {QStringLiteral("ID"), QStringLiteral("WIP_ID")});
    // The names at the end are columns of the list row, whose values fill the placeholders in
    // order. This page follows the request's own ID.
    techAddGrid = addQueryPage(QStringLiteral("Grid3"), QStringLiteral("任务令返工工序"),
                               {ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                                ui::GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
                                ui::GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要小时数")),
                                ui::GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("加工数量")),
                                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))},
                               QStringLiteral("SELECT ID, TechCODE, TechNAME, TechUNIT, TIME_NEED_IN_HOUR, QTY_PLAN, DESCRIPTION "
                                              "FROM WIP_TECH_ADD WHERE MAIN_ID = ?"),
                               QStringLiteral("ID"), {QStringLiteral("ID")});
    // Bound to WIP_ID and not to ID: these are the operations the order already has, whichever
    // request points to it.
    wipLinesGrid = addQueryPage(QStringLiteral("Grid4"), QStringLiteral("任务令工序"),
                                {ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                 ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                                 ui::GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备")),
                                 ui::GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                                 ui::GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要小时数"))},
                                QStringLiteral("SELECT ID, TechCODE, TechNAME, Equip_NAME, QTY_PLAN, TIME_NEED_IN_HOUR FROM "
                                               "WIP_LINES WHERE MAIN_ID = ?"),
                                QStringLiteral("ID"), {QStringLiteral("WIP_ID")});
    runQuery();
}

// Gives 0 when no row is current, which the handlers treat as "nothing selected".
int TfrmWipItemAddBase::currentRequest() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ID")).toInt();
}

// The section is a parameter because the same key stands for different messages: MSG02 is used
// from the list section and from the approval section.
void TfrmWipItemAddBase::say(const char* section, const char* key)
{
    context().op->showMessage(dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key)));
}

QToolButton* TfrmWipItemAddBase::addExit()
{
    return addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
}

// The base class decides first, and a refused close leaves the counts alone. The recount runs
// under guarded(), after the close has been accepted, so an error there does not undo it.
void TfrmWipItemAddBase::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    guarded([&] {
        for (const QString& code : recount_)
            dm_.RecountWorkNum(code);
    });
}

// --- Request list --------------------------------------------------------------------------

TfrmWipItemAddList::TfrmWipItemAddList(TdmUpdata& dm, QWidget* parent)
    : TfrmWipItemAddBase(dm, "frmWipItemAddList", QStringLiteral("任务令补料申请"), QStringLiteral("1"),
                         {QStringLiteral("WIPITEMADD")}, parent)
{
    // needsRow is left unset, unlike in the audit windows, so the handlers can be reached without
    // a row and answer with their own message. "新建" needs no row at all.
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btnChge = addButton(QStringLiteral("btnChge"), QStringLiteral("新建"), [this] { btnChgeClick(); }, edit);
    btnEdit = addButton(QStringLiteral("btnEdit"), QStringLiteral("编辑"), [this] { btnEditClick(); }, edit);
    btnSend = addButton(QStringLiteral("btnSend"), QStringLiteral("提交审批"), [this] { btnSendClick(); }, edit);
    btnFinish = addButton(QStringLiteral("btnFinish"), QStringLiteral("删除"), [this] { btnFinishClick(); }, edit);
    addExit();
}

TfrmWipItemAddList::~TfrmWipItemAddList()
{
    // An open dialog goes with the list without calling back into it.
    if (input_) {
        // Without this, deleting the dialog would run the destroyed handler, which enables the
        // grid and reads the list while the list itself is being torn down.
        disconnect(input_, nullptr, this, nullptr);
        delete input_.data();
    }
}

// Keeps to one entry dialog at a time. If one is open it is raised and returned, whatever
// requestId was passed. Returns null when the dialog could not be built.
TfrmWipItemAddInput* TfrmWipItemAddList::openInput(int requestId)
{
    if (input_) {
        input_->raise();
        return input_;
    }
    TfrmWipItemAddInput* dialog = nullptr;
    // The dialog's constructor reads the request from the database, so it is built under
    // guarded(). After a failure nothing has been changed yet and the grid stays usable.
    if (!guarded([&] { dialog = new TfrmWipItemAddInput(dm(), requestId, this); }))
        return nullptr;
    // As a child of the list the dialog would be drawn inside it; the window flag makes it a
    // window of its own while the list remains its parent.
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    input_ = dialog;
    // The list waits while its request is being entered.
    grid()->setEnabled(false);
    // Hangs on the destruction of the dialog, which WA_DeleteOnClose brings about on closing.
    // Saved, submitted or cancelled, the grid is released and the list read again by the same
    // path.
    connect(dialog, &QObject::destroyed, this, [this] {
        grid()->setEnabled(true);
        readAgain();
    });
    dialog->show();
    return dialog;
}

TfrmWipItemAddInput* TfrmWipItemAddList::InputDialog() const
{
    return input_;
}

bool TfrmWipItemAddList::holdsClose(QString* why)
{
    return heldByWindow(input_, why);
}

// An open dialog is dealt with first: its reason is shown and it is brought to the front. The base
// class is asked once no dialog holds the list.
bool TfrmWipItemAddList::mayClose()
{
    if (QString why; holdsClose(&why)) {
        op().showMessage(why);
        input_->raise();
        return false;
    }
    return TfrmWipItemAddBase::mayClose();
}

// Id 0 opens an empty request. The edit right is checked here as well as in the button rule, so a
// direct call without it gives null.
TfrmWipItemAddInput* TfrmWipItemAddList::btnChgeClick()
{
    return rights().canEdit ? openInput(0) : nullptr;
}

// Without a current row MSG02 is said and no dialog opens; passing 0 on would open a new request
// instead.
TfrmWipItemAddInput* TfrmWipItemAddList::btnEditClick()
{
    if (!rights().canEdit)
        return nullptr;
    if (currentRequest() == 0) {
        say(ExtraMaterial::ListSection, "MSG02");
        return nullptr;
    }
    return openInput(currentRequest());
}

// Submits the selected draft without opening it. The result distinguishes two failures: a database
// error ends here, while a plain false from Submit() gives MSG05.
bool TfrmWipItemAddList::btnSendClick()
{
    if (!rights().canEdit)
        return false;
    const int id = currentRequest();
    if (id == 0) {
        say(ExtraMaterial::ListSection, "MSG03");
        return false;
    }
    bool sent = false;
    if (!guarded([&] { sent = em().Submit(id); }))
        return false;
    if (!sent)
        say(ExtraMaterial::ListSection, "MSG05");
    // Read again after a refusal too, since a refused request may have changed since the list was
    // last read.
    readAgain();
    return sent;
}

// Follows the same course as btnSendClick(), with MSG04 when no row is selected.
bool TfrmWipItemAddList::btnFinishClick()
{
    if (!rights().canEdit)
        return false;
    const int id = currentRequest();
    if (id == 0) {
        say(ExtraMaterial::ListSection, "MSG04");
        return false;
    }
    bool deleted = false;
    if (!guarded([&] { deleted = em().Delete(id); }))
        return false;
    if (!deleted)
        say(ExtraMaterial::ListSection, "MSG05");
    readAgain();
    return deleted;
}

// --- Audit steps ---------------------------------------------------------------------------

TfrmWipItemAddAd1::TfrmWipItemAddAd1(TdmUpdata& dm, QWidget* parent)
    : TfrmWipItemAddAd1(dm, "frmWipItemAddAd1", QStringLiteral("补料申请审核"), QStringLiteral("2"),
                        {QStringLiteral("WIPITMADAD1")}, QStringLiteral("提交审批"), parent)
{
}

// Shared by the three audit windows, which differ in name, state, counts to refresh and caption of
// the send button. What sending does is settled at the click, by the step() of the window
// concerned.
TfrmWipItemAddAd1::TfrmWipItemAddAd1(TdmUpdata& dm, const char* objectName, const QString& title, const QString& state,
                                     QStringList recountOnClose, const QString& sendCaption, QWidget* parent)
    : TfrmWipItemAddBase(dm, objectName, title, state, std::move(recountOnClose), parent)
{
    build(sendCaption);
}

void TfrmWipItemAddAd1::build(const QString& sendCaption)
{
    ui::ListButtonRule edit;
    // With needsRow set, the rule covers the case of an empty list, so the handlers below return
    // without a message when there is no row.
    edit.needsEdit = true;
    edit.needsRow = true;
    btnSend = addButton(QStringLiteral("btnSend"), sendCaption, [this] { btnSendClick(); }, edit);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("返回修改"), [this] { BitBtn1Click(); }, edit);
    addExit();
}

// Audit1() reports success by a result that is not empty, where Audit2() gives a plain bool. A
// step says its own refusal, so btnSendClick() adds no message.
bool TfrmWipItemAddAd1::step(int id)
{
    const bool moved = !em().Audit1(id).isEmpty();
    if (!moved)
        say(ExtraMaterial::ApproveSection, "MSG02");
    return moved;
}

// Carries out the part common to the audit windows: check right and row, run step(), read again.
// If step() fails with an error, the method returns before reading again.
bool TfrmWipItemAddAd1::btnSendClick()
{
    const int id = currentRequest();
    if (!rights().canEdit || id == 0)
        return false;
    bool moved = false;
    if (!guarded([&] { moved = step(id); }))
        return false;
    readAgain();
    return moved;
}

// Returning for changes does not go through step(), so it works alike in the three audit windows.
bool TfrmWipItemAddAd1::BitBtn1Click()
{
    const int id = currentRequest();
    if (!rights().canEdit || id == 0)
        return false;
    bool back = false;
    if (!guarded([&] { back = em().ReturnForChanges(id); }))
        return false;
    if (!back)
        say(ExtraMaterial::ApproveSection, "MSG02");
    readAgain();
    return back;
}

// Lists state "3" and, on closing, refreshes the count of the first audit along with its own.
TfrmWipItemAddAudit2::TfrmWipItemAddAudit2(TdmUpdata& dm, QWidget* parent)
    : TfrmWipItemAddAd1(dm, "frmWipItemAddAudit2", QStringLiteral("补料申请审核2"), QStringLiteral("3"),
                        {QStringLiteral("WIPITMADAD1"), QStringLiteral("WIPITMADAD2")}, QStringLiteral("提交审批"), parent)
{
}

bool TfrmWipItemAddAudit2::step(int id)
{
    const bool moved = em().Audit2(id);
    if (!moved)
        say(ExtraMaterial::ApproveSection, "MSG02");
    return moved;
}

TfrmWipItemAddAudit3::TfrmWipItemAddAudit3(TdmUpdata& dm, QWidget* parent)
    : TfrmWipItemAddAd1(dm, "frmWipItemAddAudit3", QStringLiteral("补料申请批准"), QStringLiteral("4"),
                        {QStringLiteral("WIPITMADAD1"), QStringLiteral("WIPITMADAD3")}, QStringLiteral("批准"), parent)
{
}

// Approve() has more than one way to refuse, and NoOrder gets a message of its own. NotWaiting
// leaves the switch and shares MSG02 with the refusals of the earlier audit steps.
bool TfrmWipItemAddAudit3::step(int id)
{
    switch (em().Approve(id)) {
    case ExtraMaterial::Approval::Approved:
        return true;
    case ExtraMaterial::Approval::NoOrder:
        say(ExtraMaterial::ApproveSection, "MSG01");
        return false;
    case ExtraMaterial::Approval::NotWaiting:
        break;
    }
    say(ExtraMaterial::ApproveSection, "MSG02");
    return false;
}

} // namespace tarn::production
