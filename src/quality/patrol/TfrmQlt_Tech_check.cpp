/*
 * Provides the patrol check: a main form that leads from items through work orders, routing lines
 * and check records to readings, and a dialog that fills in one record. The form has
 * FirstArticleService create the record and opens the dialog on its id; the dialog edits it
 * through TPatrolRecord, which recomputes the averages before it saves. A submitted or cancelled
 * record is reported through the dialog's changed callback, and the form then reads its records
 * level again. The table description and the sent-time row serve the work-order first-article form
 * as well.
 */
#include "quality/patrol/TfrmQlt_Tech_check.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

// The stored code, then the text shown for it. The records level and the dialog share the list, so
// a code added here appears in both.
const QList<QPair<QString, QString>> PatrolResults{{QStringLiteral("OK"), QStringLiteral("合格")},
                                                   {QStringLiteral("NG"), QStringLiteral("不合格")},
                                                   {QStringLiteral("DV"), QStringLiteral("让步放行")}};

// The order matters beyond the display: the header click handler uses the clicked section as an
// index into this list, so section 2 means SPECIFICATION.
QList<GridColumn> PatrolItemColumns()
{
    return {GridColumn::text(QStringLiteral("code"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("name"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("CheckTech_NEED"), QStringLiteral("需巡检"))};
}

// The CUR_STATE field name is also what recordsColumnChanged looks for when it decides on the
// tooltip.
QList<GridColumn> PatrolRecordColumns()
{
    return {GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::text(QStringLiteral("CHECK_TYPE"), QStringLiteral("类型")),
            GridColumn::text(QStringLiteral("doc_Code_WIP_TECH_OPOR_MAIN"), QStringLiteral("派工单")),
            GridColumn::text(QStringLiteral("OPERATOR"), QStringLiteral("操作工")),
            GridColumn::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果"), PatrolResults),
            GridColumn::text(QStringLiteral("CHECK_MAN"), QStringLiteral("检验员")),
            GridColumn::dateTime(QStringLiteral("TIME_CHECK_END"), QStringLiteral("检验时间")),
            GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

// Red text for a row whose flag column is 'Y'.
ui::PagedQueryModel::CellColor RedWhenFlagged(ui::PagedQueryModel* model, const QString& flag)
{
    // The column argument is ignored, so the flag colours the whole row; an invalid QColor leaves
    // a cell at its usual colour. The model is captured as a plain pointer, which holds as long as
    // the function is set on that same model, as both callers do.
    return [model, flag](int row, int) {
        return model->value(row, flag).toString().trimmed() == QLatin1String("Y") ? QColor(Qt::red) : QColor();
    };
}

} // namespace

// Set read-only for both forms that use it, so the time shows when the check was asked for and
// cannot be typed over.
InspectorRow SentTimeRow()
{
    InspectorRow row = InspectorRow::dateTime(QStringLiteral("TIME_SendTOCheck"), QStringLiteral("送检时间"));
    row.readOnly = true;
    return row;
}

// Builds one layout for two places: the dialog passes true for editable, the readings level of the
// main form passes false. The nominal values and the average never get the flag, since the dialog
// copies the former from the characteristic and TPatrolRecord::save works out the latter.
QList<GridColumn> PatrolReadingColumns(TdmUpdata& dm, bool editable)
{
    const TGlobalParams& p = dm.GlobalParams();
    QList<GridColumn> c;
    if (p.GetSys613010On())
        c << GridColumn::text(QStringLiteral("PdtNo"), QStringLiteral("产品序号"), editable);
    c << GridColumn::text(QStringLiteral("Check_special_code"), QStringLiteral("检测项编码"), editable)
      << GridColumn::text(QStringLiteral("Check_special_NAME"), QStringLiteral("检测项"))
      << GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值"))
      << GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("下偏差"))
      << GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("上偏差"))
      << GridColumn::number(QStringLiteral("ACT_VALUE"), QStringLiteral("实测1"), editable);
    const QStringList& readings = FirstArticleService::ReadingFields();
    // ACT_VALUE is the first reading and is present whatever the setting. A setting of 3 adds
    // readings.at(1) and readings.at(2) as the second and third; 0 or 1 adds none, and above 8 no
    // more than seven are added. ReadingFields must hold at least eight names.
    for (int k = 2; k <= 8; ++k)
        if (p.GetSys613010Value() >= k)
            c << GridColumn::number(readings.at(k - 1), QStringLiteral("实测%1").arg(k), editable);
    c << GridColumn::number(QStringLiteral("AverageVALUE"), QStringLiteral("平均值"))
      << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), editable);
    return c;
}

