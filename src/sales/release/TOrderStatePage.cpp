/*
 * Shows the orders of one state as a list with their lines, and turns the filter bar's text and
 * dates into a SELECT with bound values. A title click is not applied by the page itself:
 * Grid3TitleButtonClick works out the column and caption and emits searchColumnChosen, and the
 * listener calls setSearchColumn. That stores searchColumn_, which queryText then puts into the
 * statement. queryText and queryValues must test the same conditions in the same order, since
 * placeholders and values are matched by position.
 */
#include "sales/release/TOrderStatePage.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/release/TOrderRelease.h"
#include "sales/release/TOrderSendPage.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>

namespace tarn::sales {

namespace {

// The columns a title click may make the searched one, with the caption's section and key;
// any other column searches the order number.
struct StateSearchColumn {
    // Compared without regard to case with the clicked column's field; this spelling, not the
    // grid's, goes on into the SQL.
    const char* field;
    const char* section;
    const char* key;
    const char* fallback;   // while the section lacks the key
};
constexpr StateSearchColumn StateSearchColumns[] = {
    {"ORDER_CODE", OrderSendSection, "MSG17", "订单编号"},
    {"CUSTOMER_CODE", "frmSO_Order_Qry", "MSG04", "客户编码"},
    {"CUSTOMER_NAME", "frmSO_Order_Qry", "MSG05", "客户名称"},
    {"PURCHASE_ORDER_CODE", "frmSO_Order_Qry", "MSG06", "客户订单号"},
    {"SalesAgentName", "frmSO_Order_Qry", "MSG07", "业务员"},
};

QList<ui::GridColumn> StateOrderColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("订单日期")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::text(QStringLiteral("ReceiveOrderName"), QStringLiteral("收货人")),
            GridColumn::number(QStringLiteral("OrderMoney"), QStringLiteral("订单金额")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
}

QList<ui::GridColumn> StateLineColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::number(QStringLiteral("TellSendQty"), QStringLiteral("通知发货数量")),
            GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("客户要求")),
            GridColumn::text(QStringLiteral("NeedPlan"), QStringLiteral("计划&排产")),
            GridColumn::text(QStringLiteral("OPTION_FLAG"), QStringLiteral("是否可选")),
            GridColumn::text(QStringLiteral("OPEN_FLAG"), QStringLiteral("打开标志")),
            GridColumn::text(QStringLiteral("OP_STATE"), QStringLiteral("操作状态")),
            GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("行状态")),
            GridColumn::text(QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("来源类型")),
            GridColumn::text(QStringLiteral("SHIP_METHOD_SO"), QStringLiteral("送货方式")),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("定单备注"))};
}

} // namespace

TOrderStatePage::TOrderStatePage(TdmUpdata& dm, ui::FormContext ctx, const QString& state, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), state_(state), searchColumn_(QStringLiteral("CSTNamePy"))
{
    // finished() can be used from here on because the initializer list has already set state_.
    setObjectName(finished() ? QStringLiteral("TOrderFinishedPage") : QStringLiteral("TOrderAtWarehousePage"));
    setWindowTitle(finished() ? QStringLiteral("已经完成的订单") : QStringLiteral("仓库正在处理的订单"));
    setColumns(StateOrderColumns());
    // The column is looked up by its field, so the two decimals stay with OrderMoney if
    // StateOrderColumns is reordered.
    grid()->setColumnFormat(listRows()->columnOf(QStringLiteral("OrderMoney")), ui::ColumnFormat::number(2));
    // The grid's own sorting is off so that a title click only picks the search column;
    // setSearchColumn does the sorting.
    grid()->setSortingEnabled(false);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TOrderStatePage::Grid3TitleButtonClick);
    setListQuery(QStringLiteral("SELECT * FROM OM_So_Headers WHERE ORDER_TYPE = 1 AND CURRENT_STATE = ?"), {state_},
                 QStringLiteral("ID"));
    setDetail(StateLineColumns(),
              QStringLiteral("SELECT a.*, b.ITEM_SOURCE_TYPE AS ITEM_SOURCE_TYPE, b.BOM_ID AS BOM_ID FROM OM_So_Lines a "
                             "JOIN inv_items b ON a.INV_ITEM_ID = b.ID WHERE a.HEADER_ID = ?"),
              QStringLiteral("ID"));
    // Until a title is clicked the search runs on CSTNamePy, which is neither a grid column nor in
    // StateSearchColumns, so no title click leads back to it.
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(QStringLiteral("名称助记"));
    if (finished()) {
        const QDate today = dm_.TodayDateOnly();
        filterBar()->setDateField(QStringLiteral("DATE_ORDERED"), QStringLiteral("订单日期"));
        filterBar()->setSessionDate(today);
        // Both ends count: with 31 March as today the range starts on 1 March and covers 31 days.
        filterBar()->setDateRange(today.addDays(-30), today);
    }
    addButton(QStringLiteral("btnexit"), QStringLiteral("&退出"), [this] { closeFunction(); });
}

