/*
 * Lists closed orders on two pages built from one class, with a flag choosing the statements, the
 * widget names and the extra buttons of each page. The pages share one search column through a
 * shared pointer, so a title click on either changes the next search of both. A state change
 * passes on the key and the state the operator saw, lets TClosedOrders refuse an order that has
 * moved since, and then repeats the search so that the list shows what is stored.
 */
#include "sales/shipments/TfrmORDCLSQry.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

using ui::GridColumn;

QList<GridColumn> ClosedOrderColumnList()
{
    return {GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::dateTime(QStringLiteral("DATE_REQUESTED_CURRENT"), QStringLiteral("要求交货日期")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
            GridColumn::text(QStringLiteral("CURRENT_STATE"), QStringLiteral("状态"))};
}

// Both pages show these columns; which lines appear under an order depends on the statement chosen
// in the page's constructor.
QList<GridColumn> ClosedLineColumnList()
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目编码")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY"), QStringLiteral("退货数量")),
            GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期")),
            GridColumn::text(QStringLiteral("OPTION_FLAG"), QStringLiteral("选配")),
            GridColumn::text(QStringLiteral("OPEN_FLAG"), QStringLiteral("开放")),
            GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("行状态")),
            GridColumn::number(QStringLiteral("LINE_NUMBER"), QStringLiteral("行号"), false, true),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注"))};
}

} // namespace

// The column parameter is moved into column_, so the body has to use column_; the parameter is
// null by then.
TClosedOrderPage::TClosedOrderPage(TdmUpdata& dm, bool undelivered, std::shared_ptr<QString> column, QWidget* parent)
    : TShipmentListForm(dm, parent), undelivered_(undelivered), column_(std::move(column))
{
    setObjectName(undelivered ? QStringLiteral("pageUndelivered") : QStringLiteral("pageClosed"));
    const QDate today = dm_.Today().date();
    filterBar()->setDateField(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期"));
    filterBar()->setSessionDate(today);
    // The period starts on 1 January of the session day's year: on 17 May 2024 it runs from
    // 2024-01-01 to 2024-05-17.
    filterBar()->setDateRange(QDate(today.year(), 1, 1), today);
    edtOrder = searchBox(*column_, undelivered ? QStringLiteral("edtOrder") : QStringLiteral("edtInput2"),
                         undelivered ? QStringLiteral("btnQry") : QStringLiteral("BitBtn5"), [this] { runSearch(); });

    setColumns(ClosedOrderColumnList());
    grid()->setObjectName(undelivered ? QStringLiteral("gridOrder") : QStringLiteral("gridOrder2"));
    onTitleClick(grid(), ClosedOrderColumnList(), [this](const QString& field) { orderTitleClick(field); });
    // The first page leaves out lines shipped beyond the order, the second shows every line. In
    // both the '?' is the current order.
    const QueryStatement lines = undelivered ? ClosedUndeliveredLines() : ClosedOrderLines();
    setDetail(ClosedLineColumnList(), lines.select, QStringLiteral("ID"));
    detailGrid()->setObjectName(undelivered ? QStringLiteral("gridLine") : QStringLiteral("gridLine2"));

    // The item search and the return to entry exist only on the first page, the renewed delivery
    // only on the second. The widgets of the other page stay null, so code using them must belong
    // to the page that creates them.
    if (undelivered) {
        edtItemcode = new QLineEdit(this);
        edtItemcode->setObjectName(QStringLiteral("edtItemcode"));
        holdToColumn(edtItemcode, QStringLiteral("OM_So_Lines"), QStringLiteral("INV_ITEM_CODE"));
        addInput(QStringLiteral("项目："), edtItemcode);
        SpeedButton3 = addButton(QStringLiteral("SpeedButton3"), QStringLiteral("查项目所在的订单"), [this] { SpeedButton3Click(); });
        // Connected on the first page only, because lineTitleClick writes to edtItemcode, which
        // the second page does not have.
        onTitleClick(detailGrid(), ClosedLineColumnList(), [this](const QString& field) { lineTitleClick(field); });
        lineTitleClick(itemColumn_);
        btn_ReSend = addButton(QStringLiteral("btn_ReSend"), QStringLiteral("恢复执行！"), [this] { btn_ReSendClick(); },
                               {.needsEdit = true});
    } else {
        SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("（退货后）重新送货"),
                                 [this] { SpeedButton1Click(); }, {.needsEdit = true});
    }
    showSearchLabel();
}

QString TClosedOrderPage::msg(const char* key) const
{
    return dm_.GetMsg(QStringLiteral("frmORDCLSQry"), QString::fromLatin1(key));
}

ClosedOrderFilter TClosedOrderPage::filter() const
{
    // The values follow the member order of ClosedOrderFilter: from, to, column, text. Swapping
    // the two dates or the two strings would still compile.
    return {filterBar()->dateFrom(), filterBar()->dateTo(), *column_, edtOrder->text()};
}

void TClosedOrderPage::runSearch()
{
    // The key ID is the order's, and the two state changes below hand it on as the order to
    // change.
    setStatement(undelivered_ ? ClosedUndeliveredOrders(dm_.Data_01().dialect(), filter()) : ClosedOrders(dm_.Data_01().dialect(), filter()), QStringLiteral("ID"));
    runQuery();
}