// --- The record -------------------------------------------------------------------------------

ui::DocumentTables CheckRecordTables()
{
    // Names only the tables, keys and state column. Which rows are listed and which states can be
    // edited is left to the callers, and the two document classes answer that differently.
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("Qlt_Check_First");
    t.headerKey = QStringLiteral("id");
    t.linesTable = QStringLiteral("Qlt_Check_First_D");
    t.linesKey = QStringLiteral("ID");
    t.linesHeaderKey = QStringLiteral("Main_id");
    t.linesOrder = QStringLiteral("ID");
    t.stateColumn = QStringLiteral("CUR_STATE");
    return t;
}

namespace {

ui::DocumentTables PatrolTables(int recordId)
{
    ui::DocumentTables t = CheckRecordTables();
    t.editableStates = {QString()};
    // Bound to the key of one record, so the document list of the dialog holds that record or
    // nothing.
    t.listWhere = QStringLiteral("id = ?");
    t.listValues = {recordId};
    return t;
}

} // namespace

// The id serves the filter and is also kept in recordId_, because submitting and cancelling pass
// it to the service. dm is held by reference, here and in the key generator, and must outlive the
// record.
TPatrolRecord::TPatrolRecord(TdmUpdata& dm, int recordId)
    : ui::TableDocument(dm.Data_01(), PatrolTables(recordId),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), recordId_(recordId)
{
}

// Adds who and when after the base has prepared the line. No reading is given a starting value
// here, unlike in the work-order lines.
void TPatrolRecord::initLine(int row)
{
    ui::TableDocument::initLine(row);
    lines().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    lines().setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
}

// Brings the average of each line up to date before anything is written, so a saved line carries
// the mean of the readings saved with it.
void TPatrolRecord::save()
{
    const QStringList& fields = FirstArticleService::ReadingFields();
    for (int row = 0; row < lines().rowCount(); ++row) {
        QVariantList readings;
        for (const QString& f : fields)
            readings << lines().value(row, f);
        // AverageValue may return nothing, and the line then keeps the average it has. The
        // comparison avoids a needless write: a line holding 10.2 with a mean of 10.2 is left
        // alone, and with a mean of 10.4 it is set.
        if (const std::optional<double> mean = FirstArticleService::AverageValue(readings);
            mean && lines().value(row, QStringLiteral("AverageVALUE")).toDouble() != *mean)
            lines().setValue(row, QStringLiteral("AverageVALUE"), *mean);
    }
    // Has to come last, or the averages set above would miss this save.
    ui::TableDocument::save();
}

// --- The dialog -------------------------------------------------------------------------------

