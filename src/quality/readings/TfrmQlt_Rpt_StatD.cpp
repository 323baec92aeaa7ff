/*
 * Lists the inspection readings of a period for a chosen product, operation and characteristic,
 * and draws their control charts and capability figures on a second tab. The pickers cascade: each
 * source is bound to the period and to the codes picked before it, so a choice re-binds and clears
 * those that follow. A query checks the selection, lets compute() fill result_, then runs the
 * list. Turning to the analysis tab, or changing a picker while it shows, goes through
 * showAnalysis(), which computes again only when Filter() no longer equals computedFor_. Charts
 * and figures read result_ and count on computed_ to say whether it may be used.
 */
#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <utility>

namespace tarn::quality {

namespace {

using ui::GridColumn;

// Columns are bound by field name, so each name has to be one the list's statement returns. The
// order here is the order on screen: identity, limits and figures, samples, then people, decisions
// and counts.
QList<GridColumn> SpcListColumns()
{
    // Stored decision codes with the words shown for them. The production and the quality decision
    // columns share this one list, so a code added here appears in both.
    const QList<QPair<QString, QString>> decisions{{QStringLiteral("REDO"), QStringLiteral("全部返工")},
                                                   {QStringLiteral("UP"), QStringLiteral("提交品管")},
                                                   {QStringLiteral("PASS"), QStringLiteral("放行")},
                                                   {QStringLiteral("SCRAP"), QStringLiteral("全部报废")}};
    QList<GridColumn> c{GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                        GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                        GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                        GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备")),
                        GridColumn::text(QStringLiteral("chkSpeCode"), QStringLiteral("特征")),
                        GridColumn::number(QStringLiteral("stdMax"), QStringLiteral("上限")),
                        GridColumn::number(QStringLiteral("stdMin"), QStringLiteral("下限")),
                        GridColumn::number(QStringLiteral("stdValue"), QStringLiteral("设计值")),
                        GridColumn::number(QStringLiteral("chkMin"), QStringLiteral("最小值")),
                        GridColumn::number(QStringLiteral("chkaverage"), QStringLiteral("平均值")),
                        GridColumn::number(QStringLiteral("chkMax"), QStringLiteral("最大值"))};
    // Makes X1 to X25, the same text serving as field name and caption.
    for (int i = 1; i <= 25; ++i)
        c << GridColumn::number(QStringLiteral("X%1").arg(i), QStringLiteral("X%1").arg(i));
    c << GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("日期"))
      << GridColumn::text(QStringLiteral("checkManName"), QStringLiteral("检验员"))
      << GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作工"))
      << GridColumn::choice(QStringLiteral("AudiType"), QStringLiteral("生产主管处理"), decisions)
      << GridColumn::choice(QStringLiteral("QltAdtType"), QStringLiteral("品管主管处理"), decisions)
      << GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号"))
      << GridColumn::number(QStringLiteral("chkNum"), QStringLiteral("已检数"), false, true)
      << GridColumn::number(QStringLiteral("askChkNum"), QStringLiteral("应检数"), false, true);
    return c;
}

// The pickers' rows: reports inside the window (its two bounds first among the values; a time
// an older version kept as a text lies in none),
// joined to further tables, narrowed and grouped by the code.
QString SpcPickerSelect(const db::Dialect& dialect, const char* columns, const char* joins, const char* where, const char* group)
{
    // A picker row is one group, so names are wrapped in MAX by the callers: a code stored under
    // "Bolt" and "Bolt M8" gives one row, not two. The placeholders run in text order. The two
    // bounds stand before the extra condition, whose own values therefore follow them; a
    // placeholder placed in the joins would come ahead of the bounds and shift all the values. The
    // extra condition brings its own leading AND.
    return QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR a JOIN WIP_TECH_OPOR_Detail b ON b.TECH_OPOR_ID = a.id %2 "
                          "WHERE %3 %4 GROUP BY %5")
        .arg(QString::fromLatin1(columns), QString::fromLatin1(joins),
             db::StoredDayMeets(dialect, QStringLiteral("b.CREATION_DATE"), QStringLiteral("> ? AND b.CREATION_DATE < ?")),
             QString::fromLatin1(where), QString::fromLatin1(group));
}

// Formats a figure that may not exist. No value gives an empty text, so the operator can tell a
// figure that was not computed from a real 0.000.
QString SpcFigure(const std::optional<double>& v)
{
    return v ? QString::number(SpcRound(*v), 'f', 3) : QString();
}

