/*
 * Runs the forms for answering extra material lines, and a search form over the same lines. The
 * three reply forms share one constructor and one set of slots and differ by kind, object name,
 * title and first caption. Their upper list has one row per item line, while the lower grid loads
 * the whole request of that row, so the two selections are kept in step by line id. boxLine_ and
 * boxStored_ remember which line the reply box belongs to and what was read for it; each change of
 * line passes through followLine, which compares against them before refilling the box. The search
 * form keeps no such state and rebuilds its query from its inputs on each change.
 */
#include "production/extra/TfrmWipADPO.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/Teardown.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace tarn::production {

namespace {

// The query form inserts its own columns by position into this list, so the first four entries
// must stay in place or those positions must move with them.
QList<ui::GridColumn> ReplyHeaderColumns()
{
    return {ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
            ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
            ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            ui::GridColumn::number(QStringLiteral("WIP_PLAN_POR"), QStringLiteral("数量")),
            ui::GridColumn::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核人")),
            ui::GridColumn::text(QStringLiteral("APPROVE2NAME"), QStringLiteral("审核人2")),
            ui::GridColumn::text(QStringLiteral("APPROVE3NAME"), QStringLiteral("批准人")),
            ui::GridColumn::dateTime(QStringLiteral("APPROVE3DATE"), QStringLiteral("批准日期")),
            ui::GridColumn::text(QStringLiteral("Need_byName"), QStringLiteral("申请人")),
            ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
            ui::GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("代申请人"))};
}

} // namespace

// Passes the purchasing kind to the shared constructor; list condition, radio button and counter
// all follow from it.
TfrmWipADPO::TfrmWipADPO(TdmUpdata& dm, QWidget* parent)
    : TfrmWipADPO(dm, "frmWipADPO", QStringLiteral("补料处理(采购)"), ExtraMaterial::ReplyKind::Purchase,
                  QStringLiteral("未处理补料(PO)"), parent)
{
}

// Builds the grids, the box and the connections first and loads the list last, so the first rows
// already reach showListedLine and fill the box.
TfrmWipADPO::TfrmWipADPO(TdmUpdata& dm, const char* objectName, const QString& title, ExtraMaterial::ReplyKind kind,
                         const QString& firstCaption, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), kind_(kind)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    resize(1000, 640);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns(ReplyHeaderColumns());
    setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("补料项目编码")),
               ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("补料项目名称")),
               ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("需要增加数量")),
               ui::GridColumn::text(QStringLiteral("OpReply"), QStringLiteral("处理情况回复")),
               ui::GridColumn::text(QStringLiteral("ReplyName"), QStringLiteral("处理人"))},
              QStringLiteral("SELECT ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, QUANTITY, OpReply, ReplyName FROM "
                             "WIP_item_change_detail WHERE Main_id = ?"),
              QStringLiteral("ID"));
    // The list is keyed by LINE_ID, but Main_id needs the request, so the detail query takes its
    // parameter from the list's ID column instead of the key.
    setDetailParameter(QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("Grid2"));

    RadioButton1 = new QRadioButton(firstCaption, this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton3 = new QRadioButton(QStringLiteral("未处理补料(全部)"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton2 = new QRadioButton(QStringLiteral("全部补料申请"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->hide();
    // Checked before the signals are connected, so this does not start a query; the showKind call
    // at the end makes the first one.
    RadioButton1->setChecked(true);
    // toggled also fires for the button being switched off; reacting to on alone gives one query
    // per change.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showKind(kind_);
    });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showKind(ExtraMaterial::ReplyKind::All);
    });
    addInput(QString(), RadioButton1);
    addInput(QString(), RadioButton3);
    edtReply = new QLineEdit(this);
    edtReply->setObjectName(QStringLiteral("edtReply"));
    // SaveReply refuses text longer than the column, so the box stops the typing at the same
    // width.
    edtReply->setMaxLength(ExtraMaterial::ReplyWidth);
    addInput(QStringLiteral("处理情况回复"), edtReply);
    // The box holds the reply of the current item line of the current request: a move within
    // the lines, and the lines read again for another request, where the line of the list's
    // row becomes current.
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followLine(); });
    // A reset of the lower grid can leave the same row number holding another request's line,
    // without a current row change being signalled. The reset is therefore handled as well as the
    // move, and so is a move in the upper list between two lines of one request.
    connect(detailGrid()->proxy(), &QAbstractItemModel::modelReset, this, [this] { showListedLine(); });
    connect(this, &ui::ListForm::currentRowChanged, this, [this] { showListedLine(); });

    ui::ListButtonRule edit;
    edit.needsEdit = true;
    edit.needsRow = true;
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("保存回复并关闭"), [this] { BitBtn2Click(); }, edit);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
    showKind(kind_);
}