void TOrderStatePage::Grid3TitleButtonClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    // The answer for a column outside the table: a click on OrderMoney, for instance, searches
    // ORDER_CODE under the MSG02 caption. A click on ORDER_CODE itself is found below and takes
    // its caption from MSG17 instead.
    QString chosen = QStringLiteral("ORDER_CODE");
    QString caption = dm_.GetMsg(QStringLiteral("frmSO_Order_Qry"), QStringLiteral("MSG02"));
    if (caption.isEmpty())
        caption = QStringLiteral("订单编号");
    // The fields in the table differ from one another, so at most one row matches although the
    // loop runs to its end.
    for (const StateSearchColumn& c : StateSearchColumns)
        if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) {
            chosen = QString::fromLatin1(c.field);
            caption = dm_.GetMsg(QString::fromLatin1(c.section), QString::fromLatin1(c.key));
            if (caption.isEmpty())
                caption = QString::fromUtf8(c.fallback);
        }
    emit searchColumnChosen(chosen, caption);
}

// Changes the column for the next query and sorts the rows already loaded; it does not call
// runQuery itself. It emits nothing, so a listener of searchColumnChosen can call it on both pages
// without a loop.
void TOrderStatePage::setSearchColumn(const QString& field, const QString& caption)
{
    searchColumn_ = field;
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(caption);
    // The rows stand in the order of the column searched.
    listRows()->sort(listRows()->columnOf(searchColumn_));
}

// Leaves the conditions passed in unused and builds the text from the page's own state. With dates
// and a search text the finished page has four placeholders: state, from, to, text. The warehouse
// page without a text has just the state.
QString TOrderStatePage::queryText(const ui::BoundConditions&) const
{
    QString sql = QStringLiteral("SELECT * FROM OM_So_Headers WHERE ORDER_TYPE = 1 AND CURRENT_STATE = ?");
    if (finished() && filterBar()->dateFrom().isValid())
        sql += QStringLiteral(" AND DATE_ORDERED >= ? AND DATE_ORDERED < ?");
    // A column name cannot be bound as a parameter, so it goes through CheckIdentifier and into
    // the text, while the text searched for stays a bound value. A position above 0 means that the
    // text occurs somewhere in the column.
    if (!filterBar()->text().isEmpty())
        sql += QStringLiteral(" AND ")
               + context().conn->dialect().textPosition(db::CheckIdentifier(searchColumn_), QStringLiteral("?"))
               + QStringLiteral(" > 0");
    return sql;
}

QVariantList TOrderStatePage::queryValues(const ui::BoundConditions&) const
{
    // The state comes first, as in queryText. A range of 1 to 31 March then binds 1 March 00:00
    // and 1 April 00:00, the latter excluded by the "<", so an order of 31 March 23:59 is still
    // found.
    QVariantList values{state_};
    // The range up to the end of its last day.
    if (finished() && filterBar()->dateFrom().isValid())
        values << QDateTime(filterBar()->dateFrom(), QTime(0, 0)) << QDateTime(filterBar()->dateTo().addDays(1), QTime(0, 0));
    if (!filterBar()->text().isEmpty())
        values << filterBar()->text();
    return values;
}

} // namespace tarn::sales
