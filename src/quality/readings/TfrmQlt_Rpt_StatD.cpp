#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace tarn::quality {

namespace {

using ui::GridColumn;

QList<GridColumn> SpcListColumns()
{
    return {GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("报工时间")),
            GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备")),
            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作工")),
            GridColumn::text(QStringLiteral("chkSpeCode"), QStringLiteral("检测项")),
            GridColumn::number(QStringLiteral("stdValue"), QStringLiteral("标准值")),
            GridColumn::number(QStringLiteral("stdMax"), QStringLiteral("上限")),
            GridColumn::number(QStringLiteral("stdMin"), QStringLiteral("下限")),
            GridColumn::number(QStringLiteral("chkNum"), QStringLiteral("样本数")),
            GridColumn::number(QStringLiteral("chkaverage"), QStringLiteral("平均值")),
            GridColumn::number(QStringLiteral("XmaxVal"), QStringLiteral("最大值")),
            GridColumn::number(QStringLiteral("XminVal"), QStringLiteral("最小值"))};
}

QString SpcFigure(const std::optional<double>& v)
{
    return v ? QString::number(SpcRound(*v), 'f', 3) : QString();
}

QString SpcChartName(SpcChart c)
{
    switch (c) {
    case SpcChart::XMR: return QStringLiteral("X-MR");
    case SpcChart::XbarR: return QStringLiteral("Xbar-R");
    case SpcChart::XbarS: return QStringLiteral("Xbar-S");
    }
    return {};
}

// One chart: the points and the horizontal lines of its limits.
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
    const double last = points.empty() ? 1 : points.back().first;
    auto* data = new QLineSeries;
    data->setColor(Qt::blue);
    data->setPointsVisible(true);
    for (const auto& [x, y] : points)
        data->append(x, y);
    chart->addSeries(data);
    data->attachAxis(xAxis);
    data->attachAxis(yAxis);
    for (const auto& [y, colour] : lines) {
        auto* line = new QLineSeries;
        line->setColor(colour);
        line->append(1, y);
        line->append(last, y);
        chart->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
    }
    xAxis->setRange(1, last > 1 ? last : 2);
    xAxis->setLabelFormat(QStringLiteral("%d"));
    yAxis->setRange(axisMin, axisMax > axisMin ? axisMax : axisMin + 1);
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

TfrmQlt_Rpt_StatD::TfrmQlt_Rpt_StatD(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmQlt_Rpt_StatD"));
    setWindowTitle(QStringLiteral("监控点质量趋势报告"));
    resize(1200, 760);
    const QDate today = dm.Today().date();
    dtFrom = new QDateEdit(today.addDays(-30), this);
    dtTo = new QDateEdit(today, this);
    for (QDateEdit* d : {dtFrom, dtTo})
        d->setCalendarPopup(true);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo->setObjectName(QStringLiteral("dtTo"));
    addInput(QStringLiteral("日期"), dtFrom);
    addInput(QStringLiteral("至"), dtTo);
    const auto picker = [this](const char* name, const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(30);
        addInput(caption, e);
        return e;
    };
    edtItem = picker("edtItem", QStringLiteral("项目编码"));
    edtTech = picker("edtTech", QStringLiteral("工序"));
    edtEquip = picker("edtEquip", QStringLiteral("设备"));
    edtOperator = picker("edtOperator", QStringLiteral("操作工"));
    cbSpec = new QComboBox(this);
    cbSpec->setObjectName(QStringLiteral("cbSpec"));
    cbSpec->setMinimumContentsLength(16);
    addInput(QStringLiteral("检测项"), cbSpec);
    // The characteristics follow the item and the operation chosen.
    connect(edtItem, &QLineEdit::editingFinished, this, [this] { fillCharacteristics(); });
    connect(edtTech, &QLineEdit::editingFinished, this, [this] { fillCharacteristics(); });

    grid()->setObjectName(QStringLiteral("dbgrdReadings"));
    setColumns(SpcListColumns());
    printButton()->hide();
    exportButton()->hide();
    // The form's own inputs make the query: the filter bar is not its.
    filterBar()->hide();
    btnQuery = addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    btnExport = addButton(QStringLiteral("btnExport"), QStringLiteral("输出"), [this] { btnExportClick(); });

    chartPage = new QWidget(this);
    chartPage->setObjectName(QStringLiteral("tsChart"));
    auto* charts = new QVBoxLayout(chartPage);
    auto* upper = new QChartView(chartPage);
    auto* lower = new QChartView(chartPage);
    upper->setObjectName(QStringLiteral("chtUpper"));
    lower->setObjectName(QStringLiteral("chtLower"));
    upper->setRenderHint(QPainter::Antialiasing);
    lower->setRenderHint(QPainter::Antialiasing);
    charts->addWidget(upper, 3);
    charts->addWidget(lower, 2);
    upperChart = upper;
    lowerChart = lower;

    auto* panels = new QWidget(chartPage);
    auto* row = new QHBoxLayout(panels);
    const auto panel = [panels, row](const char* name) {
        auto* p = new QPlainTextEdit(panels);
        p->setObjectName(QString::fromLatin1(name));
        p->setReadOnly(true);
        row->addWidget(p);
        return p;
    };
    summaryPanel = panel("memSummary");
    capabilityPanel = panel("memCapability");
    explanationPanel = panel("memExplain");
    explanationPanel->setPlainText(QStringLiteral(
        "SPC公式解释及分析\n"
        "Ca = (X̄ − 设计值) / ((USL − LSL) / 2)：准确度\n"
        "Cp = (USL − LSL) / 6σ̂：精密度\n"
        "CPU = (USL − X̄) / 3σ̂，CPL = (X̄ − LSL) / 3σ̂\n"
        "Cpk = min(CPU, CPL)：制程能力\n"
        "σ̂ = R̄/d2（Xbar-R、X-MR），S̄/c4（Xbar-S）\n"
        "Cpk ≥ 1.33 制程能力充足；1 ≤ Cpk < 1.33 尚可；Cpk < 1 不足，应改善"));
    addResultWidget(chartPage, QStringLiteral("工序完工检验"), QStringLiteral("工序（制程）能力分析（SPC）"), [this] { drawCharts(); });
    addResultWidget(panels, QStringLiteral("工序完工检验"), QStringLiteral("SPC公式解释及分析"), [this] { writePanels(); });

    QVariantList values;
    QString sql = SpcReadings::ListSql(Filter(), values);
    sql.truncate(sql.lastIndexOf(QStringLiteral(" ORDER BY")));
    setListQuery(sql + QStringLiteral(" AND 1 = 0"), values, QStringLiteral("id"));
    runQuery();
}