TfrmQlt_Tech_check_d::TfrmQlt_Tech_check_d(TdmUpdata& dm, ui::FormContext ctx, int recordId, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data_, parent), dm_(dm), data_(dm, recordId)
{
    setObjectName(QStringLiteral("frmQlt_Tech_check_d"));
    setWindowTitle(QStringLiteral("过程巡检记录"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QStringList inspectors;
    // Both reads stand in one guarded call, so if the first throws, the second does not run and
    // characteristics_ stays empty.
    guarded([&] {
        inspectors = FirstArticleService(dm).Inspectors();
        characteristics_ = FirstArticleService(dm).Characteristics(recordId);
    });
    // The pick list and the lookups below are attached by field name, so their rows have to exist
    // before them.
    setHeaderRows({InspectorRow::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码"), true),
                   InspectorRow::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称"), true),
                   InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
                   InspectorRow::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号"), true),
                   InspectorRow::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码"), true),
                   InspectorRow::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称"), true),
                   InspectorRow::text(QStringLiteral("doc_Code_WIP_TECH_OPOR_MAIN"), QStringLiteral("派工单")),
                   InspectorRow::text(QStringLiteral("OPERATOR"), QStringLiteral("操作工")),
                   InspectorRow::editableDateTime(QStringLiteral("TIME_CHECK_END"), QStringLiteral("检验时间")),
                   InspectorRow::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果"), PatrolResults),
                   InspectorRow::pick(QStringLiteral("CHECK_MAN"), QStringLiteral("检验员")),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                   SentTimeRow()});
    inspector()->setPickList(QStringLiteral("CHECK_MAN"), inspectors);
    db::Connection& conn = dm.Data_01();
    if (ui::LookupCombo* ticket = inspector()->setLookup(
            QStringLiteral("doc_Code_WIP_TECH_OPOR_MAIN"),
            std::make_shared<ui::LookupSource>(conn, FirstArticleService::TicketsSelect(), QVariantList{recordId}, QStringLiteral("ID"),
                                               QStringLiteral("doc_Code"), QStringLiteral("OperatorManName"))))
        ticket->setObjectName(QStringLiteral("lkpWkDoc"));
    // The record id is bound twice, so OperatorsSelect must carry two placeholders, where
    // TicketsSelect takes one. The count of values has to follow the statement.
    if (ui::LookupCombo* worker = inspector()->setLookup(
            QStringLiteral("OPERATOR"), std::make_shared<ui::LookupSource>(conn, FirstArticleService::OperatorsSelect(),
                                                                           QVariantList{recordId, recordId})))
        worker->setObjectName(QStringLiteral("lkpOp"));
    // Stores the key of the chosen ticket beside its code. Without this the header would show the
    // new ticket code while ID_WIP_TECH_OPOR_MAIN still pointed at the former ticket. The row
    // count is tested because row 0 exists only once a record is loaded.
    connect(inspector(), &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow& row) {
        if (field == QLatin1String("doc_Code_WIP_TECH_OPOR_MAIN") && data_.header().rowCount() > 0)
            data_.header().setValue(0, QStringLiteral("ID_WIP_TECH_OPOR_MAIN"), row.key);
    });

    // Takes the shared layout and then swaps the plain code column for a choice, so the column
    // keeps its place whether or not the serial number column precedes it.
    QList<GridColumn> columns = PatrolReadingColumns(dm, true);
    QList<QPair<QString, QString>> choices;
    for (const QVariantMap& c : std::as_const(characteristics_)) {
        const QString code = c.value(QStringLiteral("special_code")).toString().trimmed();
        choices.append({code, code + QLatin1Char(' ') + c.value(QStringLiteral("special_name")).toString().trimmed()});
    }
    // The loop variable is a reference, so the assignment changes the list itself. The new column
    // is built in full from c.field before it replaces c.
    for (GridColumn& c : columns)
        if (c.field == QLatin1String("Check_special_code"))
            c = GridColumn::choice(c.field, QStringLiteral("检测项"), choices, true);
    setLineColumns(columns);
    linesGrid()->setObjectName(QStringLiteral("dbgrdReadings"));
    connect(linesModel(), &QAbstractItemModel::dataChanged, this, &TfrmQlt_Tech_check_d::characteristicChosen);

    // The dialog enters editing by itself through keepEditing and has its own submit and cancel,
    // so the base's buttons for these are hidden. Export stays and gets a new text.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::Print, ui::DocumentAction::Cancel, ui::DocumentAction::Edit})
        if (QToolButton* b = button(base))
            b->hide();
    if (QToolButton* out = button(ui::DocumentAction::Export))
        out->setText(QStringLiteral("输出当前检验单"));
    ui::DocumentActionRule send;
    send.text = QStringLiteral("提交");
    send.mode = ui::ActionMode::Shown;
    send.run = [this] { btnSendClick(); };
    // The returned ids are kept because button() finds the added buttons by them.
    send_ = addAction(send);
    button(send_)->setObjectName(QStringLiteral("btnSend"));
    ui::DocumentActionRule cancel;
    cancel.text = QStringLiteral("取消");
    cancel.mode = ui::ActionMode::Shown;
    cancel.run = [this] { btnCancelClick(); };
    cancel_ = addAction(cancel);
    button(cancel_)->setObjectName(QStringLiteral("btnCancel"));
    ui::SetDropsTyping(button(cancel_));
    // What was entered is kept when the dialog is closed without submitting.
    setCloseAction(CloseAction::Save);
    connect(this, &ui::DocumentForm::documentShown, this, [this] { keepEditing(); });
    // Comes after the documentShown connection, so the record goes into editing as soon as it
    // first appears.
    showFirst();
    resize(900, 600);
}

// Looks in the dialog's own section. The main form has a function of the same name for another
// section, so a key means different things in the two: MSG04 asks about missing readings here and
// reports a missing routing line there.
QString TfrmQlt_Tech_check_d::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(FirstArticleService::PatrolDialogSection), QString::fromLatin1(key));
}

