/*
 * Adds three supply lists to the order list of TOrderLineMonitor, and refills them whenever
 * another order line becomes current. Each list has its own edits object in requests_, used both
 * for single typed edits and for the batch update. Arrays of three run in parallel throughout,
 * with 0 for purchase, 1 for subcontract and 2 for work orders. shownLine_ remembers whose supply
 * is on screen, so that the same line is not read twice; the batch update clears it to force a new
 * read.
 */
#include "planning/monitor/TfrmPlanCtrl.h"
#include "planning/monitor/FollowUpCodes.h"
#include "planning/monitor/FollowUpColours.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/TdmUpdata.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace tarn::planning {

namespace {

using ui::GridColumn;

// Put together in three parts: what identifies the supply, the planner's request, and the answer
// to it. Lists 0 and 1 share their fields and differ only in the reply codes; list 2 uses work
// order fields. Expects 0 to 2.
QList<GridColumn> SupplyColumns(int list)
{
    QList<GridColumn> columns;
    if (list < 2)
        columns << GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"))
                << GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称"))
                << GridColumn::choice(QStringLiteral("STATUS_CODE"), QStringLiteral("订单状态"), SupplyStatusCodes())
                << GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))
                << GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"))
                << GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量"))
                << GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量"));
    else
        columns << GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("工单号"))
                << GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("物料编码"))
                << GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称"))
                << GridColumn::choice(QStringLiteral("CUR_State"), QStringLiteral("工单状态"), WorkOrderStateCodes())
                << GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量"))
                << GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("完成数量"));
    // This part is common to the three lists, which is why the constructor can open PlanMoniType
    // and PlanMoniComment for editing in one loop and btnLotChgeClick() can write the same two
    // fields whichever list is chosen.
    columns << GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("要求到货"))
            << GridColumn::choice(QStringLiteral("PlanMoniType"), QStringLiteral("要求"), UrgencyCodes(), true)
            << GridColumn::text(QStringLiteral("PlanMoniComment"), QStringLiteral("计划说明"), true)
            << GridColumn::dateTime(QStringLiteral("PlanAskTime"), QStringLiteral("要求时间"));
    // The replies are shown but not editable here. Their type field, PoMoniType or MesMoniType, is
    // also what supplyColour() looks at.
    if (list < 2)
        columns << GridColumn::choice(QStringLiteral("PoMoniType"), QStringLiteral("回复"),
                                      list == 0 ? PurchaseReplyCodes() : SubcontractReplyCodes())
                << GridColumn::text(QStringLiteral("PoMoniComment"), QStringLiteral("回复说明"))
                << GridColumn::dateTime(QStringLiteral("PoReplyTime"), QStringLiteral("回复时间"));
    else
        columns << GridColumn::choice(QStringLiteral("MesMoniType"), QStringLiteral("回复"), WorkOrderStateCodes())
                << GridColumn::text(QStringLiteral("MesMoniComment"), QStringLiteral("回复说明"))
                << GridColumn::dateTime(QStringLiteral("MesReplyTime"), QStringLiteral("回复时间"));
    return columns;
}

// These arrays are indexed like supply_ and choices_, so their order must stay the same. The
// captions hold Chinese text and are read with fromUtf8; the object names are ASCII and are read
// with fromLatin1.
const char* const SupplyNames[3] = {"gridPo", "gridSc", "gridWip"};
const char* const SupplyCaptions[3] = {"采购订单情况", "外协处理信息", "车间加工情况"};
const char* const ChoiceCaptions[3] = {"采购", "外协", "车间"};
const char* const ChoiceNames[3] = {"rbPo", "rbSc", "rbWip"};

} // namespace

TfrmPlanCtrl::TfrmPlanCtrl(TdmUpdata& dm, QWidget* parent)
    : TOrderLineMonitor(dm, FollowUpEdits::PlanReply(), MenuCode, true, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("计划超期监控"));
    for (int l = 0; l < 3; ++l) {
        supply_[l] = new ui::EditableGrid(context(), QString::fromLatin1(SupplyNames[l]), this);
        supply_[l]->setColumns(SupplyColumns(l));
        supply_[l]->setEdits(&requests_[l]);
        supply_[l]->setEditable(QStringLiteral("PlanMoniType"));
        supply_[l]->setEditable(QStringLiteral("PlanMoniComment"));
        supply_[l]->grid()->setToolTip(QStringLiteral("过期为红色，过期有回复则为蓝色"));
        // The index is captured by value, because the callback runs long after the loop variable
        // is gone.
        supply_[l]->setCellColors([this, l](int row, const QString&) { return supplyColour(l, row); });
        // No work is needed in the page callback, since showSupply() fills all three lists
        // together.
        addPage(supply_[l], QString::fromUtf8(SupplyCaptions[l]), [](int) {});
    }

    // "批量更新": the list, the request and its text.
    auto* batchRow = new QWidget(this);
    auto* batchLayout = new QHBoxLayout(batchRow);
    batchLayout->setContentsMargins(0, 0, 0, 0);
    // The group allows one choice at a time. None is checked at the start, so btnLotChgeClick()
    // finds no list until the user picks one.
    auto* group = new QButtonGroup(batchRow);
    for (int l = 0; l < 3; ++l) {
        choices_[l] = new QRadioButton(QString::fromUtf8(ChoiceCaptions[l]), batchRow);
        choices_[l]->setObjectName(QString::fromLatin1(ChoiceNames[l]));
        group->addButton(choices_[l]);
        batchLayout->addWidget(choices_[l]);
    }
    request_ = new QComboBox(batchRow);
    request_->setObjectName(QStringLiteral("cbbSelect"));
    // The blank entry carries an empty code, which stands for no request chosen. The other entries
    // show the second part of a pair and keep the first as the code to write.
    request_->addItem(QString(), QString());
    for (const auto& c : UrgencyCodes())
        request_->addItem(c.second, c.first);
    batchLayout->addWidget(request_);
    text_ = new QLineEdit(batchRow);
    text_->setObjectName(QStringLiteral("edtText"));
    text_->setMaxLength(100);
    batchLayout->addWidget(text_, 1);
    addInput(QStringLiteral("批量更新"), batchRow);
    batch_ = addButton(QStringLiteral("btnLotChge"), QStringLiteral("批量更新"), [this] { btnLotChgeClick(); },
                       {.needsEdit = true});
    addButton(QStringLiteral("btnExit"), QStringLiteral("返回"), [this] { close(); });

    // Connected before the first search, so that a row made current by it already fills the supply
    // lists.
    connect(this, &ui::ListForm::currentRowChanged, this, &TfrmPlanCtrl::showSupply);
    if (context().conn)
        BitBtn1Click();
}

