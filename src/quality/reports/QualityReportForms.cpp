/*
 * Holds the windows of the quality reports: a list of inspections or operation reports, and for
 * most of them summary pages and charts over the same period. TQualityReport carries the common
 * path: refresh asks the derived form's listStatement for the list, hands the chosen period to the
 * stored summary reads and runs them together, and the charts draw from the summary rows. The
 * derived constructors set columns, then summaries, then the charts that draw from them, and last
 * the buttons and the first statement. Export follows the page on show, with titles composed at
 * the click.
 */
#include "quality/reports/QualityReportForms.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include <QChartView>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;

QString R(const char* text)
{
    return QString::fromUtf8(text);
}

// The daily charts pick PPM, LotPassRate, passRate and UnpassRate out of these rows by field name,
// so a renamed field has to change in addChart's lists too.
QList<GridColumn> ReceiptTotalColumns()
{
    return {GridColumn::date(QStringLiteral("ReportDay"), R("报告日期")), GridColumn::number(QStringLiteral("PPM"), R("PPM值")),
            GridColumn::number(QStringLiteral("passRate"), R("合格率")), GridColumn::number(QStringLiteral("LotPassRate"), R("批通过率")),
            GridColumn::number(QStringLiteral("UnpassRate"), R("不良率")), GridColumn::number(QStringLiteral("NUM_SEND"), R("送检数")),
            GridColumn::number(QStringLiteral("NUM_CHECK"), R("抽检数")), GridColumn::number(QStringLiteral("BadNum"), R("不合格数"))};
}

// Besides the grid, this list feeds the condition dialog and the binding of its conditions, so a
// column added here is handed to both as well.
QList<GridColumn> ReceiptDetailColumns()
{
    QList<GridColumn> c{GridColumn::dateTime(QStringLiteral("CHECK_TIME"), R("检验时间")),
                        GridColumn::text(QStringLiteral("INV_ITEM_CODE"), R("项目编码")),
                        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), R("项目名称")),
                        GridColumn::text(QStringLiteral("MAP_NO"), R("图号")),
                        GridColumn::number(QStringLiteral("NUM_SEND"), R("送检数")),
                        GridColumn::number(QStringLiteral("NUM_CHECK"), R("抽检数")),
                        GridColumn::number(QStringLiteral("NUM_ReWork"), R("退货(或返工)数量")),
                        GridColumn::number(QStringLiteral("NUM_blank_out"), R("作废数量")),
                        GridColumn::number(QStringLiteral("NUM_degrade"), R("降级数量")),
                        GridColumn::choice(QStringLiteral("CHECK_RESULT"), R("检验结果"),
                                           {{QStringLiteral("PASS"), R("合格")}, {QStringLiteral("UNPASS"), R("不合格")}}),
                        GridColumn::text(QStringLiteral("DOC_CODE_SEND"), R("送检单号")),
                        GridColumn::text(QStringLiteral("DOC_CODE_CHECK"), R("检验单号"))};
    // The numbered fields come in threes: bug1 to bug3 here, then the reasons and the inspectors
    // in the same way, with the number also placed in the caption.
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("bug%1").arg(i), R("缺陷%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("disqualification_Reason%1").arg(i), R("不合格原因%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("check_Man%1").arg(i), R("检验员%1").arg(i));
    c << GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), R("仓库")) << GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), R("库区"))
      << GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), R("库位")) << GridColumn::text(QStringLiteral("COMMENT"), R("备注"));
    return c;
}

// Like the receipt details, these columns are kept in details_ and also given to the condition
// dialog. Field names are used exactly as spelled here, odd spellings such as INV_ITEN_CODE
// included, since they are the keys to the values.
QList<GridColumn> ProcessDetailColumns()
{
    return {GridColumn::text(QStringLiteral("WIP_CODE"), R("生产任务号")), GridColumn::text(QStringLiteral("INV_ITEN_CODE"), R("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), R("项目名称")), GridColumn::text(QStringLiteral("TechNAME"), R("工序")),
            GridColumn::text(QStringLiteral("Equip_NAME"), R("设备")), GridColumn::text(QStringLiteral("OperatorManName"), R("操作人")),
            GridColumn::number(QStringLiteral("ActFinishQty"), R("加工数量")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), R("合格数量")),
            GridColumn::number(QStringLiteral("QTY_CONCESSION"), R("让步数量")), GridColumn::number(QStringLiteral("ReclaimNum"), R("返工数量")),
            GridColumn::number(QStringLiteral("QtyChkErrSelf"), R("自检废品")), GridColumn::number(QStringLiteral("QtyChkErr"), R("工废")),
            GridColumn::number(QStringLiteral("ScrapNum"), R("料废")), GridColumn::number(QStringLiteral("QYT_ErrOther"), R("其它")),
            GridColumn::text(QStringLiteral("checkManName"), R("检验员")), GridColumn::text(QStringLiteral("checkComment"), R("说明")),
            GridColumn::text(QStringLiteral("AudiType"), R("生产主管处理")), GridColumn::text(QStringLiteral("QltAdtType"), R("质量主管处理")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), R("完工时间"))};
}

