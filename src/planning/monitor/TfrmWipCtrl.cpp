/*
 * Follows work orders down a chain of five lists: work order, operation, ticket, completion record
 * and barcode. The first three are the list, detail and sub-detail of ui::ListForm, while the last
 * two are separate grids that showRecords() and showBarcodes() fill from the current row above
 * them. Only the reply on the work orders can be edited, and it is written before a new search and
 * on closing. The searched_ flag keeps the list empty until the user asks for a search, although
 * the query is already set up in the constructor.
 */
#include "planning/monitor/TfrmWipCtrl.h"
#include "planning/monitor/FollowUpCodes.h"
#include "planning/monitor/FollowUpColours.h"
#include "platform/db/Query.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/DateEdit.h"
#include <QCloseEvent>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace tarn::planning {

namespace {

using ui::GridColumn;

// The order matters: the constructor sorts by column 7, counted from 0, which is Periods_Time
// here. A column added before it would shift the sort to another field. MesMoniType and
// MesMoniComment are the two marked for editing, and the constructor opens exactly the marked
// ones.
QList<GridColumn> WorkOrderColumns()
{
    return {GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("工单号")),
            GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::choice(QStringLiteral("CUR_State"), QStringLiteral("工单状态"), WorkOrderStateCodes()),
            GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量")),
            GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("完成数量")),
            GridColumn::dateTime(QStringLiteral("Periods_Time"), QStringLiteral("计划下单")),
            GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("要求完工")),
            GridColumn::choice(QStringLiteral("PlanMoniType"), QStringLiteral("计划要求"), UrgencyCodes()),
            GridColumn::text(QStringLiteral("PlanMoniComment"), QStringLiteral("计划说明")),
            GridColumn::dateTime(QStringLiteral("PlanAskTime"), QStringLiteral("要求时间")),
            GridColumn::choice(QStringLiteral("MesMoniType"), QStringLiteral("类别"), WorkOrderStateCodes(), true),
            GridColumn::text(QStringLiteral("MesMoniComment"), QStringLiteral("车间说明"), true),
            GridColumn::dateTime(QStringLiteral("MesReplyTime"), QStringLiteral("回复时间"))};
}

// DATE_PLAN_END appears in both the operations and the tickets, and the colour callbacks in the
// constructor read it by that name.
QList<GridColumn> OperationColumns()
{
    return {GridColumn::number(QStringLiteral("SN_NUM_TechInPdt"), QStringLiteral("工序号"), false, true),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完工")),
            GridColumn::number(QStringLiteral("QTY_HAVE_SCHDULED"), QStringLiteral("已派工数")),
            GridColumn::number(QStringLiteral("QTY_SEND_CHECK"), QStringLiteral("送检数")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数"))};
}

// The ticket's ID is not a column here, yet showRecords() needs it, so the ticket query has to
// return it.
QList<GridColumn> TicketColumns()
{
    return {GridColumn::text(QStringLiteral("EquipCode"), QStringLiteral("设备编码")),
            GridColumn::text(QStringLiteral("EquipName"), QStringLiteral("设备名称")),
            GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数")),
            GridColumn::number(QStringLiteral("QTY_ACTUAL_Schedule"), QStringLiteral("派工数")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完工"))};
}

// These rows belong to one ticket. As with the tickets, the ID that leads on to the barcodes comes
// from the query and is not shown.
QList<GridColumn> RecordColumns()
{
    return {GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作员")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数")),
            GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("工时")),
            GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("自检不良")),
            GridColumn::number(QStringLiteral("BarCodeNum"), QStringLiteral("条码数")),
            GridColumn::text(QStringLiteral("DutyManName"), QStringLiteral("接收人")),
            GridColumn::dateTime(QStringLiteral("ActStart_time"), QStringLiteral("实际开始")),
            GridColumn::dateTime(QStringLiteral("ActEnd_time"), QStringLiteral("实际结束")),
            GridColumn::number(QStringLiteral("NeedStopHours"), QStringLiteral("停机小时")),
            GridColumn::number(QStringLiteral("ClassNum"), QStringLiteral("班次"), false, true)};
}

} // namespace