SpcFilter TfrmQlt_Rpt_StatD::Filter() const
{
    SpcFilter f;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    f.itemCode = edtItem->text().trimmed();
    f.techCode = edtTech->text().trimmed();
    f.equipCode = edtEquip->text().trimmed();
    f.operatorCode = edtOperator->text().trimmed();
    f.specId = cbSpec->currentData().toInt();
    return f;
}

void TfrmQlt_Rpt_StatD::fillCharacteristics()
{
    const int kept = cbSpec->currentData().toInt();
    cbSpec->clear();
    cbSpec->addItem(QString(), 0);
    const QString itemCode = edtItem->text().trimmed(), techCode = edtTech->text().trimmed();
    if (itemCode.isEmpty() && techCode.isEmpty())
        return;
    guarded([&] {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT DISTINCT s.id, s.special_CODE, s.special_NAME FROM BOM_PDT_items_Technics_special s "
                           "JOIN inv_items i ON i.ID = s.Inv_item_id JOIN BOM_PDT_items_Technics t ON t.id = s.Technics_ID "
                           "WHERE (? = '' OR i.code = ?) AND (? = '' OR t.CODE = ?) ORDER BY s.special_CODE, s.id"),
            {itemCode, itemCode, techCode, techCode});
        while (q.next())
            cbSpec->addItem(q.value(1).toString().trimmed() + QLatin1Char(' ') + q.value(2).toString().trimmed(), q.value(0).toInt());
    });
    const int at = cbSpec->findData(kept);
    if (at >= 0)
        cbSpec->setCurrentIndex(at);
}

void TfrmQlt_Rpt_StatD::ShowCharacteristic(const QString& itemCode, const QString& techCode, int specId)
{
    edtItem->setText(itemCode);
    edtTech->setText(techCode);
    fillCharacteristics();
    const int at = cbSpec->findData(specId);
    if (at >= 0)
        cbSpec->setCurrentIndex(at);
    btnQueryClick();
}

void TfrmQlt_Rpt_StatD::btnQueryClick()
{
    const SpcFilter f = Filter();
    if (f.from > f.to) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmQlt_Rpt_StatD"), QStringLiteral("MSG01")));
        return;
    }
    QVariantList values;
    QString sql = SpcReadings::ListSql(f, values);
    sql.truncate(sql.lastIndexOf(QStringLiteral(" ORDER BY")));
    compute();
    setListQuery(sql, values, QStringLiteral("id"));
    runQuery();
    // A page already shown shows the new figures (the list fills its own pages only when turned to).
    if (resultPages()->currentWidget() == chartPage)
        drawCharts();
    else if (resultPages()->currentWidget() == explanationPanel->parentWidget())
        writePanels();
}

