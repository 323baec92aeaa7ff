/*
 * Shows the orders waiting in one step's state with the current order's lines below, and runs the
 * step's batch action. The constructor wires grids and queries but leaves the first read to the
 * derived windows, which call runQuery once their own parts exist. A new current line, whether
 * from the selection or from a fresh read of the lines, is passed to lineChanged, where derived
 * windows react. Ticks are written to the table at once because review_ finds its orders by SQL,
 * not from the grid.
 */
#include "sales/review/TSoReviewList.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/SoStates.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace tarn::sales {

namespace {

const QString ReviewSection = QStringLiteral("frmPlanOrderAudit");

QList<ui::GridColumn> ReviewOrderColumns()
{
    return {ui::GridColumn::flag(QStringLiteral("opState"), QStringLiteral("同意")),
            ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            ui::GridColumn::choice(QStringLiteral("ORDER_TYPE"), QStringLiteral("订单类型"),
                                   {{QString::number(SoTypeStandard), QStringLiteral("订单")},
                                    {QString::number(SoTypeForecast), QStringLiteral("预测")}}),
            ui::GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("订货日期")),
            ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            ui::GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            ui::GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
}

// The lines' statement: every column the grid shows, the key and the item.
QString ReviewLinesSelect(const QList<ui::GridColumn>& columns)
{
    // These two are read by name elsewhere even when no grid column shows them. A column that
    // repeats one, in whatever case, adds no second copy to the SELECT.
    QStringList fields{QStringLiteral("ID"), QStringLiteral("INV_ITEM_ID")};
    for (const ui::GridColumn& c : columns)
        if (!fields.contains(c.field, Qt::CaseInsensitive))
            fields << c.field;
    return QStringLiteral("SELECT %1 FROM OM_So_Lines WHERE HEADER_ID = ?").arg(fields.join(QStringLiteral(", ")));
}

} // namespace

TSoReviewList::TSoReviewList(TdmUpdata& dm, const QString& state, char16_t letter, const QString& menuCode,
                             QList<ui::GridColumn> lineColumns, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), review_(dm, state, letter), menuCode_(menuCode)
{
    // The list is the step's state: no filter; the search box finds an order in it.
    filterBar()->hide();
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("edtSearch"));
    search_->setMaxLength(30);
    search_->setEnabled(rights().canEdit);
    addInput(QStringLiteral("订单编号"), search_);
    // textEdited fires for typing only, so text set by code does not move the current order.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { findOrder(text); });

    setColumns(ReviewOrderColumns());
    setEdits(&ticks_);
    setEditable(QStringLiteral("opState"), ui::ListWrite::AtOnce);
    // Built before lineColumns is moved into setDetail, since the list cannot be relied on
    // afterwards.
    const QString lines = ReviewLinesSelect(lineColumns);
    setDetail(std::move(lineColumns), lines, QStringLiteral("ID"));

    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lineChanged(currentLine()); });
    // The first line of an order read is the current one.
    connect(detailModel(), &QAbstractItemModel::modelReset, this, [this] {
        // Choosing row 0 reaches lineChanged through the selection signal. An order without lines
        // has no row to choose, so -1 is reported directly.
        if (detailModel()->rowCount() > 0)
            detailGrid()->setCurrentSourceRow(0);
        else
            lineChanged(-1);
    });
    setListQuery(QStringLiteral("SELECT ID, opState, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_CODE, CUSTOMER_NAME, "
                                "PURCHASE_ORDER_CODE, SalesAgentName, COMMENT FROM OM_So_Headers WHERE CURRENT_STATE = ?"),
                 {state}, QStringLiteral("ID"));
}

QList<ui::GridColumn> TSoReviewList::LineColumns()
{
    return {ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码")),
            ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            ui::GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
            ui::GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            ui::GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            ui::GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("客户要求日期"))};
}

bool TSoReviewList::findOrder(const QString& code)
{
    // Typing "so12" looks for "SO12" at position 1 of the upper-cased code: it finds so1203 but
    // not XSO12.
    const QString text = code.trimmed().toUpper();
    if (text.isEmpty() || !listRows())
        return false;
    // Stays -1 when the lookup fails inside guarded, so a failure ends like no match and the
    // current order is kept.
    int row = -1;
    guarded([&] {
        row = listRows()->locate(
            context().conn->dialect().textPosition(QStringLiteral("UPPER(ORDER_CODE)"), QStringLiteral("?"))
                + QStringLiteral(" = 1"),
            {text});
    });
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

QVariant TSoReviewList::currentOrderId() const
{
    const int row = currentRow();
    return row >= 0 ? keyOfRow(row) : QVariant();
}

int TSoReviewList::currentLine() const
{
    // An empty lines model counts as no line whatever row the grid reports, which keeps lineValue
    // from asking for a row that is not there.
    return detailGrid() && detailModel() && detailModel()->rowCount() > 0 ? detailGrid()->currentSourceRow() : -1;
}

QVariant TSoReviewList::lineValue(const QString& field) const
{
    const int row = currentLine();
    return row >= 0 ? detailModel()->value(row, field) : QVariant();
}

void TSoReviewList::runStep(const QString& emptyKey, const QString& logKey, bool passOn)
{
    // The code is taken before the action, because the current order may be gone from the list
    // once it is read again. With no current row the log text is the message alone.
    const int row = currentRow();
    const QString code = row >= 0 ? valueOfRow(row, QStringLiteral("ORDER_CODE")).toString().trimmed() : QString();
    const QString logText = dm_.GetMsg(ReviewSection, logKey) + code;
    SoReviewResult result;
    const bool done = guarded([&] { result = passOn ? review_.PassOn(logText) : review_.ReturnForEdit(logText); });
    // A failed action also leaves ticked at 0, so done is tested too; otherwise an error would be
    // followed by the message that nothing is ticked.
    if (done && result.ticked == 0) {
        dm_.ShowMsg(ReviewSection, emptyKey);
        return;
    }
    // Done even after a failure or when no order moved, so the list shows what the table now
    // holds. Closing on an empty list needs a successful action as well.
    readAgain();
    if (done && rowCount() == 0)
        close();
}

void TSoReviewList::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close, so the recount waits for its answer.
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([this] { dm_.RecountWorkNum(menuCode_); });
}

} // namespace tarn::sales