void TClosedOrderPage::orderTitleClick(const QString& column)
{
    *column_ = ClosedOrderSearchOf(column).column;
    // Only this page's label is renewed here. The other page has the new column already and renews
    // its label when its tab comes to the front.
    showSearchLabel();
}

void TClosedOrderPage::showSearchLabel()
{
    // The stored column has been through ClosedOrderSearchOf once and goes through it again, so
    // the map must lead each column it answers with back to itself.
    showSearch(ClosedOrderSearchOf(*column_), edtOrder, QStringLiteral("OM_So_Headers"));
}

// The item column belongs to this page alone, unlike the order column. The input is tied to the
// new column again because each click can change the column it searches.
void TClosedOrderPage::lineTitleClick(const QString& column)
{
    const SearchLabel label = ClosedItemSearchOf(column);
    itemColumn_ = label.column;
    edtItemcode->setToolTip(labelText(label));
    edtItemcode->setPlaceholderText(labelText(label));
    holdToColumn(edtItemcode, QStringLiteral("OM_So_Lines"), itemColumn_);
}

bool TClosedOrderPage::SpeedButton3Click()
{
    // In upper case because ClosedOrdersWithItem compares in upper case, and trimmed so that a
    // text of spaces counts as empty.
    const QString text = edtItemcode->text().trimmed().toUpper();
    if (text.isEmpty()) {
        op().showMessage(msg("MSG01"));
        return false;
    }
    // The search covers only the orders in the list, so it depends on the period and the text of
    // the last query.
    const QVariantList orders = keysShown();
    QSet<qint64> found;
    if (!guarded([&] { found = ClosedOrdersWithItem(dm_.Data_01(), orders, itemColumn_, text); }))
        return false;
    // A QSet has no order, so the list is walked instead to find the topmost match. With 7, 3, 9
    // in the list and 9 and 3 found, order 3 becomes current.
    for (const QVariant& order : orders)
        if (found.contains(order.toLongLong())) {
            const int row = rowOfKey(order);
            grid()->setCurrentSourceRow(row);
            return true;
        }
    // Without a match the current row stays where it was.
    return false;
}

bool TClosedOrderPage::btn_ReSendClick()
{
    const int row = currentRow();
    if (!rights().canEdit || row < 0) {
        op().showMessage(msg("MSG02"));
        return false;
    }
    if (!op().confirm(msg("MSG02")))
        return false;
    // Stays false when the guarded call fails, so the caller cannot take a failed update for a
    // moved order.
    bool moved = false;
    guarded([&] {
        // Key and shown state are read before the search below replaces the rows. Resume compares
        // the state with the stored one and changes nothing if the order has moved meanwhile.
        moved = TClosedOrders(dm_.Data_01()).Resume(keyOfRow(row).toLongLong(),
                                                  valueOfRow(row, QStringLiteral("CURRENT_STATE")).toString());
    });
    // Runs after a refusal or failure as well, since the row shown may then be out of date.
    runSearch();
    return moved;
}

bool TClosedOrderPage::SpeedButton1Click()
{
    const int row = currentRow();
    if (!rights().canEdit || rowCount() == 0 || row < 0) {
        op().showMessage(msg("MSG04"));
        return false;
    }
    // Key and state are taken once, before the question, so the check, the answer and the change
    // all concern the same order.
    const qint64 order = keyOfRow(row).toLongLong();
    const QString state = valueOfRow(row, QStringLiteral("CURRENT_STATE")).toString();
    bool moved = false;
    TClosedOrders closed(dm_.Data_01());
    bool qualifies = false;
    if (!guarded([&] { qualifies = closed.HasGoodsToDeliverAgain(order); }))
        return false;
    // This check lets the operator be told why an order does not qualify. DeliverAgain tests state
    // and goods again, so an order that changes while the question is open is not released.
    if (!qualifies)
        op().showMessage(msg("MSG05"));
    else if (op().confirm(msg("MSG06")))
        guarded([&] { moved = closed.DeliverAgain(order, state); });
    // Reached after a refusal and after a declined question too, so the list is read anew in those
    // cases as well.
    runSearch();
    return moved;
}

TfrmORDCLSQry::TfrmORDCLSQry(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setObjectName(QStringLiteral("frmORDCLSQry"));
    setWindowTitle(QStringLiteral("关闭订单查询"));
    // Both pages hold this pointer, so the string lives as long as either page does.
    auto column = std::make_shared<QString>(QStringLiteral("PURCHASE_ORDER_CODE"));
    pageUndelivered = new TClosedOrderPage(dm, true, column);
    pageClosed = new TClosedOrderPage(dm, false, column);
    addPage(pageUndelivered, QStringLiteral("已关闭未交完货订单查询"));
    addPage(pageClosed, QStringLiteral("关闭订单查询"));
    // The column chosen on one page is the other's too.
    connect(tabs(), &QTabWidget::currentChanged, this, [this] {
        // The cast gives null when there is no current page of this class, and nothing is
        // relabelled then.
        if (auto* page = qobject_cast<TClosedOrderPage*>(currentPage()))
            page->showSearchLabel();
    });
    resize(1100, 680);
}

} // namespace tarn::sales