QList<GridColumn> WipDetailColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), R("项目编码")), GridColumn::text(QStringLiteral("INV_ITEM_NAME"), R("项目名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), R("图号")), GridColumn::text(QStringLiteral("PRODUCT_BELONG"), R("产品")),
            GridColumn::dateTime(QStringLiteral("CHECK_TIME"), R("时间")), GridColumn::number(QStringLiteral("NUM_SEND"), R("送检数")),
            GridColumn::number(QStringLiteral("NUM_CHECK"), R("抽检数")),
            GridColumn::text(QStringLiteral("treat_with_method_code"), R("处理方式")),
            GridColumn::number(QStringLiteral("NoPussNum"), R("不合格数")),
            GridColumn::choice(QStringLiteral("CHECK_RESULT"), R("检验结果"),
                               {{QStringLiteral("PASS"), R("合格")}, {QStringLiteral("UNPASS"), R("不合格")}}),
            GridColumn::number(QStringLiteral("lose_money"), R("损失")), GridColumn::text(QStringLiteral("DOC_CODE_CHECK"), R("检验单号")),
            GridColumn::text(QStringLiteral("bug1"), R("缺陷")), GridColumn::text(QStringLiteral("bug_comment"), R("缺陷说明")),
            GridColumn::text(QStringLiteral("disqualification_Reason1"), R("不合格原因")),
            GridColumn::text(QStringLiteral("disqualification_comment"), R("原因说明")),
            GridColumn::text(QStringLiteral("treat_with_people"), R("处理人")), GridColumn::text(QStringLiteral("DOC_CODE_SEND"), R("WIP计划号")),
            GridColumn::text(QStringLiteral("alarm_level_code"), R("预警级别")), GridColumn::text(QStringLiteral("alarm_comment"), R("预警说明"))};
}

// One layout for the four analysis groups. The department page has a name, a unit and the two
// rates in addition; the other three pages show the group code, the three quantities and the last
// check time.
QList<GridColumn> AnalysisColumns(bool department)
{
    QList<GridColumn> c{GridColumn::text(QStringLiteral("GroupCode"), department ? R("部门编码") : R("分类"))};
    if (department)
        c << GridColumn::text(QStringLiteral("GroupName"), R("部门名称")) << GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), R("单位"));
    c << GridColumn::number(QStringLiteral("NUM_SEND"), R("送检数")) << GridColumn::number(QStringLiteral("NUM_CHECK"), R("抽检数"))
      << GridColumn::number(QStringLiteral("BadNum"), R("不合格数"));
    if (department)
        c << GridColumn::number(QStringLiteral("LotPassRate"), R("批通过率")) << GridColumn::number(QStringLiteral("UnformRate"), R("不良率"));
    c << GridColumn::dateTime(QStringLiteral("LastCheck"), R("查询至日期"));
    return c;
}

} // namespace

// Sets up what the reports share. The list statement is not asked for here: listStatement is
// virtual, and the derived part does not exist yet while this constructor runs. The derived
// constructors do that themselves once their own members are ready.
TQualityReport::TQualityReport(TdmUpdata& dm, QWidget* parent) : TQualityListForm(dm, parent)
{
    const QDate today = dm_.Today().date();
    // The period starts as the current month up to today: opened on 17 May, it runs from 1 May to
    // 17 May. The day comes from dm_.Today() and not from the local clock.
    addPeriod(QDate(today.year(), today.month(), 1), today);
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnQuery"));
    routeQuery([this] { refresh(); });
    // The reports add an export button of their own, which composes the titles first and also
    // handles the charts, so the inherited one is hidden.
    exportButton()->hide();
}

// Read from the date edits at each call, so a title composed after the dates were changed names
// the new dates even if the query has not run again.
ReportPeriod TQualityReport::period() const
{
    return {fromEdit()->date(), toEdit()->date()};
}

