/*
 * Lists the inspection sheets of resources, colours them by result and handling, and lets the
 * current sheet be given a handling or a request. The form opens on the failed sheets, and a
 * search replaces them; both queries pass through ShowQuery. The current sheet feeds the mark
 * boxes and the readings below it, and the current reading feeds the trend chart and its table.
 * The queries, the writes and the trend come from monitor_; after a stored mark the list is read
 * again and the boxes are filled anew. The manager's form inherits this and adds the saving of a
 * request.
 */
#include "quality/maintenance/TfrmRS_rsAudit.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "quality/maintenance/MonitorBars.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace tarn::quality {

namespace {

// The order counts beyond the display: ShowQuery sorts by index 2, the check time, and a title
// click looks up its field by index. A column inserted before the time would shift the sorting to
// another field.
QList<ui::GridColumn> SheetColumns()
{
    using C = ui::GridColumn;
    return {C::text(QStringLiteral("CODE"), QStringLiteral("资源编码")),
            C::text(QStringLiteral("NAME"), QStringLiteral("资源名称")),
            C::dateTime(QStringLiteral("CHECK_TIME"), QStringLiteral("检测时间")),
            C::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检测结果"),
                      {{QStringLiteral("OK"), QStringLiteral("合格")}, {QStringLiteral("NG"), QStringLiteral("不合格")}}),
            C::text(QStringLiteral("bug_comment"), QStringLiteral("问题说明")),
            C::text(QStringLiteral("treat_with_method_comment"), QStringLiteral("解决方法")),
            C::choice(QStringLiteral("DutyMoniType"), QStringLiteral("处理"),
                      {{QStringLiteral("1"), QStringLiteral("已校准")}, {QStringLiteral("2"), QStringLiteral("已解决")}}),
            C::text(QStringLiteral("DutyMoniComment"), QStringLiteral("处理说明")),
            C::choice(QStringLiteral("AuditAskType"), QStringLiteral("要求"),
                      {{QStringLiteral("1"), QStringLiteral("查明原因")}, {QStringLiteral("2"), QStringLiteral("尽快维护")}}),
            C::text(QStringLiteral("AuditAskComment"), QStringLiteral("要求说明")),
            C::text(QStringLiteral("CODE_CHECK"), QStringLiteral("检测单号"))};
}

// ShowTrend reads the code, the standard value and both deviations from these rows by field name,
// so renaming a field here has to be matched there.
QList<ui::GridColumn> ReadingColumns()
{
    using C = ui::GridColumn;
    QList<C> columns{C::text(QStringLiteral("CODE"), QStringLiteral("特征值编码")),
                     C::text(QStringLiteral("NAME"), QStringLiteral("特征值名称")),
                     C::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                     C::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                     C::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差")),
                     C::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差"))};
    // The number is part of both the field and the title: i = 3 gives VALUE3 and "读数3".
    for (int i = 1; i <= 5; ++i)
        columns << C::number(QStringLiteral("VALUE%1").arg(i), QStringLiteral("读数%1").arg(i));
    columns << C::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"));
    return columns;
}

} // namespace

// The public constructor stands for the duty kind; the manager's class passes its own kind to the
// protected one.
TfrmRS_rsAudit::TfrmRS_rsAudit(TdmUpdata& dm, QWidget* parent) : TfrmRS_rsAudit(dm, MonitorKind::Duty, parent) {}

