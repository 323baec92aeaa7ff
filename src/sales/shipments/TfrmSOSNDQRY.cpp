/*
 * Shows how completely the order lines due in a period were delivered, per item, with the delivery
 * lines of one item on a second page. The filter controls are turned into a window of two moments
 * and a customer class, from which both statements are built. A query sets the list statement and
 * the detail read together before it starts; moving to another item later replaces only the detail
 * read. The footer works out its rates from the column sums once the rows are shown.
 */
#include "sales/shipments/TfrmSOSNDQRY.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

using ui::GridColumn;

QList<GridColumn> CompletenessColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::number(QStringLiteral("Qty_T"), QStringLiteral("及时交货数量")),
            GridColumn::number(QStringLiteral("Qty_All"), QStringLiteral("订单数量")),
            GridColumn::number(QStringLiteral("Num_V"), QStringLiteral("数量交货及时率")),
            GridColumn::number(QStringLiteral("Mny_T"), QStringLiteral("及时交货金额")),
            GridColumn::number(QStringLiteral("Mny_A"), QStringLiteral("订单金额")),
            GridColumn::number(QStringLiteral("Mny_V"), QStringLiteral("金额交货及时率"))};
}

QList<GridColumn> CompletenessDetailColumns()
{
    return {GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("客户计划号")),
            GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("应交日期期")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("实际交货日期")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("交货数量")),
            GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::number(QStringLiteral("LINE_NUMBER"), QStringLiteral("客户行号"), false, true)};
}

// Looks a column up by its field, so the sums and the footer follow when the column list is
// reordered. Num_V, for example, is at index 5. An unknown field gives -1.
int CompletenessColumn(const QString& field)
{
    const QList<GridColumn> columns = CompletenessColumns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field == field)
            return i;
    return -1;
}

} // namespace

