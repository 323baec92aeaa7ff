/*
 * Lists open sales order lines and keeps typing, searching and closing in step. search() gathers
 * the inputs, and both the statement text and its bound values are built from it, so they agree as
 * long as the inputs stand still. A query first writes the pending edits, then runs the statement,
 * then names the lines left out because their requested day could not be read. Closing makes the
 * same write first and recounts the work list afterwards. The derived form supplies the edits, the
 * menu code and the side, sales or planning, that it serves.
 */
#include "planning/monitor/TOrderLineMonitor.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "planning/monitor/FollowUpCodes.h"
#include "planning/monitor/FollowUpColours.h"
#include "planning/monitor/TfrmInvInOutDetail.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/DateEdit.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace tarn::planning {

namespace {

using ui::GridColumn;

// With planningForm false the pair SOMoniType and SOMoniComment is flagged editable, with true the
// pair PlanMoniType and PlanMoniComment; the other side's pair stays readable beside it. Positions
// matter as well: the constructor sorts by index 13, which is REQUESTED_DATE_CUR counted from 0,
// so adding or removing a column before it means changing that number too.
QList<GridColumn> MonitorLineColumns(bool planningForm)
{
    QList<GridColumn> columns{
        GridColumn::choice(QStringLiteral("ORDER_TYPE"), QStringLiteral("订单类型"), OrderTypeCodes()),
        GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
        GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
        GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单号")),
        GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
        GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
        GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
        GridColumn::number(QStringLiteral("NoSendQty"), QStringLiteral("未发货数量")),
        GridColumn::number(QStringLiteral("MoneyLine"), QStringLiteral("未发货金额")),
        GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("客户要求日期")),
        GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("承诺日期")),
        GridColumn::date(QStringLiteral("PLAN_DATE"), QStringLiteral("预计完工")),
        GridColumn::choice(QStringLiteral("SOMoniType"), QStringLiteral("催交级别"), UrgencyCodes(), !planningForm),
        GridColumn::text(QStringLiteral("SOMoniComment"), QStringLiteral("销售说明"), !planningForm),
        GridColumn::dateTime(QStringLiteral("SoAskTime"), QStringLiteral("催交时间")),
        GridColumn::choice(QStringLiteral("PlanMoniType"), QStringLiteral("计划回复"), PlanReplyCodes(), planningForm),
        GridColumn::text(QStringLiteral("PlanMoniComment"), QStringLiteral("计划说明"), planningForm),
        GridColumn::dateTime(QStringLiteral("PlanReplyTime"), QStringLiteral("回复时间"))};
    return columns;
}

} // namespace

// The first two fields of the edits become the request and comment fields the colours work with,
// so their order in FollowUpEdits counts; value() gives an empty name for one that is absent. They
// are read from edits_ because the argument has been moved from by then, which works because
// edits_ is declared before them.
TOrderLineMonitor::TOrderLineMonitor(TdmUpdata& dm, FollowUpEdits edits, const char* menuCode, bool planningForm,
                                     QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), edits_(std::move(edits)), menuCode_(QString::fromLatin1(menuCode)),
      requestField_(edits_.fields().value(0)), commentField_(edits_.fields().value(1))
{
    // Its close writes what was typed without asking.
    setCloseSaves(true);
    // The day comes from dm_.Today(), the source the colours compare with too, so the default
    // cut-off and the colouring share one clock.
    const QDate today = dm_.Today().date();
    onlyOrders_ = new QCheckBox(QStringLiteral("只显示销售订单（选）"), this);
    onlyOrders_->setObjectName(QStringLiteral("ckbOnlyOrd"));
    onlyOrders_->setChecked(true);
    filterBar()->addInput(QString(), onlyOrders_);
    customers_ = new QComboBox(this);
    customers_->setObjectName(QStringLiteral("cbbVen"));
    customers_->setMinimumContentsLength(16);
    // The blank first entry stands for all customers. Without a connection it stays the sole
    // entry.
    customers_->addItem(QString());
    if (context().conn)
        guarded([&] { customers_->addItems(SalesCustomers(*context().conn)); });
    filterBar()->addInput(QStringLiteral("客户"), customers_);
    classes_ = new QComboBox(this);
    classes_->setObjectName(QStringLiteral("dbccbbCstType"));
    classes_->addItem(QString(), QString());
    // The text is shown and the code is kept as the item's data, which is what search() reads
    // back.
    for (const auto& c : CustomerClassCodes(planningForm))
        classes_->addItem(c.second, c.first);
    filterBar()->addInput(QStringLiteral("客户类别"), classes_);
    customerPo_ = new QLineEdit(this);
    customerPo_->setObjectName(QStringLiteral("edtCstPoNo"));
    customerPo_->setMaxLength(30);
    filterBar()->addInput(QStringLiteral("客户订单号"), customerPo_);
    // The list looks five days ahead: opened on 10 May it proposes 15 May, and a line due during
    // the 15th is still included, since the search runs to the end of that day.
    cutoff_ = ui::NewDateEdit(today.addDays(5), this);
    cutoff_->setObjectName(QStringLiteral("DateTimePicker2"));
    filterBar()->addInput(QStringLiteral("截止日期"), cutoff_);

    setColumns(MonitorLineColumns(planningForm));
    // The list gets the address of the member, so edits_ has to stay in place while the form uses
    // it.
    setEdits(&edits_);
    // Without the edit right nothing is editable.
    if (context().conn && rights().canEdit)
        for (const QString& field : edits_.fields())
            setEditable(field, ui::ListWrite::OnSave);
    // The hours are read once here and copied into the lambda, so painting a cell does not look
    // the parameters up again.
    const DueHours hours = DueHours::Of(dm_.GlobalParams());
    setCellColors([this, hours](int row, const QString& field) {
        return OrderLineColour(field, db::ToDateTime(valueOfRow(row, QStringLiteral("REQUESTED_DATE_CUR"))), dm_.Today(),
                               requestField_, commentField_, valueOfRow(row, requestField_).toString(), hours);
    });
    // Drops the connections this form already has to the signal. Otherwise a handler connected
    // earlier would run beside BitBtn1Click, which has to save before it searches.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { BitBtn1Click(); });
    // A double click shows the stock-outs of the line's order.
    connect(this, &ui::ListForm::rowOpened, this, [this](const QVariant& key) {
        // The key is turned back into a row so that the order and item can be read from it. A key
        // that is no longer listed gives a negative row and opens nothing, as does a refusal by
        // ShowFormWithRights.
        const int row = rowOfKey(key);
        if (row < 0 || !ShowFormWithRights(dm_, context(), QString::fromLatin1(TfrmInvInOutDetail::ClassName), QStringLiteral("出入库明细")))
            return;
        // Kind 1 selects the sales stock-out page. HEADER_ID finds the order's documents and
        // INV_ITEM_ID marks the item's lines there; neither is a column of the grid, so the list
        // statement has to go on selecting both.
        if (auto* view = qobject_cast<TfrmInvInOutDetail*>(dm_.Shell().FormInstance(QString::fromLatin1(TfrmInvInOutDetail::ClassName))))
            view->ShowSourceDocs(1, valueOfRow(row, QStringLiteral("HEADER_ID")), valueOfRow(row, QStringLiteral("INV_ITEM_ID")));
    });
    // Just the text is set here; the values come from queryValues(), which reads the inputs anew.
    // ID is the key column.
    setListQuery(search().statement(dm_.Data_01().dialect()).select, {}, QStringLiteral("ID"));
    // In the order of the customer's date.
    if (listRows())
        listRows()->sort(13, Qt::AscendingOrder);
}

