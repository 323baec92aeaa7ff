/*
 * Runs a list over a SELECT that the derived window supplies, and draws line charts into a view
 * that can be drawn again. setStatement stores the select with its values, setStatementFilter
 * stores the conditions on its rows, and queryText and queryValues put both together when asked.
 * The two overrides must read the same stored pair, or the '?' marks and their values no longer
 * match. The date boxes exist only after addPeriod.
 */
#include "quality/reports/TQualityListForm.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QChart>
#include <QChartView>
#include <QCategoryAxis>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineSeries>
#include <QValueAxis>

namespace tarn::quality {

QChartView* NewChartView(QWidget* parent, const QString& objectName)
{
    auto* view = new QChartView(parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// A point's x is the index of its value, and values beyond the number of labels are not drawn.
void DrawChartLines(QChartView& view, const QString& title, const QStringList& labels, const QList<ChartLine>& lines)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* x = new QCategoryAxis(chart);
    auto* y = new QValueAxis(chart);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double low = 0, high = 0;
    bool any = false;
    for (const ChartLine& line : lines) {
        auto* series = new QLineSeries(chart);
        series->setName(line.name);
        if (line.colour.isValid())
            series->setColor(line.colour);
        for (int i = 0; i < line.values.size() && i < labels.size(); ++i) {
            series->append(i, line.values.at(i));
            // The first value drawn sets both bounds, so lines between 95 and 99 are not stretched
            // down to 0.
            low = any ? std::min(low, line.values.at(i)) : line.values.at(i);
            high = any ? std::max(high, line.values.at(i)) : line.values.at(i);
            any = true;
        }
        // A series can attach only to axes of the chart it belongs to, so it is added first.
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    for (int i = 0; i < labels.size(); ++i)
        x->append(labels.at(i), i + 0.5);
    // Half a step stays free at both ends: three labels give -0.5 to 2.5, none still gives -0.5 to
    // 0.5.
    x->setRange(-0.5, std::max<qsizetype>(labels.size(), 1) - 0.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // A tenth of the spread is left free above and below, so 90 to 100 shows 89 to 101. Equal
    // values get 1 on each side, which keeps the range from collapsing; without values it is 0 to
    // 1.
    const double margin = any && high > low ? (high - low) * 0.1 : 1;
    y->setRange(any ? low - margin : 0, any ? high + margin : 1);
    // The view owns the new chart after setChart and leaves the old one to the caller, so it is
    // deleted here, after the swap.
    QChart* old = view.chart();
    view.setChart(chart);
    delete old;
}

TQualityListForm::TQualityListForm(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    printButton()->hide();
}

void TQualityListForm::setStatement(const QString& select, const QVariantList& values, const QString& keyColumn)
{
    select_ = select;
    values_ = values;
    setListQuery(select, values, keyColumn);
}

// Only stores the filter; it takes effect when the query text is next built.
void TQualityListForm::setStatementFilter(const ui::BoundConditions& filter)
{
    filterSql_ = filter.where();
    filterValues_ = filter.values();
}

// The filter goes around the select, so it can name only the columns the select returns. The
// conditions passed in are ignored.
QString TQualityListForm::queryText(const ui::BoundConditions&) const
{
    return filterSql_.isEmpty() ? select_ : QStringLiteral("SELECT * FROM (") + select_ + QStringLiteral(") f") + filterSql_;
}

// The select's values come first because its '?' marks stand before those of the filter.
QVariantList TQualityListForm::queryValues(const ui::BoundConditions&) const
{
    return values_ + filterValues_;
}

// Every connection of the signal to this form is dropped first, so a second call replaces the
// handler instead of adding one.
void TQualityListForm::routeQuery(std::function<void()> handler)
{
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [handler = std::move(handler)] { handler(); });
}

void TQualityListForm::onTitleClick(ui::GridView* grid, QList<ui::GridColumn> columns,
                                    std::function<void(const QString& field)> clicked)
{
    // The header gives the logical section, which a moved column keeps, so `columns` must be in
    // the order of the model's columns.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [columns = std::move(columns), clicked = std::move(clicked)](int section) {
                if (section >= 0 && section < columns.size())
                    clicked(columns.at(section).field);
            });
}

void TQualityListForm::addPeriod(const QDate& from, const QDate& to, const QString& fromCaption, const QString& toCaption)
{
    from_ = ui::NewDateEdit(from, this);
    from_->setObjectName(QStringLiteral("dtpBegin"));
    to_ = ui::NewDateEdit(to, this);
    to_->setObjectName(QStringLiteral("dtpEnd"));
    filterBar()->addInput(fromCaption, from_, true);
    filterBar()->addInput(toCaption, to_, true);
}

QString TQualityListForm::periodText(const QString& separator) const
{
    if (!from_ || !to_)
        return {};
    return from_->date().toString(QStringLiteral("yyyy-MM-dd")) + separator + to_->date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TQualityListForm::msg(const QString& section, const QString& key) const
{
    return dm_.GetMsg(section, key);
}

void TQualityListForm::exportChart(QChartView& view)
{
    dm_.Shell().ShowChartExport(view);
}

} // namespace tarn::quality
