/*
 * Shows the stored monthly values of one KPI as a table and a trend chart, beside an editable grid
 * of the KPI definitions. The combo and the current row of the definition grid name the same KPI,
 * and each follows the other. A query saves held flag edits, computes the due months, reloads the
 * definitions, then reads the chosen months for table and chart, so looking at values can also
 * write them. The shared flag querying_ keeps row moves and page turns caused by this work from
 * starting it again.
 */
#include "finance/kpi/Tfrm_KpiValue.h"
#include "platform/os/Operator.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/queries/PriceCharts.h"
#include "sales/queries/QueryCharts.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QChartView>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::finance {

namespace {

const char* const KpiSection = "frm_KpiValue";

// The parent owns the returned widget, so callers keep only a plain pointer.
QDateEdit* KpiDateEdit(QWidget* parent, const char* name, const QDate& day)
{
    auto* edit = new QDateEdit(day, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// 2024-03-15 gives 202403, the same figure the query builds from Year and Month. It orders
// correctly across a year end (202312 < 202401) but is no month count: those two differ by 89.
int YearMonth(const QDate& day)
{
    return day.year() * 100 + day.month();
}

} // namespace

Tfrm_KpiValue::Tfrm_KpiValue(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), today_(dm.Today())
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("经营指标（KPI）"));
    resize(1000, 640);