// Refuses actions that make or remove a document but lets lines be added and removed, since the
// dialog works on one existing record. Everything else follows the base's rules.
bool TfrmQlt_Tech_check_d::actionAllowed(ui::DocumentAction action) const
{
    if (ui::MakesOrRemoves(action) && action != ui::DocumentAction::AddLine && action != ui::DocumentAction::RemoveLine)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Counts the record as unfinished until it is submitted or cancelled, even when nothing was typed,
// because ended_ is set only by those two.
bool TfrmQlt_Tech_check_d::hasUnsavedWork()
{
    return !ended_ && hasDocument();
}

QString TfrmQlt_Tech_check_d::keptOnClose()
{
    return hasUnsavedWork() ? msg("MSG06") : QString();
}

// Runs whenever the document is shown, so editing resumes if it is shown again after a save.
// Testing isEditing first keeps a showing caused by editDocument itself from starting the edit
// anew.
void TfrmQlt_Tech_check_d::keepEditing()
{
    if (!isEditing() && hasDocument() && data_.isEditable() && rights().canEdit)
        editDocument();
}

// Fills the nominal values of each line in the changed range once its code is picked. Changes that
// do not span the code column are ignored, and a code without a match leaves the line as it is.
void TfrmQlt_Tech_check_d::characteristicChosen(const QModelIndex& from, const QModelIndex& to)
{
    if (filling_)
        return;
    const int column = linesModel()->columnOf(QStringLiteral("Check_special_code"));
    if (column < from.column() || column > to.column())
        return;
    // Set during the copying because the writes and refreshRow can raise dataChanged again, which
    // would lead back here.
    filling_ = true;
    for (int row = from.row(); row <= to.row(); ++row) {
        const QString code = data_.lines().value(row, QStringLiteral("Check_special_code")).toString().trimmed();
        for (const QVariantMap& c : std::as_const(characteristics_))
            if (c.value(QStringLiteral("special_code")).toString().trimmed() == code) {
                // A fresh map for each match, so only the fields that CopyCharacteristic puts in
                // are written and the other columns of the line stay untouched.
                QVariantMap reading;
                FirstArticleService::CopyCharacteristic(c, reading);
                for (auto it = reading.cbegin(); it != reading.cend(); ++it)
                    data_.lines().setValue(row, it.key(), it.value());
            }
        linesModel()->refreshRow(row);
    }
    filling_ = false;
}

bool TfrmQlt_Tech_check_d::btnSendClick()
{
    // A value typed and refused (said) stops the submission.
    if (!ui::EndHeldTyping(inspector(), &op()))
        return false;
    if (!hasDocument())
        return false;
    // Tested ahead of the save, so a missing result leaves the record as last stored and the
    // dialog open.
    const QString result = data_.header().value(0, QStringLiteral("CHECK_RESULT")).toString().trimmed();
    if (result.isEmpty()) {
        op().showMessage(msg("MSG01"));
        return false;
    }
    // SubmitPatrol gets only the record id and the result, so the rest of the header and the
    // readings must be stored before it is called.
    if (isEditing() && !saveDocument())
        return false;
    // A record without readings can be submitted, but only after a yes. The test stands after the
    // save, so a no still keeps what was entered.
    if (data_.lines().rowCount() == 0 && !op().confirm(msg("MSG04")))
        return false;
    FirstArticleService::Result done = FirstArticleService::Result::NoRecord;
    if (!guarded([&] { done = FirstArticleService(dm_).SubmitPatrol(data_.recordId(), result); }))
        return false;
    if (done != FirstArticleService::Result::Done) {
        // The service can report a missing result too, and then the same message as above is used;
        // any other outcome gives MSG05. The dialog stays open in both cases.
        op().showMessage(msg(done == FirstArticleService::Result::NoResult ? "MSG01" : "MSG05"));
        return false;
    }
    // Set before the callback and the close, so hasUnsavedWork is already false and keptOnClose
    // has nothing to say.
    ended_ = true;
    if (changed)
        changed();
    // The constructor chose to save on closing. The record is stored and submitted by now, so that
    // has to be switched off or closing could write to it again.
    setCloseAction(CloseAction::Drop);
    // After the action has finished with the form.
    QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

// Both answers close the dialog. A yes gives the record up through the service, while a no leaves
// ended_ false and the close action at Save.
bool TfrmQlt_Tech_check_d::btnCancelClick()
{
    if (op().confirm(msg("MSG03"))) {
        // The open edit is dropped before the service is called, so no entered values are left
        // waiting for a record that is being given up.
        if (isEditing())
            cancelEdit();
        guarded([&] { FirstArticleService(dm_).CancelPatrol(data_.recordId()); });
        ended_ = true;
        if (changed)
            changed();
        // Without this the close below would still follow the Save action set in the constructor.
        setCloseAction(CloseAction::Drop);
    }
    // A no keeps the check: the dialog closes as its window's close does, keeping what was
    // entered.
    QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

void TfrmQlt_Tech_check_d::btnExportClick()
{
    exportLines();
}

// --- The form ---------------------------------------------------------------------------------

TfrmQlt_Tech_check::TfrmQlt_Tech_check(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmQlt_Tech_check"));
    setWindowTitle(QStringLiteral("过程巡检"));
    filterBar()->hide();
    resize(1100, 760);
    // Label and search field come from the same lookup from the start, so the text beside the
    // input names the column that a query will use.
    lblSearch = new QLabel(FirstArticleService(dm).SearchColumnOf(searchField_).label, this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMaxLength(50);
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { btnQueryClick(); });

    grid()->setObjectName(QStringLiteral("dbgrdItems"));
    // A click on a heading picks the search column here, so the grid must not also sort by it.
    grid()->setSortingEnabled(false);
    setColumns(PatrolItemColumns());
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<GridColumn> columns = PatrolItemColumns();
        // Guards the index, because at() must not be called outside the list.
        if (section >= 0 && section < columns.size())
            titleClicked(columns.at(section).field);
    });
    // First of the chained levels: item, work order, routing line, check records, readings. Each
    // level is queried with values from the current row of the one above it.
    setDetail({GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
               GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态")),
               GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量")),
               GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("完成数量")),
               GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开工")),
               GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完工"))},
              FirstArticleService::OrdersOfItemSelect(), QStringLiteral("id"));
    // The list itself is keyed by wipId, so the item column that feeds the work orders has to be
    // named separately.
    setDetailParameter(QStringLiteral("id"));
    // The item's work orders by their code.
    detailRows()->setListOrder(QStringLiteral("WIP_CODE"));
    detailGrid()->setObjectName(QStringLiteral("dbgrdWip"));
    setSubDetail({GridColumn::number(QStringLiteral("TECH_SN_NUM"), QStringLiteral("工序号"), false, true),
                  GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                  GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                  GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备")),
                  GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                  GridColumn::number(QStringLiteral("QTY_ACTUAL"), QStringLiteral("完成数量")),
                  GridColumn::text(QStringLiteral("StepCheckFirst"), QStringLiteral("需首检"))},
                 FirstArticleService::RoutingLinesSelect(), QStringLiteral("ID"), {QStringLiteral("id")});
    subDetailGrid()->setObjectName(QStringLiteral("dbgrdWipLine"));
    // The line's records beside the lines; the readings of a record under both.
    addDetailLevel(QStringLiteral("dbgrdRecords"), PatrolRecordColumns(), FirstArticleService::RecordsSelect(), QStringLiteral("id"),
                   {QStringLiteral("MAIN_ID"), QStringLiteral("TechCODE")}, true);
    // Added second, which makes it level 1 and leaves the records at level 0. recordsColumnChanged
    // and readRecordsAgain address the records by that number, so a level put in before them would
    // break both.
    addDetailLevel(QStringLiteral("dbgrdReadings"), PatrolReadingColumns(dm, false), FirstArticleService::ReadingsSelect(),
                   QStringLiteral("ID"), {QStringLiteral("id")});
    if (ui::PagedQueryModel* items = listRows()) {
        items->setCellColor(RedWhenFlagged(items, QStringLiteral("CheckTech_NEED")));
        // The items stand by their code.
        if (const int code = items->columnOf(QStringLiteral("code")); code >= 0)
            items->sort(code);
    }
    subDetailModel()->setCellColor(RedWhenFlagged(subDetailModel(), QStringLiteral("StepCheckFirst")));
    // In Qt a view gets a new selection model when its model is set, so this connection must
    // follow the creation of the records level.
    connect(recordsGrid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { recordsColumnChanged(); });

    btnQuery = addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    // The rule asks for edit rights and a current item; btnNewClick tests both again and adds the
    // checks for the order and the line.
    btnNew = addButton(QStringLiteral("btnNew"), QStringLiteral("新建"), [this] { btnNewClick(); },
                       {.needsEdit = true, .needsRow = true});
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印检验单"), [this] { btnPrintClick(); });
    btnExport = addButton(QStringLiteral("btnExport"), QStringLiteral("输出"), [this] { btnExportClick(); });
    // The form prints the sheet and exports the readings: the list's own buttons are not its.
    printButton()->hide();
    exportButton()->hide();
    // A query that matches nothing, so the grid opens with its columns but without items until
    // something is searched for. It gives the columns the names the grid uses, including wipId as
    // the key.
    setListQuery(QStringLiteral("SELECT 0 AS wipId, b.code, b.name, b.SPECIFICATION, b.MAP_NO, b.CheckTech_NEED, b.id "
                                "FROM inv_items b WHERE 1 = 0"),
                 {}, QStringLiteral("wipId"));
    runQuery();
}

QString TfrmQlt_Tech_check::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(FirstArticleService::PatrolSection), QString::fromLatin1(key));
}

