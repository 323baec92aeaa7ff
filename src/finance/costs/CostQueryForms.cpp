/*
 * Builds three cost windows: cost per item, sales margin per item, and the composition of a sales
 * order line. In the first two a click checks the code, takes the period and hands a CostQueries
 * statement to the list; in the item window a change of row also refills the comparison pages. The
 * third passes the current line of an order list to a tree, whose nodes are stock-out lines. Their
 * texts are remembered and carry the share needed one level deeper. Several grids look at data
 * sets held elsewhere, so a refill must be followed by reload().
 */
#include "finance/costs/CostQueryForms.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

// Field name and caption of the nine overheads. The names serve both as columns of WIP_Main,
// WIP_LINES and SC_LINE_ALL and as grid fields, so they must equal the aliases that CostQueries
// selects.
const char* const OverheadColumns[][2] = {{"Depreciation", "折旧费"}, {"Repairs", "修理费"},   {"Premiums", "保险费"},
                                          {"BusinessCost", "业务费"}, {"lightWater", "水电费"}, {"OtherCost", "其他费用"},
                                          {"GasCost", "燃气费"},      {"RentCost", "租赁费"},   {"transport", "运输费"}};

QString NoCodeMessage(TdmUpdata& dm)
{
    return dm.GetMsg(QStringLiteral("frmCostQry"), QStringLiteral("MSG_NoCode"));
}

// Shows the day without a time. The code that reads these boxes takes just date() and adds its own
// day limits, so the time in `value` has no effect on a query.
QDateTimeEdit* DateBox(const QString& name, const QDateTime& value)
{
    auto* box = new QDateTimeEdit(value);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

// The previous month, first day to last moment (January: December of the year before).
QPair<QDateTime, QDateTime> PreviousMonth(const QDate& today)
{
    // Stepping back from the first of the month works for months of different length, and
    // addMonths(1).addDays(-1) then finds the last day: in March of a leap year the result runs
    // from 1 to 29 February.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59))};
}

// The period and code inputs with "查询" and "退出" in a list form's rows.
void AddInputs(ui::ListForm& list, CostQueryInputs& in, const QDate& today, const std::function<void()>& query)
{
    // Fills `in` with the new widgets before the user can press the query button, whose handler
    // reads them. The period starts out as the whole previous month.
    const auto month = PreviousMonth(today);
    in.dtpFrom = DateBox(QStringLiteral("dtpFrom"), month.first);
    in.dtpTo = DateBox(QStringLiteral("dtpTo"), month.second);
    in.edtItemCode = new QLineEdit;
    in.edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    list.addInput(QStringLiteral("从："), in.dtpFrom);
    list.addInput(QStringLiteral("至："), in.dtpTo);
    list.addInput(QStringLiteral("物料编码"), in.edtItemCode);
    in.btnQuery = list.addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), query);
    // The handler keeps a reference to the form, so the form has to live as long as this button
    // can be clicked.
    in.btnExit = list.addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [&list] { list.closeFunction(); });
    list.exportButton()->setObjectName(QStringLiteral("btnOut"));
}

// The start of the start day to the end of the end day.
QPair<QDateTime, QDateTime> Period(const CostQueryInputs& in)
{
    // The statements compare with <= on the end, so the end day is taken up to its last
    // millisecond; midnight would cut off what happened during that day.
    return {QDateTime(in.dtpFrom->date(), QTime(0, 0)), QDateTime(in.dtpTo->date(), QTime(23, 59, 59, 999))};
}

// The field names must match those set in FillElements, because the model looks the values up by
// name.
QList<ui::GridColumn> ElementGridColumns(const QString& compared)
{
    return {ui::GridColumn::text(QStringLiteral("caption"), QStringLiteral("费用项目")),
            ui::GridColumn::number(QStringLiteral("actual"), QStringLiteral("实际")),
            ui::GridColumn::number(QStringLiteral("compared"), compared),
            ui::GridColumn::number(QStringLiteral("difference"), QStringLiteral("差异"))};
}