// Adds a summary page and appends to three lists that run in parallel: index i of summaries_,
// summaryTitles_ and reads_ belongs to the same page. Append to all three or to none, since
// refresh and btnExportClick use one index across them. The read is just stored here; refresh
// binds it to a period.
ui::GridView* TQualityReport::addTotals(const QString& listCaption, const QString& name, const QString& caption,
                                        QList<GridColumn> columns, Read read, const QString& exportTitle)
{
    ui::GridView* page = addSummaryPage(listCaption, name, caption, std::move(columns));
    summaries_ << page;
    summaryTitles_ << exportTitle;
    reads_ << std::move(read);
    return page;
}

// Adds a chart over the rows of the summary page `of`, which must therefore be created first. The
// drawing function keeps copies of the title and the lists, because the arguments are gone when it
// runs. `columns` and `names` must match in length and order: one line is made for each name, and
// the values of column i go into line i.
QChartView* TQualityReport::addChart(const QString& listCaption, const QString& name, const QString& caption, ui::GridView* of,
                                     const QString& title, const QStringList& columns, const QStringList& names)
{
    QChartView* view = NewChartView(this, name);
    charts_ << view;
    addResultWidget(view, listCaption, caption, [this, view, of, title, columns, names] {
        const db::DataSet* rows = summaryRows(of);
        QStringList labels;
        QList<ChartLine> lines;
        for (const QString& n : names)
            lines << ChartLine{n, {}};
        // Without rows the labels stay empty, but the lines with their names are still handed to
        // the drawing.
        if (rows) {
            const int day = rows->columnIndex(QStringLiteral("ReportDay"));
            for (int r = 0; r < rows->rowCount(); ++r) {
                QString label = rows->value(r, day).toDate().toString(QStringLiteral("MM-dd"));
                // Rows that carry an operation code get it in front of the day, as several
                // operations can share one day: code A10 on 5 March is labelled "A10 03-05", a row
                // without the column just "03-05".
                const int tech = rows->columnIndex(QStringLiteral("TechCODE"));
                if (tech >= 0)
                    label = rows->value(r, tech).toString() + QLatin1Char(' ') + label;
                labels << label;
                for (int i = 0; i < columns.size(); ++i)
                    lines[i].values << rows->value(r, columns.at(i)).toDouble();
            }
        }
        DrawChartLines(*view, title, labels, lines);
    });
    return view;
}

// Runs the list and the summaries for the period now in the edits. Statement, order and summary
// reads are all put in place before runQuery, which would otherwise work with those of the
// previous period. Returns false at once when there is no connection.
bool TQualityReport::refresh()
{
    if (!context().conn)
        return false;
    const ReportStatement s = listStatement();
    listRows()->setListOrder(s.order);
    setStatement(s.select, s.values, QStringLiteral("ID"));
    // Taken once and copied into the closures below, so the summaries of one run share the same
    // dates whatever happens to the edits later.
    const ReportPeriod p = period();
    for (int i = 0; i < summaries_.size(); ++i) {
        Read read = reads_.at(i);
        setSummaryRead(summaries_.at(i), [read, p](db::Connection& conn) { return read(conn, p); });
    }
    return runQuery();
}

void TQualityReport::setSummaryExportTitle(int index, const QString& title)
{
    // An index outside the list is ignored, so the title of a page that was not added does no
    // harm.
    if (index >= 0 && index < summaryTitles_.size())
        summaryTitles_[index] = title;
}

void TQualityReport::setSummaryExportTitles(const QString& title)
{
    for (QString& t : summaryTitles_)
        t = title;
}

// Meant as the last step of a derived constructor. It calls listStatement, which reaches the
// derived version because the base part is complete by then, and it needs the list columns and
// summary pages to be there already. The titles function is kept and runs at each export.
void TQualityReport::addClosingButtons(std::function<void()> titles)
{
    addButton(QStringLiteral("btnExport"), R("输出"), [this, titles = std::move(titles)] {
        // Titles contain the period, so they are composed at the click and before the export reads
        // them.
        titles();
        btnExportClick();
    });
    addButton(QStringLiteral("btnReturn"), R("返回"), [this] { close(); });
    // Nothing is listed before the first query.
    const ReportStatement s = listStatement();
    listRows()->setListOrder(s.order);
    // The condition can never hold, so the list opens empty but with a valid statement. It is
    // appended as text, which requires the select of each listStatement to end inside its WHERE
    // clause, with the order kept apart in s.order.
    setStatement(s.select + QStringLiteral(" AND 1 = 0"), s.values, QStringLiteral("ID"));
    if (context().conn)
        runQuery();
    resize(1100, 650);
}