// Shows the hint on the state codes only while the current cell is in the CUR_STATE column and
// clears it otherwise, also when there is no current cell.
void TfrmQlt_Tech_check::recordsColumnChanged()
{
    const QModelIndex current = recordsGrid()->currentIndex();
    const int column = current.isValid() ? current.column() : -1;
    // The test for a column comes first, so fieldOf is never asked about -1.
    const bool state = column >= 0 && detailLevelRows(0)->fieldOf(column) == QLatin1String("CUR_STATE");
    recordsGrid()->setToolTip(state ? dm_.GetMsg(QStringLiteral("frmWipFstNew"), QStringLiteral("MSG08")) : QString());
}

// Takes the field from the lookup's answer, not from the click, so the stored field and the label
// always belong together even if the lookup answers with another column.
void TfrmQlt_Tech_check::titleClicked(const QString& field)
{
    const FirstArticleService::SearchColumn s = FirstArticleService(dm_).SearchColumnOf(field);
    searchField_ = s.field;
    lblSearch->setText(s.label);
}

// An empty input runs no query: the message is completed with the label of the search column and
// the present list stays.
void TfrmQlt_Tech_check::btnQueryClick()
{
    const QString text = edtSearch->text().trimmed();
    if (text.isEmpty()) {
        op().showMessage(msg("MSG03") + lblSearch->text());
        return;
    }
    // The statement and its values come as a pair and must be passed on together, since the values
    // fill the placeholders of that statement. The key name wipId has to match a column it
    // returns.
    const auto [sql, values] = FirstArticleService::ItemSearch(searchField_, text);
    setListQuery(sql, values, QStringLiteral("wipId"));
    runQuery();
}