void FillElements(db::DataSet& rows, const QList<CostElement>& elements)
{
    // Empties and refills the same object instead of using a new one, since the grid's model holds
    // a pointer to it. The caller has to reload the model afterwards.
    rows = db::DataSet();
    rows.setColumns({QStringLiteral("caption"), QStringLiteral("actual"), QStringLiteral("compared"),
                     QStringLiteral("difference")});
    for (const CostElement& e : elements) {
        const int r = rows.appendRow();
        rows.setValue(r, QStringLiteral("caption"), e.caption);
        rows.setValue(r, QStringLiteral("actual"), e.actual);
        rows.setValue(r, QStringLiteral("compared"), e.compared);
        // Positive when the actual cost lies above the comparison: 120 against 100 gives 20.
        rows.setValue(r, QStringLiteral("difference"), e.difference());
    }
}

// A page of one grid over rows held by the form, under a caption.
QWidget* ElementPage(const QString& name, const QString& caption, ui::GridView*& grid, ui::DataSetModel*& model,
                     db::DataSet& rows, const QString& compared, QObject* owner)
{
    // Returns the page and hands grid and model back through the reference parameters. The page
    // has no parent yet, so the caller must add it to a tab widget, which then owns it.
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(caption));
    model = new ui::DataSetModel(owner);
    model->setColumns(ElementGridColumns(compared));
    // The model keeps the address of the form's rows, so they must outlive it and may not be
    // moved.
    model->setDataSet(&rows);
    grid = new ui::GridView(page);
    grid->setObjectName(name + QStringLiteral("Grid"));
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    layout->addWidget(grid);
    return page;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmCostItemQry::TfrmCostItemQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("物料成本查询"));
    lastYear_ = os::now().date().year() - 1; // the local clock's, as the standards are yearly
    // The window has its own period and code inputs in place of the standard filter bar.
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                                  ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                                  ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                                  ui::GridColumn::text(QStringLiteral("DocKind"), QStringLiteral("来源")),
                                  ui::GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("验收数量")),
                                  ui::GridColumn::dateTime(QStringLiteral("AcceptDate"), QStringLiteral("日期"))};
    // Names and captions are walked with one index, which adds the thirteen cost columns in the
    // order the comparisons expect.
    const QStringList fields = CostQueries::ElementFields();
    const QStringList captions = CostQueries::ElementCaptions();
    for (int i = 0; i < fields.size(); ++i)
        columns << ui::GridColumn::number(fields[i], captions[i]);
    setColumns(columns);
    AddInputs(*this, inputs, dm.Today().date(), [this] { BitBtn1Click(); });

    // Both comparison pages are filled from the current row by showRow; the call sets the grid and
    // model members that showRow uses later.
    tsStd = ElementPage(QStringLiteral("tsStd"), QStringLiteral("实际费用与标准费用的差异"), gridStd, stdModel_, stdRows_,
                        QStringLiteral("标准"), this);
    tsEstimate = ElementPage(QStringLiteral("tsEstimate"), QStringLiteral("实际费用与暂估费用的差异"), gridEstimate,
                             estimateModel_, estimateRows_, QStringLiteral("暂估"), this);
    addPage(tsStd, QStringLiteral("标准成本及费用（上年度的加权平均值）"), [this](int row) { showRow(row); });
    addPage(tsEstimate, QStringLiteral("计划成本及暂估费用（完工时结转）"), [this](int row) { showRow(row); });

    // The own-cost pages show labour and the nine overheads; the subcontract page gets one more
    // column for the processing charge.
    QList<ui::GridColumn> own{ui::GridColumn::number(QStringLiteral("ManPrice"), QStringLiteral("人工费"))};
    QStringList wipSums, scOwn;
    for (const auto& c : OverheadColumns) {
        own << ui::GridColumn::number(QLatin1String(c[0]), QString::fromUtf8(c[1]));
        // An overhead of the order itself plus the sum over its operations. SUM over no operations
        // is null, so the subquery needs its own COALESCE or an order without operations would
        // lose its own amount too.
        wipSums << QStringLiteral("ROUND(CAST(COALESCE(w.%1, 0) + COALESCE((SELECT SUM(l.%1) FROM WIP_LINES l "
                                  "WHERE l.MAIN_ID = w.ID), 0) AS NUMERIC), 2) AS %1")
                       .arg(QLatin1String(c[0]));
        scOwn << QStringLiteral("ROUND(CAST(COALESCE(s.%1, 0) AS NUMERIC), 2) AS %1").arg(QLatin1String(c[0]));
    }
    // DOC_ID alone does not say which table it belongs to. The second parameter carries DocKind,
    // so a purchase line numbered 7 brings up no figures of work order 7.
    gridWipOwn = addQueryPage(
        QStringLiteral("gridWipOwn"), QStringLiteral("加工件本级分摊费用"), own,
        QStringLiteral("SELECT w.ID, ROUND(CAST(COALESCE(w.ManPrice_Align, 0) + COALESCE((SELECT SUM(l.ManPrice) FROM "
                       "WIP_LINES l WHERE l.MAIN_ID = w.ID), 0) AS NUMERIC), 2) AS ManPrice, %1 FROM WIP_Main w "
                       "WHERE w.ID = ? AND ? = 'WIP'")
            .arg(wipSums.join(QStringLiteral(", "))),
        QStringLiteral("ID"), {QStringLiteral("DOC_ID"), QStringLiteral("DocKind")});
    QList<ui::GridColumn> scColumns = own;
    scColumns << ui::GridColumn::number(QStringLiteral("ScMoney"), QStringLiteral("加工费"));
    // The processing charge is unit price times accepted quantity, so 2.5 for 40 pieces shows 100.
    // As above, the DocKind parameter leaves the page empty for rows of another kind.
    gridScOwn = addQueryPage(QStringLiteral("gridScOwn"), QStringLiteral("外协本级成本及分摊费用"), scColumns,
                             QStringLiteral("SELECT s.id, ROUND(CAST(COALESCE(s.ManPrice, 0) AS NUMERIC), 2) AS ManPrice, %1, "
                                            "ROUND(CAST(COALESCE(s.UNIT_PRICE, 0) * COALESCE(s.QTY_ACCEPT, 0) AS NUMERIC), 2) "
                                            "AS ScMoney FROM SC_LINE_ALL s WHERE s.id = ? AND ? = 'SC'")
                                 .arg(scOwn.join(QStringLiteral(", "))),
                             QStringLiteral("id"), {QStringLiteral("DOC_ID"), QStringLiteral("DocKind")});
    // The own-allocation pages show for their kind of row only.
    connect(this, &ui::ListForm::currentRowChanged, this, [this](int row) {
        // With no current row the kind is empty, which hides both own-cost tabs.
        const QString kind = row < 0 ? QString() : valueOfRow(row, QStringLiteral("DocKind")).toString().trimmed();
        const int wip = tabOf(gridWipOwn);
        const int sc = tabOf(gridScOwn);
        // Must be read before the tabs are hidden: when the current tab disappears, the tab widget
        // moves to another one and the user's choice could no longer be told.
        const bool ownShown = pages()->currentIndex() == wip || pages()->currentIndex() == sc;
        if (wip >= 0)
            pages()->setTabVisible(wip, kind == QLatin1String("WIP"));
        if (sc >= 0)
            pages()->setTabVisible(sc, kind == QLatin1String("SC"));
        // A user who was looking at own costs stays with them: moving from a work order to a
        // subcontract line switches to the other own-cost tab.
        if (ownShown && (kind == QLatin1String("WIP") || kind == QLatin1String("SC")))
            pages()->setCurrentIndex(kind == QLatin1String("WIP") ? wip : sc);
        showRow(row);
    });
}