TfrmSOSNDQRY::TfrmSOSNDQRY(TdmUpdata& dm, QWidget* parent) : TShipmentListForm(dm, parent)
{
    setObjectName(QStringLiteral("frmSOSNDQRY"));
    setWindowTitle(QStringLiteral("交货及时率统计"));
    const QDate today = dm_.Today().date();
    filterBar()->setDateField(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期"));
    filterBar()->setSessionDate(today);
    // The end is taken at midnight and excluded, so the range ends tomorrow to take in all of
    // today. On 17 May the end is 18 May 00:00, and a line due on 17 May at 15:00 still counts.
    filterBar()->setDateRange(dm_.FirstOfMonth(), today.addDays(1));
    wwDBComboBox1 = new QComboBox(this);
    wwDBComboBox1->setObjectName(QStringLiteral("wwDBComboBox1"));
    // The empty entry carries an empty class, which stands for customers of every class. The
    // entries below carry the letter the statement compares, not the text shown.
    wwDBComboBox1->addItem(QString(), QString());
    wwDBComboBox1->addItem(QStringLiteral("重要客户"), QStringLiteral("A"));
    wwDBComboBox1->addItem(QStringLiteral("比较重要客户"), QStringLiteral("B"));
    wwDBComboBox1->addItem(QStringLiteral("一般客户"), QStringLiteral("C"));
    filterBar()->addInput(QStringLiteral("客户类别："), wwDBComboBox1);
    btnQry = filterBar()->queryButton();
    btnQry->setObjectName(QStringLiteral("btnQry"));
    routeQuery([this] { btnQryClick(); });
    setBackgroundQuery(true);
    exportButton()->setObjectName(QStringLiteral("BitBtn2"));
    // Removes the button's existing connections to this window, so that an export handler set up
    // earlier does not run beside BitBtn2Click. It must come before the connect, which it would
    // otherwise undo too.
    disconnect(exportButton(), nullptr, this, nullptr);
    connect(exportButton(), &QToolButton::clicked, this, &TfrmSOSNDQRY::BitBtn2Click);

    setColumns(CompletenessColumns());
    grid()->setObjectName(QStringLiteral("Grid1"));
    // Only quantities and money are summed. Adding up the two rate columns would mean nothing, so
    // showFooter fills them.
    grid()->setTotalColumns({CompletenessColumn(QStringLiteral("Qty_T")), CompletenessColumn(QStringLiteral("Qty_All")),
                             CompletenessColumn(QStringLiteral("Mny_T")), CompletenessColumn(QStringLiteral("Mny_A"))});
    gridDetail = addSummaryPage(QStringLiteral("交货及时统计"), QStringLiteral("Grid2"), QStringLiteral("项目交货明细信息"),
                                CompletenessDetailColumns());
    // The footer reads the grid's totals, so it waits until the rows are shown.
    connect(this, &ui::ListForm::rowsShown, this, &TfrmSOSNDQRY::showFooter);
    followOnPage(gridDetail, [this] { showDetails(); });
    resize(1100, 640);
}

// An open date becomes a far bound, 1900-01-01 or 9999-12-31, so the statement always gets two
// valid moments. Both are at midnight, which leaves the chosen end day itself outside the window.
CompletenessWindow TfrmSOSNDQRY::dueWindow() const
{
    const QDate from = filterBar()->dateFrom();
    const QDate to = filterBar()->dateTo();
    return {QDateTime(from.isValid() ? from : QDate(1900, 1, 1), QTime(0, 0)),
            QDateTime(to.isValid() ? to : QDate(9999, 12, 31), QTime(0, 0)), wwDBComboBox1->currentData().toString()};
}

// Prepares the read of the detail page without running it. The window, the item and the item
// statement are captured by value, so the read does not touch the controls and keeps the choice
// made here even if they change before it runs.
void TfrmSOSNDQRY::setDetailsRead(const QVariant& item)
{
    const CompletenessWindow chosen = dueWindow();
    const QueryStatement items = CompletenessByItem(dm_.Data_01().dialect(), chosen);
    // Without an item (a new query) the first item found.
    setSummaryRead(gridDetail, [chosen, item, items](db::Connection& conn) {
        // An invalid QVariant converts to 0, which leads to the search for the first item below.
        qint64 id = item.toLongLong();
        if (id <= 0) {
            db::DataSet first;
            // Ordered by RN, the key of the list, so the first row here is the item at the top by
            // item code.
            first.load(conn, items.select + QStringLiteral(" ORDER BY RN"), items.values);
            id = first.rowCount() > 0 ? first.value(0, QStringLiteral("INV_ITEM_ID")).toLongLong() : 0;
        }
        db::DataSet rows;
        // When the period has no items the id is 0, no detail statement runs and an empty set is
        // returned.
        if (id > 0) {
            const QueryStatement details = CompletenessDetails(conn.dialect(), chosen, id);
            rows.load(conn, details.select, details.values);
        }
        return rows;
    });
}

void TfrmSOSNDQRY::btnQryClick()
{
    setStatement(CompletenessByItem(dm_.Data_01().dialect(), dueWindow()), QStringLiteral("RN"));
    // No item is known before the new list has been read, so the detail read is told to find the
    // first one itself. It has to be set before the query starts, or the page would still read the
    // item chosen earlier.
    setDetailsRead(QVariant());
    runFollowedQuery();
}

void TfrmSOSNDQRY::showDetails()
{
    const int row = currentRow();
    // Without a current row the detail page keeps what it shows.
    if (row < 0)
        return;
    setDetailsRead(valueOfRow(row, QStringLiteral("INV_ITEM_ID")));
    readSummaryNow(gridDetail);
}

void TfrmSOSNDQRY::showFooter()
{
    const int qtyT = CompletenessColumn(QStringLiteral("Qty_T"));
    const int qtyAll = CompletenessColumn(QStringLiteral("Qty_All"));
    const int mnyT = CompletenessColumn(QStringLiteral("Mny_T"));
    const int mnyA = CompletenessColumn(QStringLiteral("Mny_A"));
    // Two decimals are written out, so 12.5 appears as 12.50. A missing rate gives an empty cell
    // rather than 0.00.
    const auto rateText = [](std::optional<double> rate) {
        return rate ? QString::number(*rate, 'f', 2) : QString();
    };
    // The rates come from the sums, not from averaging the rows. With 10 of 10 delivered for one
    // item and 0 of 90 for another, the footer shows 10.00, where the mean of 100 and 0 would be
    // 50.
    grid()->setTotalTexts(
        {{0, QStringLiteral("合计")},
         {CompletenessColumn(QStringLiteral("Num_V")), rateText(CompletenessRate(grid()->total(qtyT), grid()->total(qtyAll)))},
         {CompletenessColumn(QStringLiteral("Mny_V")), rateText(CompletenessRate(grid()->total(mnyT), grid()->total(mnyA)))}});
}

void TfrmSOSNDQRY::BitBtn2Click()
{
    // Exports the grid on the page in front, and the title is chosen to go with it.
    ui::GridView* shown = shownGrid();
    exportGrid(*shown, shown == gridDetail ? QStringLiteral("项目交货明细信息") : QStringLiteral("客户订单交货信息："));
}

} // namespace tarn::sales
