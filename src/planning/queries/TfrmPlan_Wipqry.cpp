/*
 * Shows production from three sides on three tabs: work orders with their operations and a quality
 * chart, sales-order lines, and value per product. The constructor builds the pages, sets the two
 * queries that take no input, and ends with the first search. Title clicks on the three grids
 * write the same column_ and caption, and btnSerchClick then uses that column to query the work
 * orders. When the current order changes, its state appears in the combo box, and a reset of its
 * operation lines redraws the chart. Export takes the grid of the tab shown.
 */
#include "planning/queries/TfrmPlan_Wipqry.h"
#include "planning/queries/WipQueries.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

namespace tarn::planning {

TfrmPlan_Wipqry::TfrmPlan_Wipqry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), column_(QStringLiteral("INV_ITEM_CODE"))
{
    setObjectName(QStringLiteral("frmPlan_Wipqry"));
    setWindowTitle(QStringLiteral("在制任务令查询"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();

    DateTimePicker2 = new QDateEdit(dm_.Today().date().addDays(10));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lbl_Serch = new QLabel;
    lbl_Serch->setObjectName(QStringLiteral("lbl_Serch"));
    edtInput = new QLineEdit;
    edtInput->setObjectName(QStringLiteral("edtInput"));
    edtInput->setMaxLength(100);   // the widest column searched (INV_ITEM_NAME, MAP_NO)
    dbbwipState = new QComboBox;
    dbbwipState->setObjectName(QStringLiteral("dbbwipState"));
    dbbwipState->addItems({QStringLiteral("NEW"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    // Display only: the box follows the current row through showState and is no search condition.
    dbbwipState->setEnabled(false);
    addInput(QStringLiteral("截止日期"), DateTimePicker2);
    addInput(QString(), lbl_Serch);
    addInput(QString(), edtInput);
    addInput(QStringLiteral("状态"), dbbwipState);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmPlan_Wipqry::btnSerchClick);

    btnSerch = addButton(QStringLiteral("btnSerch"), QStringLiteral("查询"), [this] { btnSerchClick(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出"), [this] { BitBtn2Click(); });
    // The lambda reads DBChart1 when clicked, so the button can be added before the chart view is
    // created further down.
    addButton(QStringLiteral("btnChartOut"), QStringLiteral("输出图形"), [this] { dm_.Shell().ShowChartExport(*DBChart1); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    // The work orders (Grid2) with the operation lines of the current one under them.
    setColumns({ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                ui::GridColumn::number(QStringLiteral("POR"), QStringLiteral("计划数量")),
                ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("投产数量")),
                ui::GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("完工数量")),
                ui::GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("入库数量")),
                ui::GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态")),
                ui::GridColumn::dateTime(QStringLiteral("PLAN_DATE"), QStringLiteral("计划日期")),
                ui::GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("要求完工时间")),
                ui::GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改时间")),
                ui::GridColumn::text(QStringLiteral("LAST_UPDATED_BYNAME"), QStringLiteral("修改人"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid2TitleButtonClick(listRows()->fieldOf(column)); });
    // A view gets a new selection model whenever a model is set on it, so this has to come after
    // the grid has its model. An invalid index passes an empty field, which clears the hint.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        Grid2CellChanged(current.isValid() ? listRows()->fieldOf(current.column()) : QString());
    });
    connect(this, &ListForm::currentRowChanged, this, &TfrmPlan_Wipqry::showState);

    // Only the SQL text is used, so the empty order ID given here is never bound; the statement
    // keeps its one placeholder for the order.
    const BoundQuery ops = TWipQueries::OperationLines(QVariant());
    setDetail({ui::GridColumn::number(QStringLiteral("rec_No"), QStringLiteral("序号"), false, true),
               ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
               ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
               ui::GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
               ui::GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
               ui::GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数")),
               ui::GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数")),
               ui::GridColumn::number(QStringLiteral("QTY_SEND_CHECK"), QStringLiteral("送检数")),
               ui::GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数")),
               ui::GridColumn::number(QStringLiteral("cal_QtyErrAll"), QStringLiteral("不良数")),
               ui::GridColumn::text(QStringLiteral("CHECKTECH_FIRST"), QStringLiteral("首检")),
               ui::GridColumn::text(QStringLiteral("IS_KEY_TECH"), QStringLiteral("关键工序")),
               ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
               ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划结束"))},
              ops.sql, QStringLiteral("rec_No"));

    // The chart of the current order's operations beside the work orders.
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("任务令工序质量情况"));
    DBChart1 = new QChartView(chart);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->setMinimumWidth(360);
    addPage(DBChart1, QStringLiteral("任务令工序质量情况"), [this](int) { drawChart(); });
    connect(detailModel(), &QAbstractItemModel::modelReset, this, &TfrmPlan_Wipqry::drawChart);
    pages()->setMaximumWidth(640);   // the work orders keep the larger part

    // The sales-order lines in production (Grid7).
    Grid7 = addResultPage(QStringLiteral("在制任务令质量情况"), QStringLiteral("在制订单"),
                          {ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
                           ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                           ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                           ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码")),
                           ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                           ui::GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订购数量")),
                           ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                           ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
                           ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                           ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                           ui::GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
                           ui::GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发数量")),
                           ui::GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期")),
                           ui::GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                           ui::GridColumn::text(QStringLiteral("Priority_Type"), QStringLiteral("优先级"))});
    Grid7->setObjectName(QStringLiteral("Grid7"));
    Grid7->setSortingEnabled(false);
    // The query takes no text or column, so a search does not narrow this tab.
    const BoundQuery lines = TWipQueries::OrderLines();
    setResultQuery(lines.sql, lines.values, QStringLiteral("RN"));
    connect(Grid7->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid7TitleButtonClick(resultRows()->fieldOf(column)); });

    // The value of work in progress per product (grdWipAll).
    wipAllColumns_ = {ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("产品编码")),
                      ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("产品名称")),
                      ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                      ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                      ui::GridColumn::number(QStringLiteral("WipQty"), QStringLiteral("在制数量")),
                      ui::GridColumn::number(QStringLiteral("subMMoney"), QStringLiteral("在制材料金额")),
                      ui::GridColumn::number(QStringLiteral("TechMoney"), QStringLiteral("在制工序金额"))};
    grdWipAll = addSummaryPage(QStringLiteral("在制任务令质量情况"), QStringLiteral("grdWipAll"), QStringLiteral("在制任务令统计"),
                               wipAllColumns_);
    const BoundQuery value = TWipQueries::WipValue();
    // RN numbers the rows, but SQL promises no row order without an ORDER BY, so one is added.
    setSummaryQuery(grdWipAll, value.sql + QStringLiteral(" ORDER BY RN"), value.values);
    grdWipAll->setSortingEnabled(false);
    connect(grdWipAll->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The product's columns stand for the order's item code and name.
        const QString field = column >= 0 && column < wipAllColumns_.size() ? wipAllColumns_.at(column).field : QString();
        // NAME has no entry in WipTitles and would fall back to the item code, so it is
        // translated. CODE needs no translation, because that fallback is the item code; MAP_NO is
        // listed under its own name.
        Grid2TitleButtonClick(field == QLatin1String("NAME") ? QStringLiteral("INV_ITEM_NAME") : field);
    });
    connect(grdWipAll, &QAbstractItemView::doubleClicked, this, &TfrmPlan_Wipqry::ShowWipTotals);

    // An empty title selects the first entry and so sets the caption of the item code. column_
    // then gets the other spelling of that name, which WorkOrders maps to the same
    // a.INV_ITEN_CODE, so caption and search still agree.
    Grid2TitleButtonClick(QString());
    column_ = QStringLiteral("INV_ITEM_CODE");
    btnSerchClick();
    showResultPage(grid());
}

void TfrmPlan_Wipqry::btnSerchClick()
{
    // The title clicks run no query themselves; a newly chosen column takes effect here, together
    // with the text as it now stands.
    const BoundQuery q = TWipQueries::WorkOrders(edtInput->text(), column_);
    setListQuery(q.sql, q.values, QStringLiteral("ID"));
    runQuery();
}

void TfrmPlan_Wipqry::Grid2TitleButtonClick(const QString& field)
{
    // A title without an entry, such as POR, resolves to the item code, and the caption is taken
    // from the same entry as the column, so the two stay in step.
    const TWipQueries::SearchColumn chosen = TWipQueries::OfWipTitle(field);
    column_ = chosen.field;
    lbl_Serch->setText(dm_.GetMsg(chosen.section, chosen.key));
}

void TfrmPlan_Wipqry::Grid7TitleButtonClick(const QString& field)
{
    // Uses its own title table but the same column_ and label as Grid2TitleButtonClick, so the
    // last click on either grid decides the next search.
    const TWipQueries::SearchColumn chosen = TWipQueries::OfOrderLineTitle(field);
    column_ = chosen.field;
    lbl_Serch->setText(dm_.GetMsg(chosen.section, chosen.key));
}

void TfrmPlan_Wipqry::Grid2CellChanged(const QString& field)
{
    // The tooltip belongs to the whole grid, so it has to be cleared when the current cell leaves
    // the state column.
    grid()->setToolTip(field.compare(QLatin1String("CUR_State"), Qt::CaseInsensitive) == 0
                           ? dm_.GetMsg(QStringLiteral("frmWip_Query"), QStringLiteral("MSG01"))
                           : QString());
}

// A negative row means no current order and gives an empty state. Trimming matters because
// findText compares the whole text by default: "5 " becomes "5" and selects index 4, while a state
// not in the list gives -1 and empties the box.
void TfrmPlan_Wipqry::showState(int sourceRow)
{
    const QString state = sourceRow >= 0 ? valueOfRow(sourceRow, QStringLiteral("CUR_State")).toString().trimmed() : QString();
    dbbwipState->setCurrentIndex(dbbwipState->findText(state));
}

// Rebuilds the chart from the operation lines in two passes: first the three lists the accessors
// hand out, then the bars from those lists. The lists are cleared and filled together, so an index
// means the same operation in each of them. With no model or no lines the result is an empty
// chart.
void TfrmPlan_Wipqry::drawChart()
{
    // Reading the remaining lines may reset the model, which draws again: once is enough.
    if (drawing_)
        return;
    drawing_ = true;
    ui::PagedQueryModel* ops = detailModel();
    // The model reads its rows in pages; without this the chart would lack the operations not yet
    // read.
    if (ops)
        ops->fetchAll();
    drawing_ = false;
    categories_.clear();
    passed_.clear();
    rejects_.clear();
    for (int r = 0; ops && r < ops->rowCount(); ++r) {
        // The number keeps the categories distinct, because a category axis drops duplicates:
        // operations 1 and 2 both named Milling give "1 Milling" and "2 Milling". The name is
        // inserted last, so a percent sign in it is not taken for a placeholder.
        categories_ << QStringLiteral("%1 %2").arg(ops->value(r, QStringLiteral("rec_No")).toInt())
                           .arg(ops->value(r, QStringLiteral("TechNAME")).toString().trimmed());
        passed_ << ops->value(r, QStringLiteral("QTY_CHECK_PASSED")).toDouble();
        rejects_ << ops->value(r, QStringLiteral("cal_QtyErrAll")).toDouble();
    }
    // A new chart each time: the old one's axes would stay in the scene.
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("任务令工序质量情况"));
    QChart* old = DBChart1->chart();
    DBChart1->setChart(chart);
    // setChart hands the previous chart back to the caller, so it has to be deleted here, and only
    // after the view has let it go.
    delete old;
    auto* good = new QBarSet(QStringLiteral("合格数"));
    auto* bad = new QBarSet(QStringLiteral("不良数"));
    double top = 0;
    for (int i = 0; i < categories_.size(); ++i) {
        good->append(passed_.at(i));
        bad->append(rejects_.at(i));
        top = std::max({top, passed_.at(i), rejects_.at(i)});
    }
    auto* series = new QBarSeries;
    series->append(good);
    series->append(bad);
    // A series can be attached to an axis only once both belong to the chart, so addSeries and
    // addAxis come before attachAxis.
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories_);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Leaves a tenth of headroom: a highest bar of 50 gives 0 to 55 before applyNiceNumbers
    // adjusts it. With no bar above 0 the range is 0 to 1, since 0 to 0 would leave the axis
    // without extent.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