// Accepts the grid as the page itself or nested somewhere inside it. Returns -1 when it is on no
// page, which the callers test before touching a tab.
int TfrmCostItemQry::tabOf(QWidget* grid) const
{
    for (int i = 0; i < pages()->count(); ++i)
        if (pages()->widget(i) == grid || pages()->widget(i)->isAncestorOf(grid))
            return i;
    return -1;
}

bool TfrmCostItemQry::BitBtn1Click()
{
    // An empty text would become a pattern that matches every code, so the query is refused with a
    // message and the previous list stays.
    if (inputs.edtItemCode->text().trimmed().isEmpty()) {
        op().showMessage(NoCodeMessage(dm_));
        return false;
    }
    const auto period = Period(inputs);
    setListQuery(CostQueries::ItemCostSelect(),
                 CostQueries::ItemCostValues(inputs.edtItemCode->text(), period.first, period.second), QStringLiteral("RN"));
    return runQuery();
}

// Recomputes both comparisons for a row of the list, or empties them for a negative row. It
// depends on a list loaded from ItemCostSelect, since it reads the quantity, the thirteen elements
// and the document id by that statement's names.
void TfrmCostItemQry::showRow(int sourceRow)
{
    // Cleared first, so that without a row or after a database error no figures of the previous
    // row remain.
    standard_.clear();
    estimate_.clear();
    if (sourceRow >= 0) {
        const double q = valueOfRow(sourceRow, QStringLiteral("QTY_ACCEPT")).toDouble();
        QList<double> actual;
        // Collected in ElementFields order, which is how the comparison functions pair them with
        // their own columns.
        for (const QString& f : CostQueries::ElementFields())
            actual << valueOfRow(sourceRow, f).toDouble();
        const int item = valueOfRow(sourceRow, QStringLiteral("ITEM_ID")).toInt();
        try {
            // If the second query fails, the standard loaded by the first is still shown and the
            // estimate page stays empty.
            standard_ = CostQueries::AgainstStandard(dm_.Data_01(), item, lastYear_, q, actual);
            estimate_ = CostQueries::AgainstEstimate(dm_.Data_01(),
                                                     valueOfRow(sourceRow, QStringLiteral("ITEM_SOURCE_TYPE")).toString(),
                                                     valueOfRow(sourceRow, QStringLiteral("DOC_ID")).toInt(), q, actual);
        } catch (const db::DbError& e) {
            op().showError(e.message());
        }
    }
    // The rows are replaced before the models are reloaded; the other way round the grids would
    // show the old state.
    FillElements(stdRows_, standard_);
    FillElements(estimateRows_, estimate_);
    stdModel_->reload();
    estimateModel_->reload();
}