// The chart page's caption and the titles of its two charts.
struct SpcChartTexts {
    QString caption, upper, lower;
};

SpcChartTexts SpcTextsOf(SpcChart c)
{
    // There is no default label, so a compiler that checks enum switches can point at a new chart
    // kind without texts. Such a value would reach the return below and get empty titles.
    switch (c) {
    case SpcChart::XMR: return {QStringLiteral("X-MR 图"), QStringLiteral("单值-控制图（X）"), QStringLiteral("移动极差 MR 图")};
    case SpcChart::XbarR: return {QStringLiteral("XbarR 图"), QStringLiteral("均值Xbar图"), QStringLiteral("极差 R 图")};
    case SpcChart::XbarS: return {QStringLiteral("XbarS 图"), QStringLiteral("均值Xbar图"), QStringLiteral("标准差 S 图")};
    }
    return {};
}

// Builds a new chart from scratch and swaps it into the view, so nothing of the former drawing can
// remain. The points must be in ascending x, because the x of the last one sets how far the axis
// and the horizontal lines reach. Empty points and lines give a blank chart.
void SpcDrawChart(QChartView* view, const QString& title, const std::vector<std::pair<double, double>>& points,
                  const QList<QPair<double, QColor>>& lines, double axisMin, double axisMax)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    auto* xAxis = new QValueAxis;
    auto* yAxis = new QValueAxis;
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // With 25 points the lines run from 1 to 25. Without points the value is 1, which also keeps
    // back() from being called on an empty vector.
    const double last = points.empty() ? 1 : points.back().first;
    auto* data = new QLineSeries;
    data->setColor(Qt::blue);
    data->setPointsVisible(true);
    for (const auto& [x, y] : points)
        data->append(x, y);
    // The series goes into the chart before the axes are attached: Qt refuses to attach an axis to
    // a series that belongs to no chart. The same order is kept for the lines below.
    chart->addSeries(data);
    data->attachAxis(xAxis);
    data->attachAxis(yAxis);
    // Each limit is a series of its own with two points at the same height, one at each end of the
    // data.
    for (const auto& [y, colour] : lines) {
        auto* line = new QLineSeries;
        line->setColor(colour);
        line->append(1, y);
        line->append(last, y);
        chart->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
    }
    // A single point would give the empty range 1 to 1, so the axis is widened to 1 to 2.
    xAxis->setRange(1, last > 1 ? last : 2);
    xAxis->setLabelFormat(QStringLiteral("%d"));
    // A maximum that is not above the minimum is replaced by the minimum plus one: 0 and 0 become
    // 0 to 1. A maximum that is not a number fails the comparison too and is replaced likewise.
    yAxis->setRange(axisMin, axisMax > axisMin ? axisMax : axisMin + 1);
    // The view hands the ownership of its former chart back when a new one is set. The old pointer
    // is therefore fetched before the swap and deleted after it, otherwise each redraw would leak
    // a chart with its axes and series.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

// Builds the form in an order that matters: the date fields first, since the pickers read them
// while they are being built, then the list, then the analysis tab. It ends with a query that
// returns nothing.
TfrmQlt_Rpt_StatD::TfrmQlt_Rpt_StatD(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmQlt_Rpt_StatD"));
    setWindowTitle(QStringLiteral("监控点质量趋势报告"));
    resize(1200, 760);
    const QDate today = dm.Today().date();
    // The period opens from the first of the month to the current day: on 17 May it is 1 May to 17
    // May.
    dtFrom = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    dtTo = new QDateEdit(today, this);
    for (QDateEdit* d : {dtFrom, dtTo}) {
        d->setCalendarPopup(true);
        connect(d, &QDateEdit::dateChanged, this, [this] { windowChanged(); });
    }
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo->setObjectName(QStringLiteral("dtTo"));
    addInput(QStringLiteral("日期"), dtFrom);
    addInput(QStringLiteral("至"), dtTo);
    buildPickers();

    grid()->setObjectName(QStringLiteral("dbgrdReadings"));
    setColumns(SpcListColumns());
    printButton()->hide();
    exportButton()->hide();
    // The form's own inputs make the query: the filter bar is not its.
    filterBar()->hide();
    // "查询" and "输出" belong to the list's tab.
    ui::ListButtonRule onList;
    // The rule can be asked before buildAnalysis() has made the page, so a null page counts as
    // being on the list.
    onList.formAllows = [this] { return !analysisPage || resultPages()->currentWidget() != analysisPage; };
    btnQuery = addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); }, onList);
    btnExport = addButton(QStringLiteral("btnExport"), QStringLiteral("输出"), [this] { btnExportClick(); }, onList);
    btnExit = addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    buildAnalysis();
    // The readings in report order, as the charts take them (the X-MR chart's moving ranges).
    listRows()->setListOrder(QStringLiteral("CREATION_DATE"));

    // The false condition opens the list with its columns but without rows until the operator
    // queries. It can simply be appended because listSql() has cut the ORDER BY from the end.
    setListQuery(listSql(Filter()) + QStringLiteral(" AND 1 = 0"), listValues_, QStringLiteral("id"));
    runQuery();
}