TfrmWipCtrl::TfrmWipCtrl(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("生产任务超期监控"));
    // Its close writes what was typed without asking.
    setCloseSaves(true);
    itemCode_ = new QLineEdit(this);
    itemCode_->setObjectName(QStringLiteral("edtItemcode"));
    itemCode_->setMaxLength(30);
    filterBar()->addInput(QStringLiteral("物料编码"), itemCode_);
    // The search starts with a cutoff 20 days ahead: opened on 10 June, it is set to 30 June.
    cutoff_ = ui::NewDateEdit(dm_.Today().date().addDays(20), this);
    cutoff_->setObjectName(QStringLiteral("DateTimePicker2"));
    filterBar()->addInput(QStringLiteral("截止日期"), cutoff_);

    const QList<GridColumn> columns = WorkOrderColumns();
    setColumns(columns);
    setEdits(&edits_);
    // Without the edit right nothing is editable.
    if (context().conn && rights().canEdit)
        for (const GridColumn& c : columns)
            if (c.editable)
                setEditable(c.field, ui::ListWrite::OnSave);
    grid()->setToolTip(QStringLiteral("过期为红色，过期有回复则为蓝色"));
    // The colour depends on the row alone, so the field is ignored and the whole row is painted
    // alike.
    setCellColors([this](int row, const QString&) { return cellColour(row); });

    setDetail(OperationColumns(), OperationsOfWorkOrder(), QStringLiteral("ID"));
    // Operations and tickets use the same rule, their own planned end against today, without
    // regard to any reply.
    setDetailCellColors([this](int row, const QString&) {
        return LateOperationColour(db::ToDateTime(detailModel()->value(row, QStringLiteral("DATE_PLAN_END"))), dm_.Today());
    });
    setSubDetail(TicketColumns(), TicketsOfOperation(), QStringLiteral("ID"), {QStringLiteral("ID")});
    // The sub-detail model can be null, so it is checked here and at each later use.
    if (subDetailModel())
        subDetailModel()->setCellColor([this](int row, int) {
            return LateOperationColour(db::ToDateTime(subDetailModel()->value(row, QStringLiteral("DATE_PLAN_END"))), dm_.Today());
        });

    records_ = new ui::EditableGrid(context(), QStringLiteral("gridRecords"), this);
    records_->setColumns(RecordColumns());
    barcodes_ = new ui::EditableGrid(context(), QStringLiteral("gridBarcodes"), this);
    barcodes_->setColumns({GridColumn::text(QStringLiteral("barCODE"), QStringLiteral("条码")),
                           GridColumn::dateTime(QStringLiteral("CREATED_DATE"), QStringLiteral("扫描时间"))});
    // Each page fills itself from the selection of the list above it, so the row number handed to
    // the callback is not needed.
    addPage(records_, QStringLiteral("完工记录"), [this](int) { showRecords(); });
    addPage(barcodes_, QStringLiteral("完工明细"), [this](int) { showBarcodes(); });
    // Moving to another ticket loads its completion records, and through them the barcodes.
    if (subDetailGrid())
        connect(subDetailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showRecords(); });
    // A reload of the tickets has to be watched separately: when a model is reset, Qt's selection
    // model clears its current row without emitting currentRowChanged, and the records of the
    // previous ticket would stay on screen.
    if (subDetailModel())
        connect(subDetailModel(), &QAbstractItemModel::modelReset, this, [this] { showRecords(); });
    connect(records_, &ui::EditableGrid::currentRowChanged, this, [this] { showBarcodes(); });

    // Removes the handler already connected for this signal, so that a search goes only through
    // BitBtn1Click(), which saves first and sets searched_. It must come before the new
    // connection, which it would otherwise remove too.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { BitBtn1Click(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    // Only the text is given here; the values come from queryValues(). Calling runQuery() at the
    // end of this constructor reaches the overrides of this class, as its base is complete by
    // then.
    setListQuery(search().statement().select, {}, QStringLiteral("ID"));
    // In the order of the planned order times.
    if (listRows())
        listRows()->sort(7, Qt::AscendingOrder);
    // Nothing is searched until "查询".
    runQuery();
}