// ---------------------------------------------------------------------------------------------

TfrmCostOmQry::TfrmCostOmQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("订单毛利查询"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    // The columns follow the aliases of SalesProfitSelect. Margin is a percentage, worked out in
    // the statement from revenue and total cost.
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                                  ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                                  ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                                  ui::GridColumn::number(QStringLiteral("Quantity"), QStringLiteral("销售数量")),
                                  ui::GridColumn::number(QStringLiteral("Revenue"), QStringLiteral("销售收入")),
                                  ui::GridColumn::number(QStringLiteral("TotalCost"), QStringLiteral("总成本")),
                                  ui::GridColumn::number(QStringLiteral("Margin"), QStringLiteral("利润率")),
                                  ui::GridColumn::number(QStringLiteral("MaterialPrice"), QStringLiteral("材料费")),
                                  ui::GridColumn::number(QStringLiteral("ManPrice"), QStringLiteral("人工费")),
                                  ui::GridColumn::number(QStringLiteral("MakePrice"), QStringLiteral("制造费用"))};
    for (const auto& c : OverheadColumns)
        columns << ui::GridColumn::number(QLatin1String(c[0]), QString::fromUtf8(c[1]));
    columns << ui::GridColumn::dateTime(QStringLiteral("LastDate"), QStringLiteral("最近出库日期"));
    setColumns(columns);
    AddInputs(*this, inputs, dm.Today().date(), [this] { BitBtn1Click(); });
}