// Sums the two money columns over the summary rows and keys each text by its column's position in
// wipAllColumns_, so that list must stay in the grid's column order. Null amounts count as 0.
void TfrmPlan_Wipqry::ShowWipTotals()
{
    const db::DataSet* rows = summaryRows(grdWipAll);
    if (!rows)
        return;
    QHash<int, QString> texts;
    for (int col = 0; col < wipAllColumns_.size(); ++col) {
        const QString& field = wipAllColumns_.at(col).field;
        if (field != QLatin1String("subMMoney") && field != QLatin1String("TechMoney"))
            continue;
        double sum = 0;
        for (int r = 0; r < rows->rowCount(); ++r)
            sum += rows->value(r, field).toDouble();
        // Right-aligned to ten characters with two decimals: 1234.5 becomes "1234.50" with three
        // spaces before it.
        texts.insert(col, QStringLiteral("%1").arg(sum, 10, 'f', 2));
    }
    grdWipAll->setTotalTexts(texts);
}

void TfrmPlan_Wipqry::BitBtn2Click()
{
    QWidget* shown = resultPages() ? resultPages()->currentWidget() : nullptr;
    if (shown == grdWipAll) {
        exportGrid(*grdWipAll, QStringLiteral("在制任务令信息"));
        return;
    }
    // The value tab has a fixed title; the other two share this one, which ends in the date chosen
    // in DateTimePicker2.
    const QString title = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")) + QStringLiteral("(  -- ")
                          + DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(")");
    // A page other than Grid7 stands for the work orders, as does a null one when there are no
    // result pages.
    exportGrid(shown == Grid7 ? *Grid7 : *grid(), title);
}

} // namespace tarn::planning