// Titles shared by the two trend forms: MSG02 is for the detail list, MSG01 for the summary pages,
// both followed by the period.
void TQualityReport::trendTitles()
{
    listExportTitle_ = msg(QStringLiteral("frmQlt_Rpt_tide"), QStringLiteral("MSG02")) + periodText(QStringLiteral("-- "));
    setSummaryExportTitles(msg(QStringLiteral("frmQlt_Rpt_tide"), QStringLiteral("MSG01")) + periodText(QStringLiteral("-- ")));
}

// The page on show decides what goes out: a chart is exported as a chart, a summary grid with the
// title of the same index, and anything else, also a form without result pages, falls through to
// the detail list.
void TQualityReport::btnExportClick()
{
    QWidget* shown = resultPages() ? resultPages()->currentWidget() : nullptr;
    if (auto* view = qobject_cast<QChartView*>(shown)) {
        exportChart(*view);
        return;
    }
    for (int i = 0; i < summaries_.size(); ++i)
        if (shown == summaries_.at(i)) {
            exportGrid(*summaries_.at(i), summaryTitles_.at(i));
            return;
        }
    exportGrid(*grid(), listExportTitle_);
}

// One page of the daily report. An empty check type selects the process inspection, which has its
// own columns, totals and chart; any other type is a receipt inspection and is passed on to the
// reads. type_ is set in the initializer list because listStatement, called further down, depends
// on it.
TDailyReportPage::TDailyReportPage(TdmUpdata& dm, const QString& checkType, QWidget* parent)
    : TQualityReport(dm, parent), type_(checkType)
{
    const bool process = type_.isEmpty();
    setObjectName(process ? QStringLiteral("pageProcess") : QStringLiteral("page") + type_);
    filterBar()->queryButton()->setText(R("刷新"));
    // The first of two neighbouring message numbers: the details use n and the totals n + 1. So PO
    // takes 1 and 2, SC 3 and 4, WIP 5 and 6, the process page 7 and 8.
    const int n = type_ == QLatin1String("PO") ? 1 : type_ == QLatin1String("SC") ? 3 : type_ == QLatin1String("WIP") ? 5 : 7;
    // Pads the key to two digits, so 3 becomes MSG03, and adds the period as it stands when the
    // function is called.
    const auto title = [this](int key) -> QString {
        return msg(QStringLiteral("frmQlt_Rpt_zlrb"), QStringLiteral("MSG%1").arg(key, 2, 10, QLatin1Char('0'))) + periodText(QStringLiteral("--"));
    };
    details_ = process ? ProcessDetailColumns() : ReceiptDetailColumns();
    setColumns(details_);
    const QString details = R("详细数据");
    if (process) {
        // The returned grid is handed to addChart, which reads its rows, so the totals have to be
        // added before the chart.
        ui::GridView* totals = addTotals(details, QStringLiteral("gridTotals"), R("期间合计"),
                                         {GridColumn::date(QStringLiteral("ReportDay"), R("报告日期")),
                                          GridColumn::number(QStringLiteral("tatalCT"), R("完工数")),
                                          GridColumn::number(QStringLiteral("PassCt"), R("合格数"))},
                                         [](db::Connection& c, const ReportPeriod& p) { return DailyProcessTotals(c, p); }, {});
        addChart(details, QStringLiteral("chtProcess"), R("图形"), totals, R("过程检验"), {QStringLiteral("tatalCT"), QStringLiteral("PassCt")},
                 {R("完工数"), R("合格数")});
    } else {
        // The read gets its own copy of the type and so does not depend on the page object.
        const QString type = type_;
        ui::GridView* totals = addTotals(details, QStringLiteral("gridTotals"), R("期间合计"), ReceiptTotalColumns(),
                                         [type](db::Connection& c, const ReportPeriod& p) { return DailyReceiptTotals(c, type, p); }, {});
        addChart(details, QStringLiteral("chtPpm"), R("PPM图形"), totals, R("PPM"), {QStringLiteral("PPM")}, {R("PPM值")});
        // The three rates share one chart, apart from PPM. The column list and the name list below
        // pair up by position.
        addChart(details, QStringLiteral("chtOther"), R("其他"), totals, R("批通过率/一次送检合格率/不良率"),
                 {QStringLiteral("LotPassRate"), QStringLiteral("passRate"), QStringLiteral("UnpassRate")},
                 {R("批通过率"), R("合格率"), R("不良率")});
    }
    addButton(QStringLiteral("btnCondition"), R("条件"), [this] { btnConditionClick(); });
    // Asks the user for conditions and changes the argument only on acceptance. It is held in a
    // member, so btnConditionClick does not depend on the dialog class itself.
    askConditions_ = [this](ReportConditions& conditions) {
        // Texts are held to the sizes of the columns of the details' tables.
        const QStringList tables = type_.isEmpty() ? QStringList{QStringLiteral("WIP_TECH_OPOR_Detail"), QStringLiteral("WIP_TECH_OPOR")}
                                                   : QStringList{QStringLiteral("Qlt_Check_inWH")};
        db::Connection* conn = context().conn;
        // The first table that knows the field gives the length, so the order of the tables
        // matters for a field found in both. 0 is returned when neither has it or there is no
        // connection.
        const auto maxLength = [conn, tables](const QString& field) {
            for (const QString& t : tables)
                if (conn && conn->columnFacts().column(t, field))
                    return conn->columnFacts().maxLength(t, field);
            return 0;
        };
        // exec runs an event loop of its own in which this page, the dialog's parent, can be
        // destroyed and the dialog with it. The QPointer turns null then, and nothing of the page
        // or of `conditions` may be touched afterwards.
        QPointer<TfrmQltCondition> dialog = new TfrmQltCondition(details_, conditions, maxLength, this);
        const int answer = dialog->exec();
        if (!dialog)
            return false; // the page went while the dialog was open
        const bool chosen = answer == QDialog::Accepted;
        // The conditions have to be copied out before the dialog is deleted.
        if (chosen)
            conditions = dialog->conditions();
        delete dialog;
        return chosen;
    };
    addButton(QStringLiteral("btnExport"), R("输出"), [this, title, n] {
        // Both titles are set at the click, so they carry the dates chosen at that moment.
        listExportTitle_ = title(n);
        setSummaryExportTitles(title(n + 1));
        btnExportClick();
    });
    const ReportStatement none = listStatement();
    listRows()->setListOrder(none.order);
    // The page starts with a statement that finds no rows. This must stay at the end of the
    // constructor, after the columns, totals and charts that runQuery fills.
    setStatement(none.select + QStringLiteral(" AND 1 = 0"), none.values, QStringLiteral("ID"));
    if (context().conn)
        runQuery();
}