bool TfrmCostOmQry::BitBtn1Click()
{
    // The same rule as in the item window: a blank code would select every item.
    if (inputs.edtItemCode->text().trimmed().isEmpty()) {
        op().showMessage(NoCodeMessage(dm_));
        return false;
    }
    const auto period = Period(inputs);
    setListQuery(CostQueries::SalesProfitSelect(),
                 CostQueries::SalesProfitValues(inputs.edtItemCode->text(), period.first, period.second),
                 QStringLiteral("RN"));
    return runQuery();
}

// ---------------------------------------------------------------------------------------------

TSoOrdersPage::TSoOrdersPage(TdmUpdata& dm, ui::FormContext ctx) : ui::ListForm(std::move(ctx)), dm_(dm)
{
    setObjectName(QStringLiteral("SoOrders"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns({ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单号")),
                ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户")),
                ui::GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
                ui::GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("订单日期"))});
    const QDate today = dm.Today().date();
    // The period opens with the first of this month and reaches to the end of tomorrow, as the
    // queries extend the chosen end day to its last millisecond.
    dtpFrom = DateBox(QStringLiteral("dtpFrom"), QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    dtpTo = DateBox(QStringLiteral("dtpTo"), QDateTime(today.addDays(1), QTime(0, 0)));
    cbCustomer = new QComboBox;
    cbCustomer->setObjectName(QStringLiteral("cbCustomer"));
    cbSalesman = new QComboBox;
    cbSalesman->setObjectName(QStringLiteral("cbSalesman"));
    addInput(QStringLiteral("从："), dtpFrom);
    addInput(QStringLiteral("至："), dtpTo);
    addInput(QStringLiteral("客户"), cbCustomer);
    addInput(QStringLiteral("业务员"), cbSalesman);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    // The handler is empty because the page does not know the tree; TfrmSoItemCost connects to
    // this button and carries out the step.
    btnCompose = addButton(QStringLiteral("btnCompose"), QStringLiteral("查看构成信息"), [] {});
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { closeFunction(); });
    exportButton()->setObjectName(QStringLiteral("btnOut"));
    // The lower grid lists the lines of the current order, limited to those with a shipped
    // quantity, because a line that has delivered nothing has no lots to follow.
    setDetail({ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
               ui::GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
               ui::GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("不含税单价"))},
              QStringLiteral("SELECT l.id, l.INV_ITEM_CODE, i.NAME, l.SHIPPED_QUANTITY, l.UNIT_PRICE_NoTax FROM OM_So_Lines l "
                             "LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID WHERE l.HEADER_ID = ? AND l.SHIPPED_QUANTITY > 0"),
              QStringLiteral("id"));
    // Connected after both combo boxes exist, since fillChoices uses them. The calls below then
    // fill the choices and run a first query, so the page opens with a list.
    connect(dtpFrom, &QDateTimeEdit::dateChanged, this, [this] { fillChoices(); });
    connect(dtpTo, &QDateTimeEdit::dateChanged, this, [this] { fillChoices(); });
    fillChoices();
    BitBtn1Click();
}

namespace {

// An order of the period by its stored day; a day an older version kept as a text (SQLite) lies
// in no period.
QString OrderedWithin(const db::Dialect& dialect)
{
    // The condition holds two placeholders, start then end. Statements that include it bind these
    // first and append further values behind them.
    return db::StoredDayMeets(dialect, QStringLiteral("DATE_ORDERED"), QStringLiteral(">= ? AND DATE_ORDERED <= ?"));
}

} // namespace

// Offers the customers and salesmen that occur in the chosen period and tries to keep the current
// selection. An error in one box is reported and the other is still filled.
void TSoOrdersPage::fillChoices()
{
    const QDateTime from(dtpFrom->date(), QTime(0, 0));
    const QDateTime to(dtpTo->date(), QTime(23, 59, 59, 999));
    for (QComboBox* box : {cbCustomer, cbSalesman}) {
        const QString column = box == cbCustomer ? QStringLiteral("CUSTOMER_CODE") : QStringLiteral("SalesAgentName");
        const QString kept = box->currentText();
        box->clear();
        // The empty first entry stands for no restriction; BitBtn1Click adds its condition for
        // non-empty texts alone.
        box->addItem(QString());
        try {
            db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT %1 FROM OM_So_Headers WHERE %2 "
                                                             "AND %1 IS NOT NULL ORDER BY %1")
                                                  .arg(column, OrderedWithin(dm_.Data_01().dialect())),
                                              {from, to});
            while (q.next())
                box->addItem(q.value(0).toString().trimmed());
        } catch (const db::DbError& e) {
            op().showError(e.message());
        }
        // findText gives -1 when the earlier choice does not occur in the new period; the maximum
        // turns this into 0, the empty entry.
        box->setCurrentIndex(std::max(0, box->findText(kept)));
    }
}