    // Going back 366 days reaches the same month a year earlier, or the one before it: 2024-03-15
    // gives 2023-03-15, while 2023-03-01 gives 2022-02-28.
    dtpFrom = KpiDateEdit(this, "dtpFrom", today_.date().addDays(-366));
    dtpTo = KpiDateEdit(this, "dtpTo", today_.date());
    filterBar()->addInput(QStringLiteral("从："), dtpFrom);
    filterBar()->addInput(QStringLiteral("至："), dtpTo);
    cmbKpi = new ui::LookupCombo(this);
    cmbKpi->setObjectName(QStringLiteral("cmbKpi"));
    cmbKpi->setSource(std::make_shared<ui::LookupSource>(
                          dm_.Data_01(),
                          QStringLiteral("SELECT ID, KPI_NAME, First_Business_DATE, Last_calculate_DATE, ReCalculate FROM KPI_Main"),
                          QVariantList{}, QStringLiteral("ID"), QStringLiteral("KPI_NAME"), QStringLiteral("KPI_NAME")),
                      {{QStringLiteral("KPI_NAME"), QStringLiteral("KPI类别")},
                       {QStringLiteral("ID"), QStringLiteral("ID")},
                       {QStringLiteral("First_Business_DATE"), QStringLiteral("相关业务最早日期")},
                       {QStringLiteral("Last_calculate_DATE"), QStringLiteral("计算日期")},
                       {QStringLiteral("ReCalculate"), QStringLiteral("重算")}});
    cmbKpi->setShowName(false);
    cmbKpi->setOperator(&op());
    cmbKpi->setMinimumWidth(220);
    filterBar()->addInput(QStringLiteral("KPI类别："), cmbKpi);
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnQuery"));
    filterBar()->queryButton()->setText(QStringLiteral("查询"));
    // Drops whatever already ties this signal to the form, so that a click runs only the handler
    // connected next, which computes before it lists.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { btnQueryClick(); });
    connect(cmbKpi, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) { chooseKpi(row.key.toInt()); });

    setColumns({ui::GridColumn::number(QStringLiteral("Year"), QStringLiteral("年"), false, true),
                ui::GridColumn::number(QStringLiteral("Month"), QStringLiteral("月"), false, true),
                ui::GridColumn::number(QStringLiteral("KpiValue"), QStringLiteral("KPI值"))});
    grid()->setObjectName(QStringLiteral("gridValues"));

    chartKpi = sales::NewQueryChart(this, QStringLiteral("chartKpi"));
    addResultWidget(chartKpi, QStringLiteral("KPI值"), QStringLiteral("KPI趋势"), [this] { drawChart(); });
    gridMain = new ui::EditableGrid(context(), QStringLiteral("gridMain"), this);
    gridMain->setColumns({ui::GridColumn::number(QStringLiteral("ID"), QStringLiteral("ID"), false, true),
                          ui::GridColumn::text(QStringLiteral("KPI_NAME"), QStringLiteral("KPI类别")),
                          ui::GridColumn::text(QStringLiteral("comment"), QStringLiteral("说明")),
                          ui::GridColumn::dateTime(QStringLiteral("First_Business_DATE"), QStringLiteral("相关业务最早日期")),
                          ui::GridColumn::dateTime(QStringLiteral("Last_calculate_DATE"), QStringLiteral("计算日期")),
                          ui::GridColumn::flag(QStringLiteral("ReCalculate"), QStringLiteral("重算(选)"), true)});
    gridMain->setEdits(&edits_);
    gridMain->setEditable(QStringLiteral("ReCalculate"));
    keepLayout(*gridMain->grid());
    addResultWidget(gridMain, QString(), QStringLiteral("KPI指标说明"), [] {});
    // The trend first, as the pages are read: trend, values, definitions.
    resultPages()->tabBar()->moveTab(resultPages()->indexOf(chartKpi), 0);
    if (gridMain->rows())
        // A changed flag is saved as soon as the cell is left, after the model's own signal.
        connect(gridMain->rows(), &ui::ListRowsModel::heldChanged, this,
                [this] {
                    // The call is queued, so a query may have saved the edits before it runs;
                    // hence the second look.
                    if (gridMain->hasHeldEdits())
                        gridMain->save();
                },
                Qt::QueuedConnection);
    connect(gridMain, &ui::EditableGrid::currentRowChanged, this, &Tfrm_KpiValue::definitionMoved);

    printButton()->hide();
    btnOut = exportButton();
    btnOut->setObjectName(QStringLiteral("btnOut"));
    ui::ListButtonRule onChart;
    // The answer changes with the current page, which is why pageTurned ends in updateActions.
    onChart.formAllows = [this] { return resultPages()->currentWidget() == chartKpi; };
    addButton(QStringLiteral("btnChartOut"), QStringLiteral("输出图形"), [this] { dm_.Shell().ShowChartExport(*chartKpi); },
              onChart);
    btnClose = addButton(QStringLiteral("btnClose"), QStringLiteral("返回"), [this] { close(); });

    readDefinitions();
    showResultPage(gridMain);
    // Connected after the pages are built and arranged, so that opening the form cannot start a
    // computation; updateActions is therefore called by hand once.
    connect(resultPages(), &QTabWidget::currentChanged, this, &Tfrm_KpiValue::pageTurned);
    updateActions();
}

// Reloading can move the current row, so the chosen key is read first and row moves are ignored
// meanwhile. Afterwards the grid returns to that KPI; with none chosen yet, the combo takes the
// KPI of the current row instead. querying_ is always false after the reload, even if the caller
// had set it.
void Tfrm_KpiValue::readDefinitions()
{
    const QVariant chosen = cmbKpi->key();
    querying_ = true;
    gridMain->setQuery(QStringLiteral("SELECT ID, KPI_NAME, comment, First_Business_DATE, Last_calculate_DATE, ReCalculate "
                                      "FROM KPI_Main"),
                       {}, QStringLiteral("ID"), QStringLiteral("ID"));
    querying_ = false;
    if (chosen.isValid())
        chooseKpi(chosen.toInt());
    else
        definitionMoved(gridMain->currentRow());
}

// The grid-to-combo half of the pairing. A negative row means no current row and leaves the choice
// alone; comparing the keys first avoids setting the combo to what it already holds.
void Tfrm_KpiValue::definitionMoved(int row)
{
    if (querying_ || row < 0)
        return;
    const QVariant id = gridMain->value(row, QStringLiteral("ID"));
    if (id.toInt() != cmbKpi->key().toInt())
        cmbKpi->setKey(id);
}