// Brings the page up to the chosen period, then asks for conditions and queries again with them.
// Returns false when the dialog was not accepted, and the conditions in force stay as they were.
bool TDailyReportPage::btnConditionClick()
{
    refresh();
    // The dialog works on a copy, so a cancelled one leaves conditions_ untouched and the next
    // opening starts from the conditions last accepted.
    ReportConditions chosen = conditions_;
    if (!askConditions_ || !askConditions_(chosen))
        return false;
    conditions_ = chosen;
    // The filter has to be set before the second refresh, which runs the query with it.
    setStatementFilter(BindReportConditions(details_, conditions_, QStringLiteral("f")));
    return refresh();
}

// The process details depend on the database dialect, the receipt details on the check type. Both
// take the period afresh from the edits.
ReportStatement TDailyReportPage::listStatement() const
{
    return type_.isEmpty() ? DailyProcessDetails(dm_.Data_01().dialect(), period()) : DailyReceiptDetails(type_, period());
}

// The window of the daily report: four independent pages, each with its own period, conditions and
// statements. The window itself just turns the pages and starts their queries.
TfrmQlt_Rpt_zlrb::TfrmQlt_Rpt_zlrb(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(R("质量日报表"));
    pagePo = new TDailyReportPage(dm, QStringLiteral("PO"));
    pageSc = new TDailyReportPage(dm, QStringLiteral("SC"));
    pageWip = new TDailyReportPage(dm, QStringLiteral("WIP"));
    pageProcess = new TDailyReportPage(dm, {});
    addPage(pagePo, R("采购检验"));
    addPage(pageSc, R("外协检验"));
    addPage(pageWip, R("WIP入库检验"));
    addPage(pageProcess, R("过程检验"));
    // The button sits on the page but closes the whole window, which is why the lambda captures
    // the window and not the page.
    for (TDailyReportPage* page : {pagePo, pageSc, pageWip, pageProcess})
        page->addButton(QStringLiteral("btnClose"), R("关闭"), [this] { close(); });
    // The starting page is chosen before the signal is connected below, so this first change of
    // tab does not set off a query.
    showPage(pageWip);
    // Turning to a tab runs its queries; nothing runs when the window opens.
    connect(tabs(), &QTabWidget::currentChanged, this, [this] {
        if (auto* page = qobject_cast<TDailyReportPage*>(currentPage()))
            page->refresh();
    });
    resize(1150, 680);
}