void TSoOrdersPage::BitBtn1Click()
{
    // ID at the end of the ordering settles ties between orders of one customer and date, which
    // keeps the numbering the same from one run to the next.
    QString sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY CUSTOMER_CODE, DATE_ORDERED, ID) AS RN, ID, ORDER_CODE, "
                                 "CUSTOMER_CODE, SalesAgentName, DATE_ORDERED FROM OM_So_Headers WHERE ")
                  + OrderedWithin(dm_.Data_01().dialect());
    QVariantList values{QDateTime(dtpFrom->date(), QTime(0, 0)), QDateTime(dtpTo->date(), QTime(23, 59, 59, 999))};
    // A condition and its value are added together, so placeholders and values stay in step
    // whichever filters are set.
    if (!cbCustomer->currentText().isEmpty()) {
        sql += QStringLiteral(" AND CUSTOMER_CODE = ?");
        values << cbCustomer->currentText();
    }
    if (!cbSalesman->currentText().isEmpty()) {
        sql += QStringLiteral(" AND SalesAgentName = ?");
        values << cbSalesman->currentText();
    }
    // The numbered select is wrapped so that RN is an ordinary column of the outer statement and
    // can serve as the key.
    setListQuery(QStringLiteral("SELECT * FROM (%1) o").arg(sql), values, QStringLiteral("RN"));
    setDetailParameter(QStringLiteral("ID"));
    runQuery();
}

// Gives 0 when no line is selected, which btnComposeClick takes as nothing to show.
int TSoOrdersPage::currentLine() const
{
    const int row = detailGrid()->currentSourceRow();
    return row < 0 ? 0 : detailModel()->value(row, QStringLiteral("id")).toInt();
}

// ---------------------------------------------------------------------------------------------

void TSoCostTreeData::setLine(int soLine)
{
    // Drops everything derived from the previous line. The texts must go as well, because they
    // hold shares worked out for that line's deliveries.
    soLine_ = soLine;
    texts_.clear();
    components_ = db::DataSet();
    operations_ = db::DataSet();
    producer_ = {};
    noItem_ = false;
}