// Takes the statement from SpcReadings, which fills listValues_ on the way, and cuts its closing
// ORDER BY, as the list gets its order from setListOrder. The last occurrence is searched, so one
// inside a subquery would survive. The statement must have one: lastIndexOf would otherwise give
// -1, and truncate would empty the whole text.
QString TfrmQlt_Rpt_StatD::listSql(const SpcFilter& f)
{
    QString sql = SpcReadings::ListWithFiguresSql(dm_.Data_01().dialect(), f, listValues_);
    sql.truncate(sql.lastIndexOf(QStringLiteral(" ORDER BY")));
    return sql;
}

TfrmQlt_Rpt_StatD::~TfrmQlt_Rpt_StatD() = default;

// Makes the five sources, the combo boxes on them and the connections that keep them in step. All
// sources take the two period bounds first and then the codes of the pickers before them;
// windowChanged() must bind its values in exactly that order.
void TfrmQlt_Rpt_StatD::buildPickers()
{
    db::Connection& c = dm_.Data_01();
    // The only source that tests the reading's own date besides the report's, through EXISTS. It
    // has four placeholders and gets the window twice.
    products_ = std::make_shared<ui::LookupSource>(
        c, SpcPickerSelect(c.dialect(), "a.INV_ITEN_CODE AS ID, a.INV_ITEN_CODE AS CODE, MAX(a.INV_ITEM_NAME) AS NAME", "",
                           "AND EXISTS (SELECT 1 FROM WipLineTechChkValues c WHERE c.OPOR_Detail_ID = b.id "
                           "AND c.chkDate > ? AND c.chkDate < ?)",
                           "a.INV_ITEN_CODE"));
    // One value follows the period: the product code.
    techs_ = std::make_shared<ui::LookupSource>(
        c, SpcPickerSelect(c.dialect(), "a.TechCODE AS ID, a.TechCODE AS CODE, MAX(a.TechNAME) AS NAME", "", "AND a.INV_ITEN_CODE = ?",
                           "a.TechCODE"));
    // The comparison with the empty text also drops rows whose code is NULL, so the picker gets no
    // blank entry. The product and operation codes follow the period.
    equips_ = std::make_shared<ui::LookupSource>(
        c, SpcPickerSelect(c.dialect(), "a.Equip_CODE AS ID, a.Equip_CODE AS CODE, MAX(a.Equip_NAME) AS NAME", "",
                           "AND a.INV_ITEN_CODE = ? AND a.TechCODE = ? AND a.Equip_CODE <> ''", "a.Equip_CODE"));
    // Takes the operator from the report detail, not from its head, and leaves out details without
    // an operator code.
    persons_ = std::make_shared<ui::LookupSource>(
        c, SpcPickerSelect(c.dialect(), "b.OperatorManCode AS ID, b.OperatorManCode AS CODE, MAX(b.OperatorManName) AS NAME", "",
                           "AND a.INV_ITEN_CODE = ? AND a.TechCODE = ? AND b.OperatorManCode <> ''", "b.OperatorManCode"));
    // The characteristics that have readings, not all those of the routing.
    specs_ = std::make_shared<ui::LookupSource>(
        c, SpcPickerSelect(c.dialect(), "s.id AS ID, MAX(s.special_CODE) AS CODE, MAX(s.special_NAME) AS NAME",
                           "JOIN WipLineTechChkValues c ON c.OPOR_Detail_ID = b.id "
                           "JOIN BOM_PDT_items_Technics_special s ON s.id = c.Tech_spec_ID",
                           "AND a.INV_ITEN_CODE = ? AND a.TechCODE = ?", "s.id"));
    // The form is the parent of each combo box and so owns it. The inputs appear in the order of
    // the calls below, which is the order in which the operator has to choose.
    const auto picker = [this](const char* name, const QString& caption, const std::shared_ptr<ui::LookupSource>& source) {
        auto* p = new ui::LookupCombo(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setSource(source);
        p->setOperator(&op());
        addInput(caption, p);
        return p;
    };
    lkpProduct = picker("lkpProduct", QStringLiteral("产品："), products_);
    lkpTech = picker("lkpTech", QStringLiteral("工序："), techs_);
    lkpEquip = picker("lkpEquip", QStringLiteral("设备："), equips_);
    lkpSpec = picker("lkpSpec", QStringLiteral("特征："), specs_);
    lkpPerson = picker("lkpPerson", QStringLiteral("人员："), persons_);
    // These two clear and re-bind the dependent pickers. They are connected before
    // selectionChanged() because Qt calls the slots of a signal in the order of connection.
    connect(lkpProduct, &ui::LookupCombo::rowChosen, this, [this] { productChosen(); });
    connect(lkpTech, &ui::LookupCombo::rowChosen, this, [this] { techChosen(); });
    // (after the cascades above, which empty the pickers that follow)
    for (ui::LookupCombo* p : {lkpProduct, lkpTech, lkpEquip, lkpSpec, lkpPerson})
        connect(p, &ui::LookupCombo::rowChosen, this, [this] { selectionChanged(); });
    // The constructor has already connected windowChanged() to the same signal, so the sources
    // hold the new period before the analysis is refreshed.
    for (QDateEdit* d : {dtFrom, dtTo})
        connect(d, &QDateEdit::dateChanged, this, [this] { selectionChanged(); });
    // Sets the opening state: the sources get the period with empty codes, and with no product
    // chosen all the later pickers start disabled.
    windowChanged();
    productChosen();
}

// Builds the chart page and the capability page and hands them to the list as its second result
// page. The figure fields are kept in figures_ under their object names, which writeFigures() uses
// as keys; a name changed on one side only would leave its field blank.
void TfrmQlt_Rpt_StatD::buildAnalysis()
{
    analysisPage = new QTabWidget(this);
    analysisPage->setObjectName(QStringLiteral("pcAnalysis"));
    chartPage = new QWidget(analysisPage);
    chartPage->setObjectName(QStringLiteral("tsChart"));
    auto* charts = new QVBoxLayout(chartPage);
    auto* upper = new QChartView(chartPage);
    auto* lower = new QChartView(chartPage);
    upper->setObjectName(QStringLiteral("chtUpper"));
    lower->setObjectName(QStringLiteral("chtLower"));
    upper->setRenderHint(QPainter::Antialiasing);
    lower->setRenderHint(QPainter::Antialiasing);
    // Stretch factors 3 and 2 give the upper chart about three fifths of the height.
    charts->addWidget(upper, 3);
    charts->addWidget(lower, 2);
    // Kept as plain widget pointers. drawCharts() casts them back to QChartView without a test, so
    // nothing else may be assigned to them.
    upperChart = upper;
    lowerChart = lower;
    analysisPage->addTab(chartPage, QStringLiteral("控制图"));

    capabilityPage = new QWidget(analysisPage);
    capabilityPage->setObjectName(QStringLiteral("tsCapability"));
    auto* row = new QHBoxLayout(capabilityPage);
    // Adds one titled group of read-only fields to the row and enters each field into figures_.
    const auto panel = [this, row](const QString& title, const QList<QPair<const char*, QString>>& fields) {
        auto* box = new QGroupBox(title, capabilityPage);
        auto* form = new QFormLayout(box);
        for (const auto& [name, caption] : fields) {
            auto* e = new QLineEdit(box);
            e->setObjectName(QString::fromLatin1(name));
            e->setReadOnly(true);
            form->addRow(caption, e);
            figures_.insert(QString::fromLatin1(name), e);
        }
        row->addWidget(box);
    };
    panel(QStringLiteral("总体情况"), {{"edtK", QStringLiteral("总组数 (Sub Group)")},
                                      {"edtN", QStringLiteral("总数(Count)")},
                                      {"edtMean", QStringLiteral("平均值 (Average)")},
                                      {"edtMin", QStringLiteral("最小值 (Minimum)")},
                                      {"edtMax", QStringLiteral("最大值 (Maximum)")},
                                      {"edtSize", QStringLiteral("群組數大小(n)")}});
    panel(QStringLiteral("控制点"), {{"edtUSL", QStringLiteral("規格上限 USL:")},
                                    {"edtLSL", QStringLiteral("規格下限 LSL")},
                                    {"edtUCL", QStringLiteral("管制上限UCL (X)")},
                                    {"edtLCL", QStringLiteral("管制下限LCL (X)")},
                                    {"edtDesign", QStringLiteral("设计值：")},
                                    {"edtRBar", QStringLiteral("极差均值 (Rbar)")}});
    panel(QStringLiteral("关键指标"), {{"edtStdDev", QStringLiteral("標準差 (Std.Dev.)")},
                                      {"edtSigmaHat", QStringLiteral("標準差 (Sigma Hat)")},
                                      {"edtSkewness", QStringLiteral("偏度 (Skewness)")},
                                      {"edtKurtosis", QStringLiteral("峰度 (Kurtosis)")},
                                      {"edtCa", QStringLiteral("制程能力指数Ca（K）")},
                                      {"edtCpu", QStringLiteral("上限过程能力指数CPU ")},
                                      {"edtCpl", QStringLiteral("下限过程能力指数CPL ")},
                                      {"edtCp", QStringLiteral("过程能力指数Cp ")},
                                      {"edtCpk", QStringLiteral("综合制程能力指数Cpk")}});
    explanationPanel = new QPlainTextEdit(capabilityPage);
    explanationPanel->setObjectName(QStringLiteral("memExplain"));
    explanationPanel->setReadOnly(true);
    // This is fixed text; the figures themselves come from SpcCompute. Traced with USL 10, LSL 4,
    // a mean of 8 and σ̂ 0.5, the formulas give Ca 0.333, Cp 2, CPU 1.333, CPL 2.667 and Cpk
    // 1.333, which is the smaller of CPU and CPL.
    explanationPanel->setPlainText(QStringLiteral(
        "SPC公式解释及分析\n"
        "Ca = (X̄ − 规格中心) / ((USL − LSL) / 2)：准确度\n"
        "Cp = (USL − LSL) / 6σ̂：精密度\n"
        "CPU = (USL − X̄) / 3σ̂，CPL = (X̄ − LSL) / 3σ̂\n"
        "Cpk = Cp × (1 − |Ca|)：制程能力\n"
        "σ̂ = R̄/d2（Xbar-R、Xbar-S），MR̄/d2（X-MR）\n"
        "Cpk ≥ 1.33 制程能力充足；1 ≤ Cpk < 1.33 尚可；Cpk < 1 不足，应改善"));
    row->addWidget(explanationPanel);
    analysisPage->addTab(capabilityPage, QStringLiteral("工序（制程）能力分析"));
    // The callback lets the page compute when it is turned to, so its content need not be kept up
    // to date while the list is showing.
    addResultWidget(analysisPage, QStringLiteral("工序完工检验"), QStringLiteral("工序（制程）能力分析（SPC）"), [this] { analysisShown(); });
}

// Binds all sources anew to the period and to the product and operation as they stand. It
// tolerates a half-built form: missing pickers count as empty codes, and without sources it
// returns.
void TfrmQlt_Rpt_StatD::windowChanged()
{
    // The upper bound is midnight after the last day and is compared with "less than". With 31
    // March as the end it is 1 April 00:00, so a report of 31 March 23:59:59 is still listed.
    const QVariantList window{QDateTime(dtFrom->date(), QTime(0, 0)), QDateTime(dtTo->date().addDays(1), QTime(0, 0))};
    const QString item = lkpProduct ? lkpProduct->code() : QString();
    const QString tech = lkpTech ? lkpTech->code() : QString();
    if (!products_)
        return;
    // The window is passed twice here, once for the report's date and once for the reading's date
    // in the EXISTS part.
    products_->setValues(window + window);
    techs_->setValues(window + QVariantList{item});
    for (const auto& s : {equips_, specs_, persons_})
        s->setValues(window + QVariantList{item, tech});
}

// Clears the operation, which belonged to the former product, and opens its picker only when a
// product row is set. The call to techChosen() then passes the emptied operation on to the other
// three.
void TfrmQlt_Rpt_StatD::productChosen()
{
    // The operation follows the product, and the rest the operation.
    lkpTech->clear();
    lkpTech->setEnabled(lkpProduct->row().isValid());
    techChosen();
}

void TfrmQlt_Rpt_StatD::techChosen()
{
    // Binds the sources before the pickers are enabled, so none of them can list rows of the
    // product or operation chosen before.
    windowChanged();
    const bool chosen = lkpTech->row().isValid();
    for (ui::LookupCombo* p : {lkpEquip, lkpSpec, lkpPerson}) {
        p->clear();
        p->setEnabled(chosen);
    }
}

// Gathers the selection into one value that can be compared, which is how showAnalysis() notices a
// change. Equipment and person may stay empty; the query does not insist on them.
SpcFilter TfrmQlt_Rpt_StatD::Filter() const
{
    SpcFilter f;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    f.itemCode = lkpProduct->code().trimmed();
    f.techCode = lkpTech->code().trimmed();
    f.equipCode = lkpEquip->code().trimmed();
    f.operatorCode = lkpPerson->code().trimmed();
    // Zero stands for no characteristic; the callers accept only ids above it.
    f.specId = lkpSpec->row().isValid() ? lkpSpec->key().toInt() : 0;
    return f;
}

// Fills the pickers from the top down as an operator would. After each choice the cascade is run
// by hand, so the next source is bound to the code just set before it is searched, and whatever
// followed is cleared. Changing the order would search under the wrong product or clear a choice
// already made.
void TfrmQlt_Rpt_StatD::ShowCharacteristic(const QString& itemCode, const QString& techCode, int specId)
{
    // Done first: while the list is showing, selectionChanged() does nothing, so no analysis is
    // computed for a selection that is only half set.
    backToList();
    // A choice the pickers do not list (readings outside the period) is shown as it is.
    const auto choose = [](ui::LookupCombo* p, const QString& code) {
        // When the code is not among the source's rows, a row is made by hand with the code as
        // both key and code and an empty name. An empty code leaves the picker alone.
        if (!code.isEmpty() && !p->setCode(code))
            p->setRow({code, code, QString(), {}});
    };
    choose(lkpProduct, itemCode);
    productChosen();
    choose(lkpTech, techCode);
    techChosen();
    // An id alone gives nothing to display, so a characteristic outside the list is read for its
    // code and name. If it does not exist, the picker stays empty and the query below refuses with
    // its own message.
    if (specId > 0 && !lkpSpec->setKey(specId))
        guarded([&] {
            db::Query q = dm_.Data_01().query(
                QStringLiteral("SELECT special_CODE, special_NAME FROM BOM_PDT_items_Technics_special WHERE id = ?"), {specId});
            if (q.next())
                lkpSpec->setRow({specId, q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), {}});
        });
    btnQueryClick();
}