TfrmRS_rsAudit::TfrmRS_rsAudit(TdmUpdata& dm, MonitorKind kind, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), monitor_(dm, kind)
{
    setObjectName(kind == MonitorKind::Duty ? QStringLiteral("TfrmRS_rsAudit") : QStringLiteral("TfrmRS_rsAudit_MANAGE"));
    setWindowTitle(kind == MonitorKind::Duty ? QStringLiteral("设备点检监控") : QStringLiteral("设备点检监控（管理）"));
    filterBar()->hide();

    // The search row: the resource text, the dates, "查询" and "返回".
    const MonitorSearchBar bar = AddMonitorSearch(*this, dm.SessionNow().date(), QStringLiteral("从"), QStringLiteral("到"));
    Label3 = bar.label;
    edtCode = bar.code;
    dtpBegin = bar.begin;
    dtpEnd = bar.end;
    BitBtn1 = bar.search;

    // The handling and the request of the current sheet: each kind edits its own.
    marks_ = AddMonitorMarks(*this,
                             {"wwDBComboBox1", QStringLiteral("处理"),
                              {{QStringLiteral("1"), QStringLiteral("已校准")}, {QStringLiteral("2"), QStringLiteral("已解决")}},
                              "DutyMoniType", "DutyMoniComment"},
                             {"wwDBComboBox2", QStringLiteral("要求"),
                              {{QStringLiteral("1"), QStringLiteral("查明原因")}, {QStringLiteral("2"), QStringLiteral("尽快维护")}},
                              "AuditAskType", "AuditAskComment"},
                             kind == MonitorKind::Duty, rights().canEdit);
    // Second names for widgets that marks_ also holds: ShowChoices fills them through the bar, the
    // exit methods read them through these members.
    wwDBComboBox1 = marks_.duty;
    edtDutyComment = marks_.dutyNote;
    wwDBComboBox2 = marks_.ask;
    edtAskComment = marks_.askNote;

    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns(SheetColumns());
    // The field argument is ignored, so a sheet has one colour across its whole row. The row is a
    // source row, which stays right when the grid is sorted.
    setCellColors([this](int sourceRow, const QString&) {
        switch (InspectionMonitor::RowColour(valueOfRow(sourceRow, QStringLiteral("CHECK_RESULT")).toString(),
                                             valueOfRow(sourceRow, QStringLiteral("DutyMoniType")).toString())) {
        case InspectionMonitor::Colour::Red: return QColor(Qt::red);
        case InspectionMonitor::Colour::Blue: return QColor(Qt::blue);
        case InspectionMonitor::Colour::Default: break;
        }
        // An invalid colour stands for the default case.
        return QColor();
    });
    // The question mark is filled with the id of the current sheet, named in the next call, and
    // finds the readings by MAIN_ID.
    setDetail(ReadingColumns(), QStringLiteral("SELECT * FROM ResourceCheck_detail WHERE MAIN_ID = ?"), QStringLiteral("ID"));
    setDetailParameter(QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid3"));
    // Has to come before the opening query: once a sheet and its readings are current, ShowTrend
    // may run, and it uses the chart, the series and the table model made here.
    BuildTrendPage();
    if (exportButton())
        exportButton()->setObjectName(QStringLiteral("btnOutExcel"));

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmRS_rsAudit::BitBtn1Click);
    connect(edtCode, &QLineEdit::returnPressed, this, &TfrmRS_rsAudit::BitBtn1Click);
    // No button saves a handling: the exit method is run from here and writes it.
    OnMarkLeft(this, wwDBComboBox1, edtDutyComment, [this] { wwDBComboBox1Exit(); });
    connect(this, &ListForm::currentRowChanged, this, [this] { ShowChoices(); });
    // Qt passes the logical index, which stays the same when columns are moved, so it fits the
    // order of SheetColumns. Section 1 gives NAME. An index outside the list is ignored.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = SheetColumns();
        if (section >= 0 && section < columns.size())
            Grid1TitleButtonClick(columns.at(section).field);
    });

    // Opening: the failed sheets, whatever their dates.
    ShowQuery(monitor_.FailedQuery());
    resize(1180, 720);
}

TfrmRS_rsAudit::~TfrmRS_rsAudit()
{
    // The counter of the function follows what was handled here; nothing reaches the form now.
    try {
        // An exception leaving a destructor would end the program, so a database error from this
        // last call stops here.
        monitor_.Close();
    } catch (const db::DbError&) {
    }
}