// The combo-to-grid half: it finds the row by ID and makes it current without running a query. An
// ID that is not in the grid leaves the current row where it was.
void Tfrm_KpiValue::chooseKpi(int id)
{
    if (cmbKpi->key().toInt() != id)
        cmbKpi->setKey(id);
    for (int r = 0; r < gridMain->rowCount(); ++r)
        if (gridMain->value(r, QStringLiteral("ID")).toInt() == id) {
            // Restored rather than cleared, so a call made while a query is running does not lift
            // that query's guard.
            const bool was = querying_;
            querying_ = true;
            gridMain->grid()->setCurrentSourceRow(r);
            querying_ = was;
            return;
        }
}

// Turning to the trend or the values runs the whole query, including the computation of due
// months, so a recalculation flag ticked among the definitions takes effect on leaving that page
// for either of them.
void Tfrm_KpiValue::pageTurned()
{
    QWidget* page = resultPages()->currentWidget();
    if (!querying_ && (page == chartKpi || page == grid()))
        btnQueryClick();
    updateActions();
}

// Returns false when no KPI is chosen, a query is already running or the computation failed. A
// failed computation does not end the method: its changes were rolled back, and the values stored
// by earlier runs are still listed and drawn.
bool Tfrm_KpiValue::btnQueryClick()
{
    if (cmbKpi->lineEdit()->text().trimmed().isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(KpiSection), QStringLiteral("MSG01"));
        return false;
    }
    const int id = cmbKpi->key().toInt();
    // Text that matches no KPI leaves a key that converts to 0, which gets a different message
    // from an empty field.
    if (id <= 0) {
        dm_.ShowMsg(QString::fromLatin1(KpiSection), QStringLiteral("MSG02"));
        return false;
    }
    if (querying_)
        return false;
    querying_ = true;
    // Saved before the computation, which decides from the stored flag whether the KPI is due.
    if (gridMain->hasHeldEdits())
        gridMain->save();
    KpiCalculator calc(dm_.Data_01(), today_);
    const KpiRunResult run = calc.Compute(id);
    if (!run.ok())
        op().showError(run.error);
    else if (!run.unread.isEmpty()) // rows no month counts: said, not left out in silence
        op().showMessage(dm_.GetMsg(QString::fromLatin1(KpiSection), QStringLiteral("MSG_UnreadDays"))
                             .arg(run.unread.join(QStringLiteral("，"))));
    querying_ = false;
    readDefinitions();
    // Raised again because readDefinitions has just cleared it, and the listing below must not be
    // re-entered.
    querying_ = true;
    // Whole months are compared and the days ignored: 2023-03-31 to 2024-02-01 selects 202303 to
    // 202402, both included.
    setListQuery(QStringLiteral("SELECT Year, Month, KpiValue, Year * 100 + Month AS ym FROM KPI_Detail "
                                "WHERE MainID = ? AND Year * 100 + Month >= ? AND Year * 100 + Month <= ?"),
                 {id, YearMonth(dtpFrom->date()), YearMonth(dtpTo->date())}, QStringLiteral("ym"));
    // Emptied first, so a failed read leaves an empty chart instead of the points of the KPI shown
    // before.
    shown_.clear();
    guarded([&] { shown_ = calc.Values(id, dtpFrom->date(), dtpTo->date()); });
    runQuery();
    querying_ = false;
    drawChart();
    return run.ok();
}

// Draws from shown_ alone, without touching the database, so it can be repeated whenever the page
// needs it. Labels and values are appended in pairs and must stay equally long; a month with no
// stored value gets neither, so its neighbours stand side by side.
void Tfrm_KpiValue::drawChart()
{
    QStringList labels;
    purchasing::LineSeries values{cmbKpi->code(), {}};
    for (const KpiMonth& m : std::as_const(shown_)) {
        labels << m.label();
        values.values << m.value;
    }
    purchasing::DrawLines(*chartKpi, QStringLiteral("业务KPI趋势"), labels, {values});
}

} // namespace tarn::finance