// The trend of the WIP inspections by day, with a chart of two of its rates. The statement is the
// same list of inspections that the exception report uses; what differs is the daily summary.
TfrmQlt_Rpt_tide::TfrmQlt_Rpt_tide(TdmUpdata& dm, QWidget* parent) : TQualityReport(dm, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(R("质量趋势报告"));
    setColumns(WipDetailColumns());
    const QString details = R("明细");
    // The chart below reads lotPassRate and UnpassRate from this grid by name. Here lotPassRate
    // begins with a small letter, unlike the field of the daily report.
    ui::GridView* days = addTotals(details, QStringLiteral("gridDays"), R("趋势"),
                                   {GridColumn::date(QStringLiteral("ReportDay"), R("日期")), GridColumn::number(QStringLiteral("NUM_SEND"), R("送检数")),
                                    GridColumn::number(QStringLiteral("NUM_CHECK"), R("检验数")), GridColumn::number(QStringLiteral("bugNum"), R("缺陷数")),
                                    GridColumn::number(QStringLiteral("checkCount"), R("检查次数"), false, true),
                                    GridColumn::number(QStringLiteral("lotPassRate"), R("批通过率")),
                                    GridColumn::number(QStringLiteral("UnpassRate"), R("不良率"))},
                                   [](db::Connection& c, const ReportPeriod& p) { return TrendDays(c, p); },
                                   {});
    addChart(details, QStringLiteral("chtTrend"), R("图形"), days, R("制造件的批通过率/不良率"),
             {QStringLiteral("lotPassRate"), QStringLiteral("UnpassRate")}, {R("批通过率"), R("不良率")});
    // Comes last, since it runs the first, empty query over the columns and pages added above.
    addClosingButtons([this] { trendTitles(); });
}

ReportStatement TfrmQlt_Rpt_tide::listStatement() const
{
    return WipInspections(period());
}

// Shows the same inspections twice, in a short list and in a detail page with all WIP columns. It
// has no summaries and does not use addClosingButtons, so it opens with the inspections of the
// current month already listed, through the refresh at the end.
TfrmQlt_Rpt_Unform::TfrmQlt_Rpt_Unform(TdmUpdata& dm, QWidget* parent) : TQualityReport(dm, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(R("质量异常报告"));
    setColumns({GridColumn::text(QStringLiteral("alarm_level_code"), R("预警级别")),
                GridColumn::text(QStringLiteral("alarm_comment"), R("预警说明")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), R("项目名称")), GridColumn::dateTime(QStringLiteral("CHECK_TIME"), R("时间")),
                GridColumn::text(QStringLiteral("treat_with_people"), R("责任人"))});
    addResultPage(R("简明信息"), R("详细资料"), WipDetailColumns());
    // The highest warning level first, on both pages.
    for (ui::PagedQueryModel* rows : {static_cast<ui::PagedQueryModel*>(listRows()), resultRows()})
        if (const int level = rows ? rows->columnOf(QStringLiteral("alarm_level_code")) : -1; level >= 0)
            rows->sort(level, Qt::DescendingOrder);
    addButton(QStringLiteral("btnExport"), R("输出"), [this] {
        // Decided at the click: the page on show picks both the grid and its title, MSG02 for the
        // details and MSG01 for the short list.
        const bool detailed = resultPageShown();
        exportGrid(*shownGrid(), msg(QStringLiteral("frmQlt_Rpt_Unform"), detailed ? QStringLiteral("MSG02") : QStringLiteral("MSG01"))
                                     + periodText(QStringLiteral("-- ")));
    });
    addButton(QStringLiteral("btnReturn"), R("返回"), [this] { close(); });
    resize(1100, 650);
    // listStatement is virtual; called from this constructor's body it reaches this class's
    // version.
    refresh();
}

ReportStatement TfrmQlt_Rpt_Unform::listStatement() const
{
    return WipInspections(period());
}

