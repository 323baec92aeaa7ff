/*
 * Lists purchase or subcontract lines that are due and takes the supply side's replies on them.
 * One flag, subcontract_, chooses the vendors, the filter inputs, the columns, the edits, the kind
 * of stock documents and the menu code, while the flow stays the same for both. search() turns the
 * inputs into the statement and its values; a query saves the replies before it reloads, and a
 * close saves them before it recounts the work list. The two derived forms add a title and
 * buttons, then run the first search.
 */
#include "planning/monitor/TSupplyMonitor.h"
#include "planning/monitor/FollowUpCodes.h"
#include "planning/monitor/FollowUpColours.h"
#include "planning/monitor/TfrmInvInOutDetail.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/DateEdit.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace tarn::planning {

namespace {

using ui::GridColumn;

// Purchase lines have the order number and five vendor progress columns that subcontract lines
// lack. The order number shifts what follows it: counted from 0, POR_RECEIVE_DATE is column 10 for
// purchase and 9 for subcontract, the two numbers the constructor sorts by. The editable flags set
// here also decide what the constructor opens for editing, so a flagged field must be one the
// matching FollowUpEdits writes; writeValue throws for others.
QList<GridColumn> SupplyLineColumns(bool subcontract)
{
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                              GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                              GridColumn::choice(QStringLiteral("STATUS_CODE"), QStringLiteral("订单状态"), SupplyStatusCodes())};
    if (!subcontract)
        columns << GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单号"));
    columns << GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))
            << GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"))
            << GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"))
            << GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位"))
            << GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量"))
            << GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量"))
            << GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("要求到货"))
            << GridColumn::choice(QStringLiteral("CLOSED_FLAG"), QStringLiteral("停止收货"), ui::YesNoChoices())
            << GridColumn::choice(QStringLiteral("PlanMoniType"), QStringLiteral("计划要求"), UrgencyCodes())
            << GridColumn::text(QStringLiteral("PlanMoniComment"), QStringLiteral("计划说明"))
            << GridColumn::dateTime(QStringLiteral("PlanAskTime"), QStringLiteral("要求时间"))
            << GridColumn::choice(QStringLiteral("PoMoniType"), QStringLiteral("状态"),
                                  subcontract ? SubcontractReplyCodes() : PurchaseReplyCodes(), true)
            << GridColumn::text(QStringLiteral("PoMoniComment"), QStringLiteral("回复说明"), true)
            << GridColumn::dateTime(QStringLiteral("PoReplyTime"), QStringLiteral("回复时间"));
    if (!subcontract)
        columns << GridColumn::number(QStringLiteral("VenFnshPrcnt"), QStringLiteral("完成%"), true)
                << GridColumn::text(QStringLiteral("Ven_STATE"), QStringLiteral("供方进度"))
                << GridColumn::text(QStringLiteral("VenCOMMENT"), QStringLiteral("供方说明"))
                << GridColumn::text(QStringLiteral("CSTCOMMENT"), QStringLiteral("提醒供方"), true)
                << GridColumn::text(QStringLiteral("SEND_STATE"), QStringLiteral("信息状态"));
    return columns;
}

} // namespace

// Uses the flag to pick the edits before anything else is built, since the list is later given the
// address of edits_. Everything that differs between the two monitors is settled here, apart from
// the title and the buttons.
TSupplyMonitor::TSupplyMonitor(TdmUpdata& dm, bool subcontract, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), subcontract_(subcontract),
      edits_(subcontract ? FollowUpEdits::SubcontractReply() : FollowUpEdits::PurchaseReply())
{
    // Its close writes what was typed without asking.
    setCloseSaves(true);
    vendors_ = new QComboBox(this);
    vendors_->setObjectName(QStringLiteral("cbbVen"));
    vendors_->setMinimumContentsLength(16);
    // The blank entry means no vendor filter.
    vendors_->addItem(QString());
    if (context().conn)
        guarded([&] { vendors_->addItems(subcontract ? SubcontractVendors(*context().conn) : PurchaseVendors(*context().conn)); });
    filterBar()->addInput(QStringLiteral("供应商"), vendors_);
    // The subcontract monitor has no item code input, so itemCode_ stays null there and
    // itemCodeEdit() returns null; code using either has to check.
    if (!subcontract) {
        itemCode_ = new QLineEdit(this);
        itemCode_->setObjectName(QStringLiteral("edtItemcode"));
        itemCode_->setMaxLength(30);
        filterBar()->addInput(QStringLiteral("物料编码"), itemCode_);
    }
    // Three days ahead: opened on 10 May it proposes 13 May, with lines due during the 13th
    // included.
    cutoff_ = ui::NewDateEdit(dm_.Today().date().addDays(3), this);
    cutoff_->setObjectName(QStringLiteral("DateTimePicker2"));
    filterBar()->addInput(QStringLiteral("截止日期"), cutoff_);

    // Kept in a local because the editable flags are read again below, once the edit right is
    // known.
    const QList<GridColumn> columns = SupplyLineColumns(subcontract);
    setColumns(columns);
    setEdits(&edits_);
    // Without the edit right nothing is editable.
    if (context().conn && rights().canEdit)
        for (const GridColumn& c : columns)
            if (c.editable)
                setEditable(c.field, ui::ListWrite::OnSave);
    grid()->setToolTip(QStringLiteral("过期为红色，过期有回复则为蓝色"));
    // The field name is ignored, so a late line is coloured across its whole row.
    setCellColors([this](int row, const QString&) { return cellColour(row); });
    // Removes this form's earlier connections to the signal, so that a query request goes through
    // BitBtn1Click and its save alone.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { BitBtn1Click(); });
    connect(this, &ui::ListForm::rowOpened, this, [this](const QVariant& key) {
        const int row = rowOfKey(key);
        const QString cls = QString::fromLatin1(TfrmInvInOutDetail::ClassName);
        if (row < 0 || !ShowFormWithRights(dm_, context(), cls, QStringLiteral("出入库明细")))
            return;
        // Kind 3 opens the subcontract issues and receipts, kind 2 the purchase receipts.
        // HEADER_ID and ITEM_ID are not grid columns, so the statement has to supply them.
        if (auto* view = qobject_cast<TfrmInvInOutDetail*>(dm_.Shell().FormInstance(cls)))
            view->ShowSourceDocs(subcontract_ ? 3 : 2, valueOfRow(row, QStringLiteral("HEADER_ID")),
                                 valueOfRow(row, QStringLiteral("ITEM_ID")));
    });
    // Sets the text without values; queryValues() provides those from the inputs.
    setListQuery(search().statement().select, {}, QStringLiteral("ID"));
    // In the order of the required dates.
    if (listRows())
        listRows()->sort(subcontract ? 9 : 10, Qt::AscendingOrder);
}