// Each refusal shows its message and returns before anything is loaded, so the former list and
// result stay as they were.
bool TfrmQlt_Rpt_StatD::btnQueryClick()
{
    const SpcFilter f = Filter();
    // Equal dates pass and mean a period of one day.
    if (f.from > f.to) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmQlt_Rpt_StatD"), QStringLiteral("MSG01")));
        return false;
    }
    if (f.itemCode.isEmpty() || lkpSpec->code().trimmed().isEmpty()) {
        op().showMessage(NoSelectionText());
        return false;
    }
    // Reached when the picker shows a code but yields no usable id.
    if (f.specId <= 0) {
        op().showMessage(NoCharacteristicText());
        return false;
    }
    // The statement is built in a step of its own because this fills listValues_, which the list
    // query below takes.
    const QString sql = listSql(f);
    // The result of the computation does not stop the query: readings that cannot be charted are
    // listed all the same.
    compute();
    setListQuery(sql, listValues_, QStringLiteral("id"));
    return runQuery();
}

// Loads the readings of the current selection and computes their statistics. The state is reset
// first, so each early return, and a failure inside guarded, leaves computed_ false and the old
// result_ unused.
void TfrmQlt_Rpt_StatD::compute()
{
    computed_ = false;
    type_ = -1;
    selected_ = 0;
    factorMessage_.clear();
    const SpcFilter f = Filter();
    // Noted before the load, so showAnalysis() does not load the same selection again when it gave
    // no rows or no factors.
    computedFor_ = f;
    guarded([&] {
        const SpcSelection s = SpcReadings::Load(dm_.Data_01(), f);
        // Set before the returns that follow. It lets showAnalysis() tell a selection without
        // readings from one whose readings cannot be charted.
        selected_ = int(s.rows.size());
        if (s.rows.empty())
            return;
        type_ = s.type;
        // Only measured values are charted; counted ones (samples 1 and 2) are refused.
        if (type_ != 1)
            return;
        const SpcFactorTable factors = SpcFactorTable::Load(dm_.Data_01());
        // The required sample size decides the kind of chart. A missing factor for that size means
        // the result must not be shown, so computed_ stays false and a message naming the size is
        // prepared.
        result_ = SpcCompute(SpcChartFor(s.askChkNum), s.rows, s.usl, s.lsl, s.design, factors);
        if (result_.factorMissing)
            factorMessage_ = dm_.GetMsg(QStringLiteral("frmQlt_Rpt_StatD"), QStringLiteral("MSG02")).arg(s.askChkNum);
        else
            computed_ = true;
    });
    // Shown only after the loading is over and the state is settled.
    if (!factorMessage_.isEmpty())
        op().showMessage(factorMessage_);
}