// Supplies the tree one level at a time. A null key asks for the root, -1 is the root itself and
// stands for the order line, and other keys are ids of stock-out lines. A level can be built just
// after its parent level, because that step stored the parent's text.
std::vector<ui::CategoryNode> TSoCostTreeData::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> nodes;
    if (soLine_ <= 0)
        return nodes;
    if (parentKey.isNull()) {
        db::Query q = conn_.query(QStringLiteral("SELECT i.CODE, i.NAME FROM OM_So_Lines l JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                                                 "WHERE l.id = ?"),
                                  {soLine_});
        // When the line or its item is not found, the root shows the line's number, so there is
        // still a node to look at.
        const QString text = q.next() ? q.text(QStringLiteral("CODE")) + QStringLiteral("__") + q.text(QStringLiteral("NAME"))
                                      : QString::number(soLine_);
        nodes.push_back({QVariant(-1), text});
        return nodes;
    }
    const int key = parentKey.toInt();
    if (key == -1) {
        // First level: the stock lines delivered for this order line, limited to made and
        // subcontracted items. The left join keeps a delivery that has no lot.
        db::Query q = conn_.query(QStringLiteral("SELECT o.id, o.Trans_QUANTITY, i.CODE, i.NAME, l.Trans_QUANTITY AS LOT_QTY "
                                                 "FROM inv_material_transactions_Detail o "
                                                 "JOIN inv_material_transactions_main m ON m.ID = o.doc_ID "
                                                 "JOIN inv_items i ON i.ID = o.ITEM_ID "
                                                 "LEFT JOIN inv_material_transactions_Detail l ON l.id = o.intransLineID "
                                                 "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' AND o.SOURCE_LINE_ID = ? "
                                                 "AND UPPER(i.ITEM_SOURCE_TYPE) IN ('WIP', 'SC') ORDER BY o.id"),
                                  {soLine_});
        while (q.next()) {
            double share = 0;
            const bool has = CostQueries::ShareOf(q.number(QStringLiteral("Trans_QUANTITY")), q.number(QStringLiteral("LOT_QTY")), share);
            const int id = q.integer(QStringLiteral("id"));
            const QString text = CostQueries::NodeText(q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")), has, share);
            // Remembered under the stock-out line's id, because children and cost rows of this
            // node later need nothing but the share in this text.
            texts_.insert(id, text);
            nodes.push_back({QVariant(id), text});
        }
        return nodes;
    }
    double share = 0;
    if (!CostQueries::ShareOfText(texts_.value(key), share))
        return nodes;
    // A delivery of 30 from a lot of 40 has share 0.75. If the order that made this lot was issued
    // 20 from a lot of 50, the child gets 0.75 * 20 / 50 = 0.3.
    for (const auto& child : CostQueries::IssuedLots(conn_, CostQueries::ProducerOf(conn_, key, share), share)) {
        texts_.insert(child.first, child.second);
        nodes.push_back({QVariant(child.first), child.second});
    }
    return nodes;
}

// Fills the component and operation tables for one node. They are emptied first, so a node that
// ends in an early return shows none of the previous node's rows.
void TSoCostTreeData::loadRows(const QVariant& nodeKey)
{
    components_ = db::DataSet();
    operations_ = db::DataSet();
    producer_ = {};
    noItem_ = false;
    // A null key is treated like the root, which has no producer and therefore no rows.
    const int key = nodeKey.isNull() ? -1 : nodeKey.toInt();
    double share = 0;
    // A node without a share computes nothing.
    if (key <= 0 || !CostQueries::ShareOfText(texts_.value(key), share))
        return;
    producer_ = CostQueries::ProducerOf(conn_, key, share);
    // Remembered as a flag instead of being reported here; currentNodeChanged asks for it and
    // shows the message.
    if (!producer_.hasItem) {
        noItem_ = true;
        return;
    }
    // A producer of another kind, or a lot that was not found, matches neither branch and leaves
    // both tables empty. Operations are loaded for work orders alone.
    if (producer_.kind == QLatin1String("WIP")) {
        components_.load(conn_, CostQueries::ComponentsSelect(false),
                         CostQueries::ComponentsValues(producer_.source, producer_.attributable));
        operations_.load(conn_, CostQueries::OperationsSelect(),
                         CostQueries::OperationsValues(producer_.source, producer_.attributable));
    } else if (producer_.kind == QLatin1String("SC")) {
        components_.load(conn_, CostQueries::ComponentsSelect(true),
                         CostQueries::ComponentsValues(producer_.source, producer_.attributable));
    }
}

// data_ is passed to the base class before it is constructed, as bases are initialised first; the
// base constructor may keep the reference but must not call into it.
TSoCostTreePage::TSoCostTreePage(TdmUpdata& dm, ui::FormContext ctx)
    : ui::TreeGridForm(std::move(ctx), data_), dm_(dm), data_(dm.Data_01())
{
    setObjectName(QStringLiteral("SoCostTree"));
    grid()->setObjectName(QStringLiteral("gridComponents"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                ui::GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需求数量")),
                ui::GridColumn::number(QStringLiteral("StdQty"), QStringLiteral("标准数量")),
                ui::GridColumn::number(QStringLiteral("ActQty"), QStringLiteral("实际数量")),
                ui::GridColumn::number(QStringLiteral("StdMoney"), QStringLiteral("标准金额")),
                ui::GridColumn::number(QStringLiteral("ActMoney"), QStringLiteral("实际金额"))});
    grid()->setTotalColumns({gridModel()->columnOf(QStringLiteral("StdMoney")), gridModel()->columnOf(QStringLiteral("ActMoney"))});
    operationsModel_ = new ui::DataSetModel(this);
    operationsModel_->setColumns({ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                  ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                                  ui::GridColumn::number(QStringLiteral("StdManPrice"), QStringLiteral("标准人工")),
                                  ui::GridColumn::number(QStringLiteral("StdMakePrice"), QStringLiteral("标准其他"))});
    // The model points into data_, whose loadRows refills the same object, so this grid follows a
    // new node once reload() has been called.
    operationsModel_->setDataSet(&data_.operations_);
    gridOperations = new ui::GridView;
    gridOperations->setObjectName(QStringLiteral("gridOperations"));
    gridOperations->setSourceModel(operationsModel_);
    gridOperations->setReadOnly(true);
    gridOperations->setTotalColumns({operationsModel_->columnOf(QStringLiteral("StdManPrice")),
                                     operationsModel_->columnOf(QStringLiteral("StdMakePrice"))});
    pagesBox = new QTabWidget;
    pagesBox->setObjectName(QStringLiteral("pagesBox"));
    setContentWidget(pagesBox);
    // The components (with 打印 and 输出) above the operations.
    auto* make = new QSplitter(Qt::Vertical);
    make->setObjectName(QStringLiteral("tsMake"));
    // The base class's row pane is moved into the splitter. Qt makes a widget invisible when its
    // parent changes, so it is shown again after the move.
    make->addWidget(rowsPane());
    make->addWidget(gridOperations);
    rowsPane()->show();
    pagesBox->addTab(make, QStringLiteral("制造加工信息"));
    lblSubcontract = new QLabel;
    lblSubcontract->setObjectName(QStringLiteral("tsSc"));
    lblSubcontract->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pagesBox->addTab(lblSubcontract, QStringLiteral("外协成本"));
}

void TSoCostTreePage::showLine(int soLine)
{
    // The order counts: the old line's data goes first, the reload then clears the operations
    // grid, and loadTree asks data_ for nodes of the new line.
    data_.setLine(soLine);
    operationsModel_->reload();
    loadTree();
}

void TSoCostTreePage::currentNodeChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base handler runs first; the operations grid, the message and the label then work with
    // what data_ holds after it.
    ui::TreeGridForm::currentNodeChanged(current, previous);
    operationsModel_->reload();
    if (data_.nodeWithoutItem()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmOmQrySubItem"), QStringLiteral("MSG01")));
        return;
    }
    // A subcontracted lot's material list shows in the component grid; its line beside.
    const CostQueries::Producer& p = data_.producer();
    // Names the subcontract line and the quantity charged to this node, which is the lot quantity
    // times the share. For other kinds the label is emptied.
    lblSubcontract->setText(p.kind == QLatin1String("SC")
                                ? QStringLiteral("外协订单行 %1，计算数量 %2").arg(p.source).arg(p.attributable)
                                : QString());
}

// ---------------------------------------------------------------------------------------------

TfrmSoItemCost::TfrmSoItemCost(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("订单成本"));
    orders = new TSoOrdersPage(dm, context());
    tree = new TSoCostTreePage(dm, context());
    addPage(orders, QStringLiteral("确定已销售项目"));
    addPage(tree, QStringLiteral("项目材料使用情况"));
    // The connection is made here because this window knows both pages: the line is read from one
    // and shown in the other.
    connect(orders->btnCompose, &QToolButton::clicked, this, [this] { btnComposeClick(); });
    showPage(orders);
}

// Returns false and stays on the order list when no order line is selected. Otherwise the tree is
// loaded before its page comes to the front.
bool TfrmSoItemCost::btnComposeClick()
{
    const int line = orders->currentLine();
    if (line <= 0)
        return false;
    tree->showLine(line);
    showPage(tree);
    return true;
}

} // namespace tarn::finance
