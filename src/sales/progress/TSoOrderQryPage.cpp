/*
 * Searches released sales orders by period and text, lists the lines of the current one and prints
 * production order sheets one after another. A title click picks the column to search; it is kept
 * in searchColumn_ until btnQryClick hands it to TSoOrderProgress::Orders with the period and the
 * text. Rows are keyed by RN, their place in the list, so that printing can find the following
 * order by adding one after the list is read again. The IDs of the current order and line are read
 * from the rows themselves, not from that key.
 */
#include "sales/progress/TSoOrderQryPage.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::sales {

namespace {

// The order of this list matters beyond display: a clicked header section and the current cell's
// column number are turned into a field by position in it, so the grid must be given this same
// list.
QList<ui::GridColumn> ProgressOrderColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::choice(QStringLiteral("CURRENT_STATE"), QStringLiteral("状态"),
                               {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                {QStringLiteral("2"), QStringLiteral("审核")},
                                {QStringLiteral("3"), QStringLiteral("审批")},
                                {QStringLiteral("4"), QStringLiteral("已批准")},
                                {QStringLiteral("5"), QStringLiteral("库存出货")},
                                {QStringLiteral("6"), QStringLiteral("CLOSED")},
                                {QStringLiteral("21"), QStringLiteral("计划")},
                                {QStringLiteral("22"), QStringLiteral("工程")}}),
            GridColumn::flag(QStringLiteral("hadPrinted"), QStringLiteral("已打印")),
            GridColumn::flag(QStringLiteral("hadEdited"), QStringLiteral("返回修改")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员"))};
}

// The line's ID is not among the columns; currentLine takes it from the row data, so the query of
// the lines must return it all the same.
QList<ui::GridColumn> ProgressLineColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量")),
            GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注")),
            GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY"), QStringLiteral("退货数量")),
            GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目编码")),
            GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户项目名称"))};
}

const QString ProgressGridHint = QStringLiteral("不含已经完成及关闭的订单,可点击列标题查询相关内容的订单！");

} // namespace

TSoOrderQryPage::TSoOrderQryPage(TdmUpdata& dm, TSoOrderProgress& data, ui::FormContext ctx, QWidget* parent)
    : TQueryListForm(std::move(ctx), parent), dm_(dm), data_(data)
{
    setObjectName(QStringLiteral("TSoOrderQryPage"));
    setWindowTitle(QStringLiteral("订单查询"));
    const QDate today = dm_.Today().date();
    filterBar()->setDateField(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期"));
    filterBar()->setSessionDate(today);
    // The upper day is exclusive, so tomorrow takes in all of today: on 31 March the range runs
    // from 1 March up to the start of 1 April.
    filterBar()->setDateRange(today.addDays(-30), today.addDays(1));
    const QList<QDateEdit*> dates = filterBar()->findChildren<QDateEdit*>();
    if (dates.size() == 2) {
        dates.at(0)->setObjectName(QStringLiteral("dtpk1"));
        dates.at(1)->setObjectName(QStringLiteral("dtpk2"));
    }
    filterBar()->textEdit()->setObjectName(QStringLiteral("edtInput"));
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnQry"));
    // This drops every connection of the signal to this page, so it must come before the connect
    // below; afterwards a query request reaches btnQryClick alone on this page.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TSoOrderQryPage::btnQryClick);

    setColumns(ProgressOrderColumns());
    grid()->setObjectName(QStringLiteral("Grid1"));
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    grid()->setToolTip(ProgressGridHint);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = ProgressOrderColumns();
        // The signal gives the logical index, which stays with a column even when it has been
        // dragged to another position.
        if (section >= 0 && section < columns.size())
            Grid1TitleButtonClick(columns.at(section).field);
    });
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Grid1CellChanged(current.column()); });
    // The lines' query is bound to the order's ID, while the order rows themselves are keyed by
    // RN.
    setDetailParameter(QStringLiteral("ID"));
    setDetail(ProgressLineColumns(), TSoOrderProgress::OrderLinesSelect(), QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("Grid2"));

    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("查看进度信息"), [] {});
    // The sheet is printed where the company prints production orders from sales (203001).
    const bool printing = dm_.GlobalParams().GetSys203001();
    ui::ListButtonRule onOrder;
    onOrder.needsRow = true;
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印生产订单"), [this] { btnPrintClick(); }, onOrder);
    // No row rule here, unlike printing: btnPrnDesignClick also works without a current order.
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); });
    btnPrint->setVisible(printing);
    btnPrnDesign->setVisible(printing);
    printButton()->hide();
    // Sets the search field, its caption and the text limit for the initial ORDER_CODE, so the
    // first query works without a title click.
    Grid1TitleButtonClick(searchColumn_);
}