void TfrmQlt_Rpt_StatD::compute()
{
    computed_ = false;
    factorMessage_.clear();
    const SpcFilter f = Filter();
    // Charts need one characteristic: its readings share limits and sample size.
    if (f.specId <= 0)
        return;
    guarded([&] {
        const SpcSelection s = SpcReadings::Load(dm_.Data_01(), f);
        if (s.rows.empty())
            return;
        const SpcFactorTable factors = SpcFactorTable::Load(dm_.Data_01());
        result_ = SpcCompute(SpcChartFor(s.askChkNum), s.rows, s.usl, s.lsl, s.design, factors);
        if (result_.factorMissing)
            factorMessage_ = dm_.GetMsg(QStringLiteral("frmQlt_Rpt_StatD"), QStringLiteral("MSG02")).arg(s.askChkNum);
        else
            computed_ = true;
    });
    if (!factorMessage_.isEmpty())
        op().showMessage(factorMessage_);
}

void TfrmQlt_Rpt_StatD::drawCharts()
{
    auto* upper = static_cast<QChartView*>(upperChart);
    auto* lower = static_cast<QChartView*>(lowerChart);
    if (!computed_) {
        SpcDrawChart(upper, QString(), {}, {}, 0, 1);
        SpcDrawChart(lower, QString(), {}, {}, 0, 1);
        return;
    }
    const SpcResult& r = result_;
    std::vector<std::pair<double, double>> means, spreads;
    for (size_t i = 0; i < r.points.size(); ++i) {
        means.emplace_back(double(i + 1), r.points[i].upper);
        if (r.points[i].lower)
            spreads.emplace_back(double(i + 1), *r.points[i].lower);
    }
    const QString name = SpcChartName(r.chart);
    SpcDrawChart(upper, name + QStringLiteral(" 均值图"), means,
                 {{r.ucl, Qt::red}, {r.mean, Qt::darkGreen}, {r.lcl, Qt::red}, {r.usl, Qt::magenta}, {r.lsl, Qt::magenta}},
                 r.upperAxisMin, r.upperAxisMax);
    QList<QPair<double, QColor>> lowerLines{{r.lowerUcl, Qt::red}, {r.lowerCentre, Qt::darkGreen}};
    if (r.lowerLcl)
        lowerLines.append({*r.lowerLcl, Qt::red});
    SpcDrawChart(lower, name + (r.chart == SpcChart::XbarS ? QStringLiteral(" 标准差图") : QStringLiteral(" 极差图")), spreads,
                 lowerLines, 0, r.lowerAxisMax);
}

void TfrmQlt_Rpt_StatD::writePanels()
{
    if (!computed_) {
        summaryPanel->setPlainText(factorMessage_);
        capabilityPanel->clear();
        return;
    }
    const SpcResult& r = result_;
    const auto n = [](double v) { return QString::number(SpcRound(v), 'f', 3); };
    summaryPanel->setPlainText(QStringLiteral("控制图：%1\n组数 k：%2\n样本总数 N：%3\n子组容量 n：%4\n平均值：%5\n最小值：%6\n最大值：%7\n"
                                              "标准差：%8\n偏度：%9\n峰度：%10")
                                   .arg(SpcChartName(r.chart))
                                   .arg(r.k)
                                   .arg(r.N)
                                   .arg(r.n)
                                   .arg(n(r.mean), n(r.minimum), n(r.maximum), SpcFigure(r.stdDev), SpcFigure(r.skewness),
                                        SpcFigure(r.kurtosis)));
    capabilityPanel->setPlainText(QStringLiteral("USL：%1\nLSL：%2\n设计值：%3\nUCL：%4\nLCL：%5\nσ̂：%6\nCa：%7\nCPU：%8\nCPL：%9\nCp：%10\nCpk：%11")
                                      .arg(n(r.usl), n(r.lsl), n(r.design), n(r.ucl), n(r.lcl), SpcFigure(r.sigmaHat),
                                           SpcFigure(r.ca), SpcFigure(r.cpu), SpcFigure(r.cpl))
                                      .arg(SpcFigure(r.cp), SpcFigure(r.cpk)));
}

void TfrmQlt_Rpt_StatD::btnExportClick()
{
    if (resultPages() && resultPages()->currentWidget() == chartPage)
        dm_.Shell().ShowChartExport(*upperChart);
    else
        dm_.Shell().ShowExportDialog(*grid(), windowTitle());
}

void RegisterSpcForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmQlt_Rpt_StatD::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQlt_Rpt_StatD::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQlt_Rpt_StatD(dm, parent); }));
}

} // namespace tarn::quality