void TfrmQlt_Rpt_StatD::backToList()
{
    showResultPage(grid());
}

void TfrmQlt_Rpt_StatD::analysisShown()
{
    showAnalysis(true);
}

void TfrmQlt_Rpt_StatD::selectionChanged()
{
    // The analysis shown follows a choice made on it at once: never the figures of the
    // characteristic (or product, operation, period) chosen before.
    if (analysisPage && resultPages()->currentWidget() == analysisPage)
        showAnalysis(false);
}

// Decides in three steps: whether a computation is needed, whether there is anything to show, and
// whether it can be charted. A picker changed on the page passes false and is mostly answered on
// the page itself; turning to the tab passes true and sends the operator back to the list when
// there is nothing to see.
void TfrmQlt_Rpt_StatD::showAnalysis(bool entered)
{
    // Only turning to the page asks for a filled list. A picker changed there may lead to a new
    // computation although the list still holds the former query's rows.
    if (entered && rowCount() == 0) {
        op().showMessage(NoReadingsText());
        backToList();
        return;
    }
    // The figures follow the pickers as they stand: a selection chosen since the last query is
    // computed now; one without its product or characteristic computes nothing.
    const SpcFilter f = Filter();
    const bool chosen = !f.itemCode.isEmpty() && f.specId > 0;
    // Forgetting computedFor_ as well makes the next complete selection be computed, even if it
    // equals the last one.
    if (!chosen) {
        computed_ = false;
        type_ = -1;
        selected_ = 0;
        computedFor_.reset();
    } else if (!computedFor_ || !(*computedFor_ == f)) {
        // Computes for the new selection without running the list again, so the list keeps the
        // rows of its last query until the next one.
        compute();
    }
    // Cleared ahead of the returns below, so no figure of the former selection stays on the page.
    clearFigures();
    if (selected_ == 0) {
        // Nothing to show: the page is emptied; turned to, the operator is told and the list
        // is shown again.
        drawCharts();
        if (entered) {
            op().showMessage(chosen ? NoReadingsText() : NoSelectionText());
            backToList();
        }
        return;
    }
    if (type_ == 0 || type_ == -1) {
        // Here readings exist but are not measured ones. The message and the return to the list
        // come even after a mere picker change, unlike the empty case above.
        drawCharts();
        op().showMessage(CountedText());
        backToList();
        return;
    }
    // With measured readings but no factors, computed_ is false: the charts are drawn blank and
    // writeFigures() returns at once. compute() has already told the operator why.
    drawCharts();
    writeFigures();
}