QString TSoOrderQryPage::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(TSoOrderProgress::Section), QString::fromLatin1(key));
}

void TSoOrderQryPage::Grid1TitleButtonClick(const QString& column)
{
    const ProgressSearch search = ProgressSearchOf(column);
    // The mapped column is kept, not the clicked one: a column outside the title map turns into
    // ORDER_CODE, so later queries get a searchable name.
    searchColumn_ = search.column;
    filterBar()->setTextFields({search.column}, QString());
    // The temporary byte array lives until the end of this statement, long enough for msg to copy
    // the key into a QString.
    filterBar()->setTextCaption(msg(search.labelKey.toLatin1().constData()));
    // The text is held to the size of the column searched.
    if (context().conn)
        guarded([&] {
            const int size = context().conn->columnFacts().maxLength(QStringLiteral("OM_So_Headers"), search.column);
            // A column of unknown length (0 or less) gets 32767, the default limit of QLineEdit; a
            // length of 30 limits the text to 30 characters. Qt cuts text already typed that is
            // longer than the new limit.
            filterBar()->textEdit()->setMaxLength(size > 0 ? size : 32767);
        });
}

void TSoOrderQryPage::Grid1CellChanged(int column)
{
    const QList<ui::GridColumn> columns = ProgressOrderColumns();
    // Without a current cell the column is -1, so the range is checked before the list is indexed.
    const bool state = column >= 0 && column < columns.size() && columns.at(column).field == QLatin1String("CURRENT_STATE");
    grid()->setToolTip(state ? msg("MSG01") : QString());
}

bool TSoOrderQryPage::btnQryClick()
{
    const QString text = filterBar()->text();
    // A refused search returns before the statement is touched, so the list keeps the result of
    // the previous query.
    if (TSoOrderProgress::SearchRefused(dm_.GlobalParams().GetViaInternet(), text)) {
        op().showMessage(TSoOrderProgress::InternetSearchRefusal());
        return false;
    }
    ProgressFilter filter;
    // A date left empty opens its side of the period: no lower date means from 1900-01-01, no
    // upper date means up to 9999-12-31.
    filter.from = filterBar()->dateFrom().isValid() ? filterBar()->dateFrom() : QDate(1900, 1, 1);
    filter.to = filterBar()->dateTo().isValid() ? filterBar()->dateTo() : QDate(9999, 12, 31);
    filter.searchColumn = searchColumn_;
    filter.searchText = text;
    // The RN key is what btnPrintClick counts on when it looks for the next order.
    setStatement(TSoOrderProgress::Orders(filter), QStringLiteral("RN"));
    runQuery();
    return true;
}

QVariant TSoOrderQryPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : valueOfRow(row, QStringLiteral("ID"));
}

QVariant TSoOrderQryPage::currentLine() const
{
    const int line = detailGrid()->currentSourceRow();
    return line < 0 ? QVariant() : detailModel()->value(line, QStringLiteral("ID"));
}

bool TSoOrderQryPage::btnPrintClick()
{
    const int row = currentRow();
    const QVariant order = currentOrder();
    // Past this check a row is current, so the row number read above can be used for its key.
    if (order.isNull()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
        return false;
    }
    db::DataSet rows;
    // The mark is set before the rows are read; if either call fails, no report is shown and the
    // list is left as it is.
    if (!guarded([&] {
            data_.MarkPrinted(order);
            rows = data_.PrintRows(order);
        }))
        return false;
    dm_.Shell().ShowReport(rows, QString::fromLatin1(TSoOrderProgress::PrintTemplate), ShellServices::BandReport);
    // The list read again with the mark, the next order current: clicking on prints the list
    // in order.
    const QVariant place = keyOfRow(row);
    // Row numbers may change when the list is read, so the row is found again by the key taken
    // before. After printing the order with RN 7, RN 8 becomes current; if 7 was the last, it
    // stays current itself.
    readAgain();
    const int printed = rowOfKey(place);
    if (printed >= 0) {
        const int next = rowOfKey(place.toLongLong() + 1);
        grid()->setCurrentSourceRow(next >= 0 ? next : printed);
    }
    return true;
}

void TSoOrderQryPage::btnPrnDesignClick()
{
    const QVariant order = currentOrder();
    db::DataSet rows;
    // Designing only reads the rows and sets no printed mark.
    if (!order.isNull())
        guarded([&] { rows = data_.PrintRows(order); });
    // Without an order the designer gets a null pointer instead of an empty set of rows.
    dm_.Shell().DesignReport(QString::fromLatin1(TSoOrderProgress::PrintTemplate), ShellServices::BandReport,
                             order.isNull() ? nullptr : &rows);
}

} // namespace tarn::sales