QString TOrderLineMonitor::msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Passes the customer on as the whole "code__name" choice, which SalesLineSearch accepts, but the
// class as its code.
SalesLineSearch TOrderLineMonitor::search() const
{
    SalesLineSearch s;
    s.onlyOrders = onlyOrders_->isChecked();
    s.customer = customers_->currentText();
    s.customerClass = classes_->currentData().toString();
    s.customerPo = customerPo_->text();
    s.cutoff = cutoff_->date();
    return s;
}

// Ignores the conditions passed in, because the form's filter is bound through search() instead.
QString TOrderLineMonitor::queryText(const ui::BoundConditions&) const
{
    return search().statement(dm_.Data_01().dialect()).select;
}

// Must be built from the same search() as queryText(): the set inputs decide which '?' the text
// holds, and the values follow in that order.
QVariantList TOrderLineMonitor::queryValues(const ui::BoundConditions&) const
{
    return search().statement(dm_.Data_01().dialect()).values;
}

// Gives the colour of a cell by the rule the grid uses, but reads the hours afresh on each call.
QColor TOrderLineMonitor::cellColour(int sourceRow, const QString& field) const
{
    return OrderLineColour(field, db::ToDateTime(valueOfRow(sourceRow, QStringLiteral("REQUESTED_DATE_CUR"))), dm_.Today(),
                           requestField_, commentField_, valueOfRow(sourceRow, requestField_).toString(),
                           DueHours::Of(dm_.GlobalParams()));
}

// The query and the close both come through here, so a derived form with further edits can
// override this one method to have them written at both moments.
bool TOrderLineMonitor::savePending()
{
    return saveEdits();
}

// Saving comes before the query because the reload would replace the rows holding the typed
// values. False means that the save or the search did not succeed.
bool TOrderLineMonitor::BitBtn1Click()
{
    if (!savePending())
        return false;
    if (!runQuery())
        return false;
    // A line whose requested day is a text that names none is due on no day: said, not listed.
    QStringList unread;
    // If the read fails, unread stays empty and no message follows; the list already loaded is
    // kept and the result is still true.
    guarded([&] { unread = search().unreadDays(dm_.Data_01()); });
    if (!unread.isEmpty())
        op().showMessage(msg("dmUpdata", "MSG_UndatedNotListed").arg(unread.join(QStringLiteral("，"))));
    return true;
}

void TOrderLineMonitor::closeEvent(QCloseEvent* event)
{
    // Pending edits are written without asking; a failed write keeps the form open with them.
    if (!savePending()) {
        event->ignore();
        return;
    }
    // The recount follows the save so that it counts what was just written. Its outcome is not
    // checked, so it does not decide whether the form closes.
    if (context().conn)
        guarded([&] { dm_.RecountWorkNum(menuCode_); });
    ui::ListForm::closeEvent(event);
}

} // namespace tarn::planning