void TfrmQlt_Rpt_StatD::clearFigures()
{
    for (QLineEdit* e : std::as_const(figures_))
        e->clear();
}

// An unknown name and a blank field both give an empty text.
QString TfrmQlt_Rpt_StatD::figure(const QString& name) const
{
    const QLineEdit* e = figures_.value(name);
    return e ? e->text() : QString();
}

void TfrmQlt_Rpt_StatD::drawCharts()
{
    auto* upper = static_cast<QChartView*>(upperChart);
    auto* lower = static_cast<QChartView*>(lowerChart);
    // Nothing to draw: the tab gets its neutral caption back and both views a blank chart with an
    // axis from 0 to 1.
    if (!computed_) {
        analysisPage->setTabText(analysisPage->indexOf(chartPage), QStringLiteral("控制图"));
        SpcDrawChart(upper, QString(), {}, {}, 0, 1);
        SpcDrawChart(lower, QString(), {}, {}, 0, 1);
        return;
    }
    const SpcResult& r = result_;
    std::vector<std::pair<double, double>> means, spreads;
    // Points are numbered from 1. One without a lower value is left out of the lower chart but
    // keeps its number: if the first of three lacks it, the upper chart has 1, 2, 3 and the lower
    // one 2, 3, so both charts stay aligned.
    for (size_t i = 0; i < r.points.size(); ++i) {
        means.emplace_back(double(i + 1), r.points[i].upper);
        if (r.points[i].lower)
            spreads.emplace_back(double(i + 1), *r.points[i].lower);
    }
    const SpcChartTexts texts = SpcTextsOf(r.chart);
    analysisPage->setTabText(analysisPage->indexOf(chartPage), texts.caption);
    // The design value, or the overall mean where the chart centres on it.
    const double centre = r.chart == SpcChart::XbarR ? r.design : r.mean;
    // Control limits are red, the centre yellow and the specification limits blue.
    SpcDrawChart(upper, texts.upper, means,
                 {{r.ucl, Qt::red}, {centre, Qt::yellow}, {r.lcl, Qt::red}, {r.usl, Qt::blue}, {r.lsl, Qt::blue}},
                 r.upperAxisMin, r.upperAxisMax);
    QList<QPair<double, QColor>> lowerLines{{r.lowerUcl, Qt::red},
                                            {r.lowerCentre, r.chart == SpcChart::XbarR ? Qt::yellow : Qt::green}};
    // The lower control limit is optional; without a value no line is drawn, instead of one at
    // zero.
    if (r.lowerLcl)
        lowerLines.append({*r.lowerLcl, Qt::red});
    // Ranges and deviations cannot be negative, so this axis starts at 0.
    SpcDrawChart(lower, texts.lower, spreads, lowerLines, 0, r.lowerAxisMax);
}

