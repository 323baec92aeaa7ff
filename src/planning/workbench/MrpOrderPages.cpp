/*
 * Builds the hidden order pages and fills them from three data sets: the order lines, the
 * proposals of the current line, and the proposals of the lines together. OpenOrderLines loads the
 * first and third; from then on a change of the current line reloads the second and, if the chart
 * is showing, redraws it. The Gantt chart draws from the proposals already loaded, while the
 * workbook export reads each line's proposals anew. Late is the one test behind the red dates, the
 * red bars and the delay remark in the workbook.
 */
#include "planning/workbench/MrpOrderPages.h"
#include "planning/apsbench/ApsBenchData.h"
#include "planning/apsbench/CellColourModel.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/GanttView.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowNavigator.h"
#include "shared/TdmUpdata.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tarn::planning {

namespace {

using ui::GridColumn;

// Takes a plain char pointer, which QStringLiteral cannot, so Title from the header passes through
// it too.
QString OrderText(const char* utf8) { return QString::fromUtf8(utf8); }

const QColor LateRed(255, 0, 0);

// The order code and line number lead the list when rows of many order lines are mixed. Under a
// chosen line they would repeat the grid above.
QList<GridColumn> ProposalColumns(bool withLine)
{
    QList<GridColumn> cols;
    if (withLine)
        cols << GridColumn::text(QStringLiteral("ORDER_CODE"), OrderText("订单号"))
             << GridColumn::number(QStringLiteral("SOURCE_LINE_id"), OrderText("定单行号"), false, true);
    cols << GridColumn::text(QStringLiteral("WIP_CODE"), OrderText("任务（计划批次）号"))
         << GridColumn::text(QStringLiteral("INV_ITEN_CODE"), OrderText("项目编码"))
         << GridColumn::text(QStringLiteral("INV_ITEM_NAME"), OrderText("项目名称"))
         << GridColumn::number(QStringLiteral("PLAN_POR"), OrderText("数量"))
         << GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), OrderText("计划开始"))
         << GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), OrderText("计划完成"))
         << GridColumn::dateTime(QStringLiteral("SCHEDULE_DATE"), OrderText("交货日期"));
    return cols;
}

// The fields that turn red on a late row; the names must be those used in ProposalColumns. The due
// date itself keeps its normal colour.
const QStringList DateFields{QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END")};

} // namespace