// The vendor text is passed on as chosen; SupplyLineSearch matches it as a code for purchase and
// as part of one for subcontract. Where there is no item code input, an empty code is passed.
SupplyLineSearch TSupplyMonitor::search() const
{
    SupplyLineSearch s;
    s.subcontract = subcontract_;
    s.vendor = vendors_->currentText();
    s.itemCode = itemCode_ ? itemCode_->text() : QString();
    s.cutoff = cutoff_->date();
    return s;
}

QString TSupplyMonitor::queryText(const ui::BoundConditions&) const
{
    return search().statement().select;
}

// Has to rest on the same search() as queryText(), or the values would no longer fit the '?' in
// the text.
QVariantList TSupplyMonitor::queryValues(const ui::BoundConditions&) const
{
    return search().statement().values;
}

// Decides from the required date, today and the reply code, so a reply changes the colour of a
// line that is late.
QColor TSupplyMonitor::cellColour(int sourceRow) const
{
    return LateSupplyColour(db::ToDateTime(valueOfRow(sourceRow, QStringLiteral("POR_RECEIVE_DATE"))), dm_.Today(),
                            valueOfRow(sourceRow, QStringLiteral("PoMoniType")).toString());
}

// A failed save returns before the reload, which would otherwise discard the typed replies.
bool TSupplyMonitor::BitBtn1Click()
{
    if (!saveEdits())
        return false;
    return runQuery();
}

// Ignoring the event keeps the window and its unsaved replies open when the write fails.
void TSupplyMonitor::closeEvent(QCloseEvent* event)
{
    if (!saveEdits()) {
        event->ignore();
        return;
    }
    // These codes repeat the MenuCode constants of the two derived forms; a change to one has to
    // be made in both places. The recount comes after the save so that it sees the new replies.
    if (context().conn)
        guarded([&] { dm_.RecountWorkNum(subcontract_ ? QStringLiteral("SCCTRL") : QStringLiteral("POCTRL")); });
    ui::ListForm::closeEvent(event);
}

// The first search is run here, after the base has set up the inputs, the columns and the edits it
// needs. Without a connection the form opens with an empty list.
Tfrm_PoCtrl::Tfrm_PoCtrl(TdmUpdata& dm, QWidget* parent) : TSupplyMonitor(dm, false, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("采购超期监控"));
    // The exchange with the vendors' own systems is not built.
    const auto notBuilt = [this] { op().showMessage(dm_.GetMsg(QStringLiteral("frm_PoCtrl"), QStringLiteral("MSG02"))); };
    // Both exchange buttons share one handler, which shows a message and leaves the data alone.
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("上传采购内容及提醒信息"), notBuilt);
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("下载进度及回复信息"), notBuilt);
    // close() leads to closeEvent(), so leaving by this button saves the replies just as closing
    // the window does.
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    if (context().conn)
        BitBtn1Click();
}

// Passing true selects the subcontract side throughout the base; as with purchase, the first
// search needs a connection.
TfrmScCtrl::TfrmScCtrl(TdmUpdata& dm, QWidget* parent) : TSupplyMonitor(dm, true, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("委外超期监控"));
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    if (context().conn)
        BitBtn1Click();
}

} // namespace tarn::planning