// Pairs each field name with its text and writes it into the field that buildAnalysis() registered
// under that name. Figures that may lack a value go through SpcFigure and stay blank; the others
// have a number once computed_ is true.
void TfrmQlt_Rpt_StatD::writeFigures()
{
    if (!computed_)
        return;
    const SpcResult& r = result_;
    const auto n = [](double v) { return QString::number(SpcRound(v), 'f', 3); };
    // The group size is left blank when there is no group, as it would describe nothing.
    const std::pair<const char*, QString> shown[] = {
        {"edtK", QString::number(r.k)},        {"edtN", QString::number(r.N)},
        {"edtMean", n(r.mean)},                {"edtMin", n(r.minimum)},
        {"edtMax", n(r.maximum)},              {"edtSize", r.k > 0 ? QString::number(r.n) : QString()},
        {"edtUSL", n(r.usl)},                  {"edtLSL", n(r.lsl)},
        {"edtUCL", n(r.ucl)},                  {"edtLCL", n(r.lcl)},
        {"edtDesign", n(r.design)},            {"edtRBar", n(r.rBar)},
        {"edtStdDev", SpcFigure(r.stdDev)},    {"edtSigmaHat", SpcFigure(r.sigmaHat)},
        {"edtSkewness", SpcFigure(r.skewness)}, {"edtKurtosis", SpcFigure(r.kurtosis)},
        {"edtCa", SpcFigure(r.ca)},            {"edtCpu", SpcFigure(r.cpu)},
        {"edtCpl", SpcFigure(r.cpl)},          {"edtCp", SpcFigure(r.cp)},
        {"edtCpk", SpcFigure(r.cpk)}};
    for (const auto& [name, text] : shown)
        if (QLineEdit* e = figures_.value(QString::fromLatin1(name)))
            e->setText(text);
}

void TfrmQlt_Rpt_StatD::btnExportClick()
{
    dm_.Shell().ShowExportDialog(*grid(), windowTitle());
}

// Registers a function that makes the form, not a form: a new one is built at each call, with the
// parent it is given.
void RegisterSpcForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmQlt_Rpt_StatD::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQlt_Rpt_StatD::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQlt_Rpt_StatD(dm, parent); }));
}

} // namespace tarn::quality