// Reads the filter controls afresh at each call; nothing is kept from the search before.
WorkOrderSearch TfrmWipCtrl::search() const
{
    WorkOrderSearch s;
    s.itemCode = itemCode_->text();
    s.cutoff = cutoff_->date();
    return s;
}

// Before the first search the real query is wrapped in a condition that is never true, which gives
// the right columns and no rows. The inner text stays whole, with its placeholders, so the values
// from queryValues() fit in both cases.
QString TfrmWipCtrl::queryText(const ui::BoundConditions&) const
{
    const FollowUpStatement s = search().statement();
    return searched_ ? s.select : QStringLiteral("SELECT * FROM (%1) q WHERE 1 = 0").arg(s.select);
}

// Must come from the same search() as the text, since the values are matched to the placeholders
// in that statement.
QVariantList TfrmWipCtrl::queryValues(const ui::BoundConditions&) const
{
    return search().statement().values;
}

// Combines the required finish date, today and the workshop's reply, so a late order with a reply
// can look different from one without.
QColor TfrmWipCtrl::cellColour(int sourceRow) const
{
    return LateSupplyColour(db::ToDateTime(valueOfRow(sourceRow, QStringLiteral("POR_RECEIVE_DATE"))), dm_.Today(),
                            valueOfRow(sourceRow, QStringLiteral("MesMoniType")).toString());
}

// Edits are saved first, as the new rows replace those they were typed into. If the save fails,
// neither the flag nor the list changes.
bool TfrmWipCtrl::BitBtn1Click()
{
    if (!saveEdits())
        return false;
    // Never set back in the code here, so every later run of the query reads real rows.
    searched_ = true;
    return runQuery();
}

// Loads the records of the current ticket, then always the barcodes, so the two lists never show
// different tickets.
void TfrmWipCtrl::showRecords()
{
    if (!context().conn)
        return;
    ui::PagedQueryModel* tickets = subDetailModel();
    const QModelIndex current = subDetailGrid() ? subDetailGrid()->currentIndex() : QModelIndex();
    // The grid may be sorted, so its row is translated to a row of the model: the third row on
    // screen may be row 5 of the model. With no current row the first ticket is taken, and with no
    // tickets the result is -1.
    const int row = current.isValid() ? subDetailGrid()->sourceRow(current.row()) : (tickets && tickets->rowCount() > 0 ? 0 : -1);
    if (!tickets || row < 0) {
        // Asking for ticket -1 empties the list while keeping its columns and key.
        records_->setQuery(RecordsOfTicket(), {QVariant(-1)}, QStringLiteral("ID"));
        showBarcodes();
        return;
    }
    records_->setQuery(RecordsOfTicket(), {tickets->value(row, QStringLiteral("ID"))}, QStringLiteral("ID"));
    showBarcodes();
}

void TfrmWipCtrl::showBarcodes()
{
    if (!context().conn)
        return;
    const int row = records_->currentRow();
    // Without a current record the ID -1 is used, in the same way as in showRecords(), to show an
    // empty list.
    barcodes_->setQuery(BarcodesOfRecord(), {row >= 0 ? records_->value(row, QStringLiteral("ID")) : QVariant(-1)},
                        QStringLiteral("ID"), QStringLiteral("CREATED_DATE"));
}

void TfrmWipCtrl::closeEvent(QCloseEvent* event)
{
    // A failed save cancels the close, so the window stays open with the typed replies still in
    // it.
    if (!saveEdits()) {
        event->ignore();
        return;
    }
    // The recount comes after the save, so that it takes the replies just written into account.
    if (context().conn)
        guarded([&] { dm_.RecountWorkNum(QStringLiteral("WIPCTRL")); });
    // The base handler runs last and only for a close that goes ahead.
    ui::ListForm::closeEvent(event);
}

} // namespace tarn::planning