void TfrmRS_rsAudit::BuildTrendPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsTrend"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("资源特征值变动趋势"));
    // The order fixes the indexes ShowTrend writes to: 0 the value, 1 the standard, 2 the upper
    // limit, 3 the lower limit.
    const struct { const char* name; Qt::GlobalColor colour; } lines[] = {
        {"特征值", Qt::blue}, {"标准值", Qt::black}, {"上限", Qt::red}, {"下限", Qt::red}};
    for (const auto& l : lines) {
        auto* s = new QLineSeries(chart);
        s->setName(QString::fromUtf8(l.name));
        s->setColor(QColor(l.colour));
        // The chart takes ownership of the series, and the view below that of the chart, so
        // series_ holds plain pointers that must not be deleted separately.
        chart->addSeries(s);
        series_ << s;
    }
    // Comes after the series were added, because Qt builds the default axes from the series
    // already in the chart. ShowTrend later changes just their ranges.
    chart->createDefaultAxes();
    Chart1 = new QChartView(chart, page);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    auto* exportChart = new QPushButton(QStringLiteral("输出图形"), page);
    exportChart->setObjectName(QStringLiteral("btnChartOut"));
    connect(exportChart, &QPushButton::clicked, this, [this] { dm_.Shell().ShowChartExport(*Chart1); });
    trendRows_.setColumns({QStringLiteral("CODE"), QStringLiteral("AT_TIME"), QStringLiteral("AVG_VALUE")});
    trendModel_ = new ui::DataSetModel(page);
    // The model reads trendRows_ through a pointer, so a change to the rows shows in the grid
    // after reload().
    trendModel_->setDataSet(&trendRows_);
    trendModel_->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("特征值编码")),
                             ui::GridColumn::dateTime(QStringLiteral("AT_TIME"), QStringLiteral("时间")),
                             ui::GridColumn::number(QStringLiteral("AVG_VALUE"), QStringLiteral("平均值"))});
    gridTrend = new ui::GridView(page);
    gridTrend->setObjectName(QStringLiteral("gridTrend"));
    gridTrend->setSourceModel(trendModel_);
    gridTrend->setReadOnly(true);
    layout->addWidget(Chart1, 3);
    layout->addWidget(exportChart, 0, Qt::AlignRight);
    layout->addWidget(gridTrend, 1);
    // Makes the page follow the current reading and not only the sheet: the callback gets a row of
    // the detail list, negative when there is none.
    setPagesFollowDetail(true);
    addPage(page, QStringLiteral("资源特征值变动趋势"), [this](int readingRow) { ShowTrend(readingRow); });
}

void TfrmRS_rsAudit::ShowQuery(const InspectionMonitor::Query& q)
{
    setListQuery(q.select, q.values, QStringLiteral("id"));
    runQuery();
    // Newest first: the time descending, then the key (read again only when the order changes).
    grid()->sortByColumn(2, Qt::DescendingOrder);
    // Called directly too, so that the boxes match the new rows even if no row change is
    // signalled, as may happen with an empty result.
    ShowChoices();
}

void TfrmRS_rsAudit::BitBtn1Click()
{
    InspectionMonitor::Query q;
    // The query is built before the list is touched; if that fails, the sheets shown so far stay.
    if (!guarded([&] { q = monitor_.SearchQuery(dtpBegin->date(), dtpEnd->date(), edtCode->text()); }))
        return;
    ShowQuery(q);
}

void TfrmRS_rsAudit::Grid1TitleButtonClick(const QString& field)
{
    // The monitor takes the clicked field and answers with the text for the search label. No query
    // runs until the next search.
    Label3->setText(monitor_.TitleClicked(field));
}

QVariant TfrmRS_rsAudit::CurrentSheet() const
{
    const int row = currentRow();
    // An empty QVariant means that no sheet is current; the exit methods test for it with isNull.
    return row >= 0 ? valueOfRow(row, QStringLiteral("id")) : QVariant();
}

void TfrmRS_rsAudit::ShowChoices()
{
    const int row = currentRow();
    // Without a current row each field reads as an empty value, so nothing of the previous sheet
    // is passed on to the boxes.
    marks_.Show([&](const QString& field) { return row >= 0 ? valueOfRow(row, field) : QVariant(); });
}

bool TfrmRS_rsAudit::wwDBComboBox1Exit()
{
    const QVariant sheet = CurrentSheet();
    // The stored code is taken, not the shown text: "已解决" gives "2". With no code chosen nothing
    // is written, not even a note typed alone.
    const QString type = wwDBComboBox1->currentData().toString();
    if (sheet.isNull() || type.isEmpty() || !rights().canEdit)
        return false;
    bool done = false;
    guarded([&] { done = monitor_.Handle(sheet, type, edtDutyComment->text()); });
    // The rows change only after a stored handling: reading them again also renews the colour of
    // the sheet. After a refusal or failure the typed note is left in place.
    if (done) {
        readAgain();
        ShowChoices();
    }
    return done;
}

void TfrmRS_rsAudit::btnOutExcelClick()
{
    exportList();
}