// Turns the lower grid's position into a line id. With three lines and no current row it gives the
// ID of row 0; with no lines it gives 0, which the callers treat as nothing to answer.
int TfrmWipADPO::replyLine() const
{
    // The first line when the operator has not chosen one.
    const int line = detailCurrentRow() >= 0 ? detailCurrentRow() : (detailRows()->rowCount() > 0 ? 0 : -1);
    return line < 0 ? 0 : detailModel()->value(line, QStringLiteral("ID")).toInt();
}

void TfrmWipADPO::showListedLine()
{
    // The list's key is a line id and is compared with the ID of each lower row. With list key 42
    // and lower rows 40, 41, 42, row 2 becomes current. When there is no list row, or its line is
    // not among those loaded, the lower position stays as it is.
    const int row = currentRow();
    const int listed = row < 0 ? 0 : keyOfRow(row).toInt();
    for (int r = 0; listed > 0 && r < detailModel()->rowCount(); ++r)
        if (detailModel()->value(r, QStringLiteral("ID")).toInt() == listed) {
            // Moving the row signals followLine through the selection model, so a row that is
            // already current is not set again.
            if (detailCurrentRow() != r)
                detailGrid()->setCurrentSourceRow(r);
            break;
        }
    // Needed even when no row was moved, since the row that is current may now stand for a
    // different line. If the move above already updated the box, this call returns at once.
    followLine();
}

void TfrmWipADPO::followLine()
{
    // Returning when the line is unchanged protects text being typed: repeated signals for the
    // same line would otherwise overwrite it with the stored reply.
    const int line = replyLine();
    if (line == boxLine_)
        return;
    // A reply typed for the line left is stored with it, never carried to the next one.
    const QString typed = edtReply->text().trimmed();
    // Stores text that is new, not blank and typed by someone with the edit right, and not during
    // teardown. With "" stored and "ordered" typed, leaving the line saves it; with "ordered"
    // stored and the box emptied, leaving the line saves nothing and the old reply stays. Clearing
    // a reply takes the button.
    if (boxLine_ > 0 && typed != boxStored_ && !typed.isEmpty() && rights().canEdit && !ui::InTeardown(this)) {
        const int typedFor = boxLine_;
        bool saved = false;
        guarded([&] { saved = ExtraMaterial(dm_).SaveReply(typedFor, typed); });
        if (!saved)
            context().op->showMessage(dm_.GetMsg(QString::fromLatin1(ExtraMaterial::ApproveSection), QStringLiteral("MSG02")));
    }
    boxLine_ = line;
    // Must choose the row exactly as replyLine does, otherwise the box would show one line's reply
    // under another line's id.
    const int row = detailCurrentRow() >= 0 ? detailCurrentRow() : (detailRows()->rowCount() > 0 ? 0 : -1);
    boxStored_ = row < 0 ? QString() : detailModel()->value(row, QStringLiteral("OpReply")).toString().trimmed();
    edtReply->setText(boxStored_);
}

// Leaves kind_ alone, so the first radio button and the recount on closing keep the form's own
// kind while all lines are listed.
void TfrmWipADPO::showKind(ExtraMaterial::ReplyKind kind)
{
    setListQuery(ExtraMaterial::ReplyListQuery(kind), {}, QStringLiteral("LINE_ID"));
    runQuery();
}

bool TfrmWipADPO::BitBtn2Click()
{
    // The line whose reply the box shows.
    followLine();
    // Taken before the list is read again, because that can move boxLine_ to another line.
    const int lineId = boxLine_;
    // Checked here as well as in the button rule, since the method is public and can be called
    // without the button.
    if (!rights().canEdit || lineId <= 0)
        return false;
    bool saved = false;
    // When the call itself fails, the method leaves before the list is read again, so the typed
    // text stays in the box. Unlike followLine, this path passes blank text on, which clears the
    // reply.
    if (!guarded([&] { saved = ExtraMaterial(dm_).SaveReply(lineId, edtReply->text()); }))
        return false;
    // On success the saved text becomes the stored one before the list is read again. An answered
    // line then leaves the list and followLine moves on; with the old boxStored_ it would take the
    // text for unsaved and store it a second time.
    if (!saved)
        context().op->showMessage(dm_.GetMsg(QString::fromLatin1(ExtraMaterial::ApproveSection), QStringLiteral("MSG02")));
    else
        boxStored_ = edtReply->text().trimmed();
    // Also done after a refusal, so a line that no longer waits for a reply disappears from the
    // list.
    readAgain();
    return saved;
}

// The base class decides first whether the form may close; a refused close skips the recount. The
// counter is that of the form's own kind, whichever list was shown last.
void TfrmWipADPO::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(ExtraMaterial::ReplyCounter(kind_))); });
}

// Same form with the production kind, which selects its lines and its counter.
TfrmWipADWIP::TfrmWipADWIP(TdmUpdata& dm, QWidget* parent)
    : TfrmWipADPO(dm, "frmWipADWIP", QStringLiteral("补料处理(生产)"), ExtraMaterial::ReplyKind::Production,
                  QStringLiteral("未处理补料(wip)"), parent)
{
}