// Analyses the WIP inspections by four groupings, one summary page for each, with the counted
// inspections as the detail list.
TfrmQlt_Rpt_zlfxbg::TfrmQlt_Rpt_zlfxbg(TdmUpdata& dm, QWidget* parent) : TQualityReport(dm, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(R("质量分析报告"));
    setColumns(WipDetailColumns());
    const QString details = R("明细");
    struct Page {
        AnalysisGroup group;
        const char* name;
        const char* caption;
    };
    // The order of these entries fixes the index of each page, and the export titles below rely on
    // it: a page inserted or moved here needs its message number and the count of the loop changed
    // too.
    for (const Page& p : {Page{AnalysisGroup::Department, "gridOverview", "质量总览"}, Page{AnalysisGroup::Reason, "gridReason", "不合格原因分类"},
                          Page{AnalysisGroup::Defect, "gridDefect", "不合格缺陷分类"},
                          Page{AnalysisGroup::Disposal, "gridDisposal", "不合格处理方式分类"}}) {
        // Copied out of the loop variable, because the read runs long after this array is gone.
        const AnalysisGroup group = p.group;
        addTotals(details, QString::fromLatin1(p.name), R(p.caption), AnalysisColumns(group == AnalysisGroup::Department),
                  [group](db::Connection& c, const ReportPeriod& period) { return AnalysisRows(c, group, period); }, {});
    }
    addClosingButtons([this] {
        listExportTitle_ = windowTitle() + periodText(QStringLiteral(" -- "));
        // Page index i takes message i + 1: the department page, index 0, gets MSG01 and the
        // disposal page, index 3, gets MSG04.
        for (int i = 0; i < 4; ++i)
            setSummaryExportTitle(i, msg(QStringLiteral("frmQlt_Rpt_zlfxbg"), QStringLiteral("MSG%1").arg(i + 1, 2, 10, QLatin1Char('0')))
                                         + periodText(QStringLiteral(" -- ")));
    });
}

ReportStatement TfrmQlt_Rpt_zlfxbg::listStatement() const
{
    // The inspections counted: those of work orders with a responsible department.
    ReportStatement s = WipInspections(period());
    // Appended to the shared statement, so that must end inside its WHERE clause and know the work
    // order by the alias w. EXISTS tests for the department without joining it, so an inspection
    // is not repeated when several departments match.
    s.select += QStringLiteral(" AND EXISTS (SELECT 1 FROM dept d WHERE d.CODE = w.EditDept)");
    return s;
}