// Needs a current item, work order and routing line, in that order. Without an item or the edit
// right it returns null silently; the other two gaps are each reported. The returned dialog
// belongs to itself and is deleted on closing, so callers must not keep the pointer beyond that.
TfrmQlt_Tech_check_d* TfrmQlt_Tech_check::btnNewClick()
{
    if (currentRow() < 0 || !rights().canEdit)
        return nullptr;
    if (detailCurrentRow() < 0) {
        op().showMessage(msg("MSG02"));
        return nullptr;
    }
    // The row in the model, not its place in the view. The two can differ once the view is sorted,
    // and value() below reads the model.
    const int line = subDetailGrid()->currentSourceRow();
    if (line < 0) {
        op().showMessage(msg("MSG04"));
        return nullptr;
    }
    const int lineId = subDetailModel()->value(line, QStringLiteral("ID")).toInt();
    int id = 0;
    // An id of 0 means that no record was made although the call did not fail, so no dialog is
    // opened for it.
    if (!guarded([&] { id = FirstArticleService(dm_).NewPatrol(lineId); }) || id == 0)
        return nullptr;
    // The new record among the line's records.
    readRecordsAgain();
    auto* dialog = new TfrmQlt_Tech_check_d(dm_, context(), id, this);
    // The dialog has this form as its parent, and in Qt the window flag is what makes such a child
    // a window of its own instead of a part of the form.
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The pointer turns null when the form is destroyed, so a callback that comes later does
    // nothing instead of reaching a dead object.
    QPointer<TfrmQlt_Tech_check> self(this);
    dialog->changed = [self] {
        if (self)
            self->readRecordsAgain();
    };
    // Returns at once without waiting for the dialog, so the form stays usable and further dialogs
    // can be opened beside it.
    dialog->show();
    return dialog;
}