MrpOrderPages::MrpOrderPages(TdmUpdata& dm, ui::KitForm& form, QWidget* parent) : QTabWidget(parent), dm_(dm), form_(form)
{
    setObjectName(QStringLiteral("PageControl1"));
    tabBar()->hide();   // the pages are reached by the form alone

    auto* orders = new QWidget(this);
    linesModel_ = new ui::DataSetModel(this);
    // The model is given the address of the member set, so loads refill lines_, wips_ and all_ in
    // place and a reload() of the model has to follow.
    linesModel_->setDataSet(&lines_);
    linesModel_->setColumns({GridColumn::text(QStringLiteral("ORDER_CODE"), OrderText("订单号")),
                             GridColumn::text(QStringLiteral("CUSTOMER_CODE"), OrderText("客户")),
                             GridColumn::text(QStringLiteral("INV_ITEM_CODE"), OrderText("项目编码")),
                             GridColumn::text(QStringLiteral("INV_ITEM_NAME"), OrderText("项目名称")),
                             GridColumn::number(QStringLiteral("ORDER_QUANTITY"), OrderText("订单数量")),
                             GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), OrderText("交货日期"))});
    gridNewOline = ui::NewReadGrid(orders, "gridNewOline", linesModel_);
    wipModel_ = new CellColourModel(this);
    wipModel_->setDataSet(&wips_);
    wipModel_->setColumns(ProposalColumns(false));
    // An invalid QColor means the cell gets no colour of its own. The rule reads wips_ by row
    // number, so model and rule must use the same set.
    wipModel_->setRule([this](int row, const QString& field) {
        return DateFields.contains(field) && Late(wips_, row) ? LateRed : QColor();
    });
    gridWip = ui::NewReadGrid(orders, "gridWip", wipModel_);
    btnOutExcel = new QPushButton(OrderText("订单排产计划输出"), orders);
    btnOutExcel->setObjectName(QStringLiteral("btnOutExcel"));
    btnOutExcelAll = new QPushButton(OrderText("全部订单排产计划输出"), orders);
    btnOutExcelAll->setObjectName(QStringLiteral("btnOutExcelAll"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOutExcel);
    buttons->addWidget(btnOutExcelAll);
    buttons->addStretch();
    auto* split = new QSplitter(Qt::Vertical, orders);
    split->addWidget(gridNewOline);
    split->addWidget(gridWip);
    auto* ol = new QVBoxLayout(orders);
    ol->addLayout(buttons);
    ol->addWidget(split, 1);
    addTab(orders, OrderText("订单排产"));
    // Selecting another order line is what loads its proposals; showOrderLine relies on this
    // signal.
    connect(gridNewOline->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { qryOrderLineAfterScroll(); });
    connect(btnOutExcel, &QPushButton::clicked, this, [this] { btnOutExcelClick(); });
    connect(btnOutExcelAll, &QPushButton::clicked, this, [this] { btnOutExcelAllClick(); });

    allModel_ = new CellColourModel(this);
    allModel_->setDataSet(&all_);
    allModel_->setColumns(ProposalColumns(true));
    allModel_->setRule([this](int row, const QString& field) {
        return DateFields.contains(field) && Late(all_, row) ? LateRed : QColor();
    });
    gridWipToSc_wip = ui::NewReadGrid(this, "gridWipToSc_wip", allModel_);
    addTab(gridWipToSc_wip, OrderText("新订单生产安排"));

    DBChart1 = new ui::GanttView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    addTab(DBChart1, OrderText("订单排产情况"));

    auto* help = new QTextBrowser(this);
    help->setObjectName(QStringLiteral("memoHelp"));
    help->setPlainText(OrderText(
        "订单排产：上方为有建议任务令的订单行，下方为所选订单行的建议任务令；计划完成晚于交货日期的日期以红色显示。\n"
        "“订单排产计划输出”把所选订单行的排产计划输出到工作簿，“全部订单排产计划输出”依次输出所有订单行。\n"
        "订单排产情况以甘特图显示所选订单行的建议任务令。"));
    addTab(help, OrderText("操作说明"));
    // Connected last: adding the first tab makes it current and emits currentChanged, which would
    // otherwise call PageControl1Change while the pages are still being built.
    connect(this, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// The fallback is shown when the message table gives no text for the key, so the operator does not
// get an empty box.
QString MrpOrderPages::msg(const char* key, const char* fallback) const
{
    const QString text = dm_.GetMsg(QStringLiteral("frmMrp_Plan"), QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// A row with either date missing is not late. The time of day counts and equality is on time: due
// at 17:00, an end at 17:00 passes and one at 17:01 the same day is late.
bool MrpOrderPages::Late(const db::DataSet& rows, int row)
{
    const QDateTime end = rows.value(row, QStringLiteral("DATE_PLAN_END")).toDateTime();
    const QDateTime due = rows.value(row, QStringLiteral("SCHEDULE_DATE")).toDateTime();
    return end.isValid() && due.isValid() && end > due;
}

void MrpOrderPages::OpenOrderLines()
{
    try {
        // Both loads stand in one try block, and open_ is set after them. Until they have
        // succeeded once, exportLines refuses to write.
        ApsBenchData(dm_).LoadOrderLines(lines_, false);
        // The inner joins leave out proposals that have no sales-order line, since there would be
        // no order code or due date to show.
        all_.load(dm_.Data_01(),
                  QStringLiteral("SELECT h.ORDER_CODE, m.SOURCE_LINE_id, m.WIP_CODE, m.INV_ITEN_CODE, m.INV_ITEM_NAME, m.PLAN_POR, "
                                 "m.DATE_PLAN_START, m.DATE_PLAN_END, l.REQUESTED_DATE_CUR AS SCHEDULE_DATE FROM WIP_Main m "
                                 "JOIN OM_So_Lines l ON l.id = m.SOURCE_LINE_id JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                 "WHERE m.CUR_State = '01' ORDER BY l.INV_ITEM_CODE, l.REQUESTED_DATE_CUR, m.DATE_PLAN_START, m.id"));
    } catch (const db::DbError& e) {
        form_.op().showMessage(e.message());
        return;
    }
    open_ = true;
    linesModel_->reload();
    allModel_->reload();
    // The first line is chosen, or -1 when there is none, so the proposals are refreshed in both
    // cases.
    showOrderLine(lines_.rowCount() > 0 ? 0 : -1);
}

// The grid's row is checked against lines_ before use; -1 stands for no line, and callers must
// test for it before reading values.
int MrpOrderPages::currentOrderLine() const
{
    const int row = gridNewOline->currentSourceRow();
    return row >= 0 && row < lines_.rowCount() ? row : -1;
}

// Moving the grid to another row emits currentRowChanged, which loads the proposals. If the row is
// already current, as row 0 may be after a reload, no signal comes and the load is called
// directly. A row of -1 also takes the direct path.
void MrpOrderPages::showOrderLine(int row)
{
    if (row >= 0 && gridNewOline->currentSourceRow() != row)
        gridNewOline->setCurrentSourceRow(row);
    else
        qryOrderLineAfterScroll();
}

void MrpOrderPages::qryOrderLineAfterScroll()
{
    const int row = currentOrderLine();
    ApsBenchData data(dm_);
    // Without a current line the load is asked for id 0, which relies on no order line having that
    // id.
    data.LoadLineWorkOrders(wips_, row < 0 ? 0 : lines_.value(row, QStringLiteral("id")).toInt(), false);
    wipModel_->reload();
    // The chart is redrawn here just while it is the visible page; otherwise PageControl1Change
    // draws it when the page is turned to.
    if (currentWidget() == DBChart1)
        ShowOrderGantt();
}

void MrpOrderPages::PageControl1Change()
{
    if (currentWidget() == DBChart1)
        ShowOrderGantt();
}

void MrpOrderPages::ShowOrderGantt()
{
    DBChart1->setChartTitle(OrderText("订单排产情况"));
    DBChart1->setSeriesTitle(QStringLiteral("WIP_MY"));
    const int count = wips_.rowCount();
    std::vector<ui::GanttBar> bars;
    std::vector<std::pair<double, QString>> rows;
    for (int i = 0; i < count; ++i) {
        // Positions count down so that list order runs from the highest value: three proposals get
        // 3, 2 and 1. The bar and its label use the same value, which is what keeps them on one
        // row.
        const double at = double(count - i);
        const QString code = wips_.value(i, QStringLiteral("INV_ITEN_CODE")).toString();
        bars.push_back({at, code, wips_.value(i, QStringLiteral("DATE_PLAN_START")).toDateTime(),
                        wips_.value(i, QStringLiteral("DATE_PLAN_END")).toDateTime(), Late(wips_, i) ? LateRed : QColor()});
        rows.emplace_back(at, code);
    }
    DBChart1->setRowLabels(rows);
    DBChart1->setBars(std::move(bars));
}

// Writes the order line and its proposals below it, and returns the next free sheet row. Starting
// at row 2 with three proposals, the line takes row 2, the proposals rows 3 to 5, and 6 is
// returned.
int MrpOrderPages::writeLine(sheet::WorkbookWriter& book, int r, int lineRow)
{
    ApsBenchData data(dm_);
    // A local set is used instead of wips_, so exporting many lines leaves the proposals on the
    // screen as they are.
    db::DataSet wips;
    data.LoadLineWorkOrders(wips, lines_.value(lineRow, QStringLiteral("id")).toInt(), false);
    book.writeString(r, 0, lines_.value(lineRow, QStringLiteral("ORDER_CODE")).toString(), true);
    book.writeString(r, 1, lines_.value(lineRow, QStringLiteral("CUSTOMER_CODE")).toString(), true);
    book.writeString(r, 2, lines_.value(lineRow, QStringLiteral("INV_ITEM_CODE")).toString(), true);
    book.writeString(r, 3, lines_.value(lineRow, QStringLiteral("INV_ITEM_NAME")).toString(), true);
    book.writeNumber(r, 4, lines_.value(lineRow, QStringLiteral("ORDER_QUANTITY")).toDouble());
    book.writeValue(r, 5, lines_.value(lineRow, QStringLiteral("REQUESTED_DATE_CUR")));
    ++r;
    for (int w = 0; w < wips.rowCount(); ++w, ++r) {
        book.writeString(r, 1, wips.value(w, QStringLiteral("WIP_CODE")).toString());
        book.writeString(r, 2, wips.value(w, QStringLiteral("INV_ITEN_CODE")).toString());
        book.writeString(r, 3, wips.value(w, QStringLiteral("INV_ITEM_NAME")).toString());
        book.writeNumber(r, 4, wips.value(w, QStringLiteral("PLAN_POR")).toDouble());
        // Column 5 stays empty here because the due date stands on the order row above. The column
        // positions must agree with the headings written in exportLines.
        book.writeValue(r, 6, wips.value(w, QStringLiteral("DATE_PLAN_START")));
        book.writeValue(r, 7, wips.value(w, QStringLiteral("DATE_PLAN_END")));
        if (Late(wips, w))
            book.writeString(r, 8, OrderText("延期"));
    }
    return r;
}

// Returns true once the workbook is closed without error. The checks run before a file is asked
// for, so the operator does not pick a name for an export that has nothing to write.
bool MrpOrderPages::exportLines(const std::vector<int>& rows, QString path)
{
    if (!open_) {
        form_.op().showMessage(msg("MSG64", "订单列表没有打开，请先查询订单！"));
        return false;
    }
    if (lines_.rowCount() == 0 || rows.empty()) {
        form_.op().showMessage(msg("MSG65", "没有订单排产数据可以输出！"));
        return false;
    }
    // A path from the caller skips the dialog. Dismissing the dialog ends the export with false
    // and no message.
    if (path.isEmpty()) {
        const std::optional<QString> chosen = form_.op().askFile(OrderText(Title), QStringLiteral("Excel (*.xlsx)"), true);
        if (!chosen || chosen->isEmpty())
            return false;
        path = *chosen;
    }
    sheet::WorkbookWriter book;
    // The sheet is added only if the file opened; after a failure in either step nothing is
    // written and the book's error text is shown below.
    bool ok = book.open(path) && book.addSheet(OrderText(Title));
    if (ok) {
        book.mergeCells(0, 0, 0, 8, OrderText(Title), true);
        book.writeTitleRow(1, {OrderText("订单号"), OrderText("客户/任务令"), OrderText("项目编码"), OrderText("项目名称"),
                               OrderText("数量"), OrderText("交货日期"), OrderText("计划开始"), OrderText("计划完成"),
                               OrderText("说明")});
        book.setColumnWidth(0, 8, 16);
        // Row 0 holds the merged title and row 1 the headings, so data begins at row 2.
        int r = 2;
        for (const int row : rows)
            r = writeLine(book, r, row);   // each line continues below the one before
        // Closing can fail as well, so its result decides what the caller is told.
        ok = book.close();
    }
    if (!ok)
        form_.op().showMessage(book.errorString());
    return ok;
}

// Without a current line an empty list is passed on, and exportLines gives the message for it.
bool MrpOrderPages::btnOutExcelClick(const QString& path)
{
    const int row = currentOrderLine();
    return exportLines(row < 0 ? std::vector<int>{} : std::vector<int>{row}, path);
}

bool MrpOrderPages::btnOutExcelAllClick(const QString& path)
{
    std::vector<int> rows;
    for (int r = 0; r < lines_.rowCount(); ++r)
        rows.push_back(r);
    return exportLines(rows, path);
}

} // namespace tarn::planning