void TfrmRS_rsAudit::ShowTrend(int readingRow)
{
    if (readingRow < 0) {
        // The chart keeps what it showed; the grid closes.
        trendRows_.setColumns(trendRows_.columns());
        trendModel_->reload();
        return;
    }
    const int sheetRow = currentRow();
    if (sheetRow < 0)
        return;
    ui::ListRowsModel* lines = detailRows();
    InspectionMonitor::Trend trend;
    // The trend is worked out before anything is cleared, so a failure leaves the previous chart
    // and table standing. The reading supplies the code, the standard and the deviations; the
    // resource comes from the sheet above it.
    if (!guarded([&] {
            trend = monitor_.TrendOf(lines->value(readingRow, QStringLiteral("CODE")).toString().trimmed(),
                                     lines->value(readingRow, QStringLiteral("STD_VALUE")).toDouble(),
                                     lines->value(readingRow, QStringLiteral("LEFT_VALUE")).toDouble(),
                                     lines->value(readingRow, QStringLiteral("RIGHT_VALUE")).toDouble(),
                                     valueOfRow(sheetRow, QStringLiteral("Resource_id")));
        }))
        return;
    for (QLineSeries* s : series_)
        s->clear();
    // Setting the same columns again empties the table and keeps its layout.
    trendRows_.setColumns(trendRows_.columns());
    // Starting from the limits keeps them inside the vertical range even when the points all lie
    // between them.
    double low = trend.lower, high = trend.upper;
    for (size_t i = 0; i < trend.points.size(); ++i) {
        // The points are spaced by number and not by time: the first stands at 1, the second at 2.
        // Their times are in the table.
        const double x = double(i + 1);
        series_[0]->append(x, trend.points[i].value);
        // The standard and the limits are repeated at each point, which draws them as level lines
        // as long as the curve. Without points all four lines stay empty.
        series_[1]->append(x, trend.standard);
        series_[2]->append(x, trend.upper);
        series_[3]->append(x, trend.lower);
        low = std::min(low, trend.points[i].value);
        high = std::max(high, trend.points[i].value);
        const int r = trendRows_.appendRow();
        trendRows_.setValue(r, QStringLiteral("CODE"), trend.code);
        trendRows_.setValue(r, QStringLiteral("AT_TIME"), trend.points[i].at);
        trendRows_.setValue(r, QStringLiteral("AVG_VALUE"), trend.points[i].value);
    }
    // Folds the new rows into the base data, so that they do not count as pending changes.
    trendRows_.mergeChangeLog();
    trendModel_->reload();
    QChart* chart = Chart1->chart();
    const auto axesX = chart->axes(Qt::Horizontal);
    const auto axesY = chart->axes(Qt::Vertical);
    // Leaves half a step free at both ends: five points give 0.5 to 5.5. With no points the
    // minimum of 1.5 keeps the range from shrinking to nothing.
    if (!axesX.isEmpty())
        axesX.first()->setRange(0.5, std::max<double>(1.5, double(trend.points.size()) + 0.5));
    if (!axesY.isEmpty()) {
        // A tenth of the span, but at least 1: a span of 40 gives 4, while 9.8 to 10.2 gives 1 and
        // so an axis from 8.8 to 11.2. The minimum also keeps the axis open when low and high are
        // equal.
        const double margin = std::max(1.0, (high - low) * 0.1);
        axesY.first()->setRange(low - margin, high + margin);
    }
}

// --- The manager's monitor ----------------------------------------------------------------

TfrmRS_rsAudit_MANAGE::TfrmRS_rsAudit_MANAGE(TdmUpdata& dm, QWidget* parent) : TfrmRS_rsAudit(dm, MonitorKind::Manager, parent)
{
    // The base constructor has already built the form and run the opening query; what is added
    // here is the saving of the request.
    OnMarkLeft(this, wwDBComboBox2, edtAskComment, [this] { wwDBComboBox2Exit(); });
}

bool TfrmRS_rsAudit_MANAGE::wwDBComboBox2Exit()
{
    const QVariant sheet = CurrentSheet();
    const QString type = wwDBComboBox2->currentData().toString();
    // The same conditions as for a handling: a current sheet, a chosen code and the edit right. A
    // request note without a chosen request is not written.
    if (sheet.isNull() || type.isEmpty() || !rights().canEdit)
        return false;
    bool done = false;
    // Writes through Request where the duty form uses Handle; done stays false if the call is
    // refused or fails, and the list is then not read again.
    guarded([&] { done = monitor_.Request(sheet, type, edtAskComment->text()); });
    if (done) {
        readAgain();
        ShowChoices();
    }
    return done;
}

} // namespace tarn::quality