// Decides the colour of a whole row from its due date, today and the reply. Lists 0 and 1 keep the
// reply in PoMoniType, list 2 in MesMoniType.
QColor TfrmPlanCtrl::supplyColour(int list, int row) const
{
    const QString reply = supply_[list]->value(row, list < 2 ? QStringLiteral("PoMoniType") : QStringLiteral("MesMoniType")).toString();
    return LateSupplyColour(db::ToDateTime(supply_[list]->value(row, QStringLiteral("POR_RECEIVE_DATE"))), dm_.Today(), reply);
}

void TfrmPlanCtrl::showSupply(int sourceRow)
{
    // A negative row means that no order line is current, and gives an invalid value that empties
    // the lists further down.
    const QVariant line = sourceRow >= 0 ? valueOfRow(sourceRow, QStringLiteral("ID")) : QVariant();
    if (line == shownLine_ && line.isValid())
        return;
    // The requests of the line shown before are written first; a failure keeps them held.
    for (auto* grid : supply_)
        grid->save();
    shownLine_ = line;
    if (!context().conn)
        return;
    if (!line.isValid()) {
        for (auto* grid : supply_)
            grid->clear();
        return;
    }
    // All three queries take the ID of the order line as their one value.
    supply_[0]->setQuery(PurchaseLinesOfOrderLine(), {line}, QStringLiteral("ID"), QStringLiteral("POR_RECEIVE_DATE"));
    supply_[1]->setQuery(SubcontractLinesOfOrderLine(), {line}, QStringLiteral("ID"), QStringLiteral("POR_RECEIVE_DATE"));
    supply_[2]->setQuery(WorkOrdersOfOrderLine(), {line}, QStringLiteral("ID"), QStringLiteral("Periods_Time"));
}

// Unlike a chain that stops at the first failure, this tries every list: save() stands before all
// in the expression, so it runs even when all is already false. One failure still makes the result
// false.
bool TfrmPlanCtrl::savePending()
{
    bool all = saveEdits();
    for (auto* grid : supply_)
        all = grid->save() && all;
    return all;
}

bool TfrmPlanCtrl::btnLotChgeClick()
{
    // Stays -1 when no button is checked, which is passed on below as a missing choice.
    int list = -1;
    for (int l = 0; l < 3; ++l)
        if (choices_[l]->isChecked())
            list = l;
    const QString code = request_->currentData().toString();
    const QString text = text_->text().trimmed();
    // The refusal is itself the name of the message to show; an empty one means the choices are
    // complete.
    const QString refusal = BatchRequestRefusal(list >= 0, code, text);
    if (!refusal.isEmpty()) {
        op().showMessage(msg("frmPlanCtrl", refusal.toLatin1().constData()));
        return false;
    }
    if (!rights().canEdit || !context().conn)
        return false;
    // Using list as an index relies on the check above having refused a missing choice, as -1 lies
    // outside the array.
    ui::EditableGrid& grid = *supply_[list];
    try {
        db::Transaction tx(*context().conn);
        const QVariantList keys = grid.keys();
        // Edits typed into the list go with the request, in the same transaction.
        for (const ui::HeldListValue& h : grid.rows()->heldValues())
            requests_[list].writeValue(*context().conn, h.key, h.field, h.value);
        // Written after the held edits so that the batch request wins: a row with a typed request
        // A and a batch request B ends with B. In the other order A would overwrite it.
        requests_[list].writeToRows(*context().conn, keys, QStringLiteral("PlanMoniType"), code,
                                    QStringLiteral("PlanMoniComment"), text);
        tx.commit();
    } catch (const db::DbError& e) {
        // The held edits have not been dropped at this point, so the user keeps what was typed and
        // can try again.
        op().showError(msg("frmPlanCtrl", "MSG04") + e.message());
        return false;
    }
    // The held values are now in the database. Left in place, they would be written a second time
    // by the save() calls in showSupply().
    grid.dropHeld();
    // Clearing shownLine_ first is what makes showSupply() read again; with the same line still
    // remembered it would return at once and the grid would keep the old values. If no line was
    // shown, -1 clears the lists.
    const QVariant line = shownLine_;
    shownLine_ = QVariant();
    showSupply(line.isValid() ? rowOfKey(line) : -1);
    return true;
}

} // namespace tarn::planning