// The trend by operation: operation reports filtered by an operation code, the readings of the
// current report below them, and a daily summary with its chart. The code reaches the two queries
// in different ways: the list takes it from the edit, the summary through the shared techCode_.
TfrmQlt_Rpt_Techall::TfrmQlt_Rpt_Techall(TdmUpdata& dm, QWidget* parent) : TQualityReport(dm, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(R("质量趋势报告"));
    edtTech = new QLineEdit(this);
    edtTech->setObjectName(QStringLiteral("edtTech"));
    edtTech->setMaxLength(30);
    filterBar()->addInput(R("工序编码："), edtTech, true);
    setColumns({GridColumn::text(QStringLiteral("TechCODE"), R("工序编码")), GridColumn::text(QStringLiteral("TechNAME"), R("工序")),
                GridColumn::text(QStringLiteral("OperatorManName"), R("操作人")),
                GridColumn::dateTime(QStringLiteral("CREATION_DATE"), R("时间")),
                GridColumn::number(QStringLiteral("ActFinishQty"), R("加工数量")),
                GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), R("合格数量")),
                GridColumn::number(QStringLiteral("QTY_CONCESSION"), R("让步数量")),
                GridColumn::number(QStringLiteral("ReclaimNum"), R("返工数量")), GridColumn::number(QStringLiteral("QtyChkErrSelf"), R("自检废品")),
                GridColumn::number(QStringLiteral("QtyChkErr"), R("工废")), GridColumn::number(QStringLiteral("ScrapNum"), R("料废")),
                GridColumn::text(QStringLiteral("checkManName"), R("检验员")), GridColumn::number(QStringLiteral("QYT_ErrOther"), R("其它")),
                GridColumn::text(QStringLiteral("checkComment"), R("说明")), GridColumn::text(QStringLiteral("NdTechCheck"), R("需检验")),
                GridColumn::text(QStringLiteral("INV_ITEN_CODE"), R("项目编码"))});
    QList<GridColumn> readings{GridColumn::text(QStringLiteral("PdtNo"), R("序列号")),
                               GridColumn::text(QStringLiteral("Check_special_code"), R("特征值代码")),
                               GridColumn::text(QStringLiteral("Check_special_NAME"), R("特征值")),
                               GridColumn::number(QStringLiteral("STD_VALUE"), R("标准值")),
                               GridColumn::number(QStringLiteral("LEFT_VALUE"), R("负偏差")),
                               GridColumn::number(QStringLiteral("RIGHT_VALUE"), R("正偏差")),
                               GridColumn::number(QStringLiteral("ACT_VALUE"), R("值1"))};
    // The first reading is in ACT_VALUE; the others are VALUE2 to VALUE8, captioned 值2 to 值8, so
    // the fields have no VALUE1.
    for (int n = 2; n <= 8; ++n)
        readings << GridColumn::number(QStringLiteral("VALUE%1").arg(n), R("值%1").arg(n));
    readings << GridColumn::text(QStringLiteral("DutyMoniType"), R("原因")) << GridColumn::text(QStringLiteral("COMMENT"), R("说明"))
             << GridColumn::dateTime(QStringLiteral("chkDate"), R("时间"));
    // The detail is tied to the list by the ID of the report, so the list statement has to supply
    // that column.
    setDetail(readings, CompletionReadingsOfReport(), QStringLiteral("ID"));
    const QString details = R("明细");
    // The closure holds techCode_ itself and looks at the text when the read runs. A copy of the
    // text taken here would stay at its value from the constructor and never follow the edit.
    ui::GridView* trend = addTotals(details, QStringLiteral("gridTrend"), R("汇总"),
                                    {GridColumn::text(QStringLiteral("TechCODE"), R("工序编码")),
                                     GridColumn::date(QStringLiteral("ReportDay"), R("日期")),
                                     GridColumn::number(QStringLiteral("ActFinishQty"), R("加工数量")),
                                     GridColumn::number(QStringLiteral("pass_V"), R("批通过率")),
                                     GridColumn::number(QStringLiteral("QTY_CONCESSION_V"), R("让步率")),
                                     GridColumn::number(QStringLiteral("ReclaimNum_V"), R("返修率")),
                                     GridColumn::number(QStringLiteral("QtyChkErr_V"), R("不良率")),
                                     GridColumn::number(QStringLiteral("ScrapNum_V"), R("料废率")),
                                     GridColumn::number(QStringLiteral("QYT_ErrOther_V"), R("其它率"))},
                                    [code = techCode_](db::Connection& c, const ReportPeriod& p) { return OperationTrend(c, p, *code); }, {});
    routeQuery([this] {
        *techCode_ = edtTech->text();
        refresh();
    });
    // Columns and names pair up by position, in an order that differs from the grid's:
    // ReclaimNum_V is fifth here, with 返修率 fifth among the names.
    addChart(details, QStringLiteral("chtTrend"), R("图形"), trend, R("制造件的批通过率/不良率"),
             {QStringLiteral("pass_V"), QStringLiteral("QTY_CONCESSION_V"), QStringLiteral("QtyChkErr_V"), QStringLiteral("ScrapNum_V"),
              QStringLiteral("ReclaimNum_V"), QStringLiteral("QYT_ErrOther_V")},
             {R("批通过率"), R("让步率"), R("不良率"), R("料废率"), R("返修率"), R("其它率")});
    addClosingButtons([this] { trendTitles(); });
}

ReportStatement TfrmQlt_Rpt_Techall::listStatement() const
{
    // Without the edit the code is an empty string, so the statement can also be asked for before
    // the constructor has created it.
    return OperationReports(dm_.Data_01().dialect(), period(), edtTech ? edtTech->text() : QString());
}

// Enters the five report windows in the registry, each under its menu code and with a function
// that creates it. A new report needs its line here to be found by its code.
void RegisterReportForms(FormRegistry& registry)
{
    // `make` is an auto parameter because each lambda has a type of its own and returns a
    // different form class.
    const auto add = [&registry](const char* code, const char* cls, auto make) {
        registry.Register(QString::fromLatin1(code), FormOf(QString::fromLatin1(cls), make));
    };
    add(TfrmQlt_Rpt_zlrb::MenuCode, TfrmQlt_Rpt_zlrb::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQlt_Rpt_zlrb(dm, p); });
    add(TfrmQlt_Rpt_tide::MenuCode, TfrmQlt_Rpt_tide::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQlt_Rpt_tide(dm, p); });
    add(TfrmQlt_Rpt_Unform::MenuCode, TfrmQlt_Rpt_Unform::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQlt_Rpt_Unform(dm, p); });
    add(TfrmQlt_Rpt_zlfxbg::MenuCode, TfrmQlt_Rpt_zlfxbg::ClassName, [](TdmUpdata& dm, QWidget* p) { return new TfrmQlt_Rpt_zlfxbg(dm, p); });
    add(TfrmQlt_Rpt_Techall::MenuCode, TfrmQlt_Rpt_Techall::ClassName,
        [](TdmUpdata& dm, QWidget* p) { return new TfrmQlt_Rpt_Techall(dm, p); });
}

} // namespace tarn::quality