// Same form with the subcontracting kind.
TfrmWipADSC::TfrmWipADSC(TdmUpdata& dm, QWidget* parent)
    : TfrmWipADPO(dm, "frmWipADSC", QStringLiteral("补料处理(外协)"), ExtraMaterial::ReplyKind::Subcontract,
                  QStringLiteral("未处理补料(SC)"), parent)
{
}

// --- Query ---------------------------------------------------------------------------------

TfrmWipAddQry::TfrmWipAddQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmWipAddQry"));
    setWindowTitle(QStringLiteral("补料查询"));
    resize(1000, 640);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    QList<ui::GridColumn> columns = ReplyHeaderColumns();
    // Each position counts the columns inserted before it. The seven line columns land at 4 to 10,
    // right after the quantity, and the first approver moves from 4 to 11.
    columns.insert(4, ui::GridColumn::text(QStringLiteral("subIcode"), QStringLiteral("子件编码")));
    columns.insert(5, ui::GridColumn::text(QStringLiteral("subIName"), QStringLiteral("子件名称")));
    columns.insert(6, ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")));
    columns.insert(7, ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("需补料数量")));
    columns.insert(8, ui::GridColumn::text(QStringLiteral("OpReply"), QStringLiteral("回复信息")));
    columns.insert(9, ui::GridColumn::text(QStringLiteral("ReplyName"), QStringLiteral("回复人")));
    columns.insert(10, ui::GridColumn::text(QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("物料类别")));
    setColumns(columns);

    const QDate today = dm_.TodayDateOnly();
    // The period starts ten days back and ends tomorrow: on 15 June it runs from 5 June to 16
    // June.
    dtpFrom = new QDateEdit(today.addDays(-10), this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setCalendarPopup(true);
    dtpTo = new QDateEdit(today.addDays(1), this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setCalendarPopup(true);
    addInput(QStringLiteral("从："), dtpFrom);
    addInput(QStringLiteral("至："), dtpTo);
    // Two groups let one button be checked in each. Without them, radio buttons under one parent
    // exclude each other, and checking rbAllOpen would uncheck rbAll.
    auto* first = new QButtonGroup(this);
    auto* second = new QButtonGroup(this);
    auto radio = [this](QButtonGroup* group, const char* name, const QString& caption) {
        auto* b = new QRadioButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        group->addButton(b);
        addInput(QString(), b);
        return b;
    };
    rbAll = radio(first, "rbAll", QStringLiteral("全部补料"));
    rbOpen = radio(first, "rbOpen", QStringLiteral("未处理补料"));
    rbPO = radio(second, "rbPO", QStringLiteral("未处理补料(PO)"));
    rbWIP = radio(second, "rbWIP", QStringLiteral("未处理补料(WIP)"));
    rbSC = radio(second, "rbSC", QStringLiteral("未处理补料(SC)"));
    rbAllOpen = radio(second, "rbAllOpen", QStringLiteral("全部未处理补料"));
    // The starting choice is set before any signal is connected, so the list is read once, by the
    // query call at the end.
    rbAll->setChecked(true);
    rbAllOpen->setChecked(true);
    for (QRadioButton* b : {rbPO, rbWIP, rbSC, rbAllOpen})
        b->setEnabled(false);
    // The kinds can be chosen only while unanswered lines are asked for, and each switch to them
    // starts again from all kinds. This slot is connected before the one that queries, so rbOpen's
    // own query already sees rbAllOpen checked.
    connect(rbOpen, &QRadioButton::toggled, this, [this](bool on) {
        for (QRadioButton* b : {rbPO, rbWIP, rbSC, rbAllOpen})
            b->setEnabled(on);
        if (on)
            rbAllOpen->setChecked(true);
    });
    for (QRadioButton* b : {rbAll, rbOpen, rbPO, rbWIP, rbSC, rbAllOpen})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                query();
        });
    connect(dtpFrom, &QDateEdit::dateChanged, this, [this] { query(); });
    connect(dtpTo, &QDateEdit::dateChanged, this, [this] { query(); });
    btnOut = addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { exportList(); });
    addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
    query();
}

// Reads all the inputs afresh, so it can be called from any signal once the constructor has
// created them.
void TfrmWipAddQry::query()
{
    using K = ExtraMaterial::ReplyKind;
    // Anything but the three named kinds falls through to All. With rbOpen and rbSC checked, the
    // query asks for unanswered subcontracting lines; with rbAll checked, a kind left over in the
    // disabled group is still passed, but QueryList narrows by it only for unanswered lines.
    const K kind = rbPO->isChecked() ? K::Purchase : rbWIP->isChecked() ? K::Production : rbSC->isChecked() ? K::Subcontract : K::All;
    const auto [sql, values] = ExtraMaterial::QueryList(dtpFrom->date(), dtpTo->date(), rbOpen->isChecked(), kind);
    setListQuery(sql, values, QStringLiteral("LINE_ID"));
    runQuery();
}

} // namespace tarn::production