// Called after a record is created and again when a dialog ends one. It uses the routing line that
// is current at that moment, which need not be the line the dialog was opened from.
void TfrmQlt_Tech_check::readRecordsAgain()
{
    const int line = subDetail_line();
    if (line < 0)
        return;
    // The records level read again for the same line (the readings follow it).
    guarded([&] {
        // The two values must stand in the order of the placeholders in RecordsSelect and match
        // the parent columns given for this level in the constructor, MAIN_ID and then TechCODE.
        detailLevelRows(0)->setQuery(FirstArticleService::RecordsSelect(),
                                     {subDetailModel()->value(line, QStringLiteral("MAIN_ID")),
                                      subDetailModel()->value(line, QStringLiteral("TechCODE"))},
                                     QStringLiteral("id"));
    });
}

// Prints the sheet for the current routing line, so no check record is needed. Returns false when
// no line is chosen or the data cannot be loaded, and true once the report has been handed to the
// shell.
bool TfrmQlt_Tech_check::btnPrintClick()
{
    const int line = subDetail_line();
    if (line < 0) {
        op().showMessage(msg("MSG05"));
        return false;
    }
    db::DataSet sheet;
    if (!guarded([&] {
            const auto [sql, values] = FirstArticleService::BlankSheet(subDetailModel()->value(line, QStringLiteral("ID")).toInt());
            sheet.load(dm_.Data_01(), sql, values);
        }))
        return false;
    dm_.Shell().ShowReport(sheet, QString::fromLatin1(SheetTemplate), ShellServices::BandReport);
    return true;
}

// Gives -1 both when the grid does not exist and when no line is current, so callers need a single
// test.
int TfrmQlt_Tech_check::subDetail_line() const
{
    return subDetailGrid() ? subDetailGrid()->currentSourceRow() : -1;
}

// Exports the readings level, which follows the current record, and not the item list.
void TfrmQlt_Tech_check::btnExportClick()
{
    dm_.Shell().ShowExportDialog(*readingsGrid(), windowTitle());
}

void TfrmQlt_Tech_check::closeEvent(QCloseEvent* event)
{
    // The base closes the dialogs first: one that stays open keeps the form open.
    ui::ListForm::closeEvent(event);
    // If the base refused the close the form lives on, so the closing work must not run yet.
    if (!event->isAccepted())
        return;
    // Every dialog went with the base's close (one still open keeps the form open).
    guarded([this] {
        // The cleanup goes before the recount, so the menu's number is taken from the records as
        // the cleanup leaves them.
        FirstArticleService(dm_).CleanUpPatrols();
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    });
}

// Registers a factory, not a form: each opening runs the lambda and gets a new instance with the
// parent it is given.
void RegisterPatrolForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmQlt_Tech_check::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQlt_Tech_check::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQlt_Tech_check(dm, parent); }));
}

} // namespace tarn::quality
