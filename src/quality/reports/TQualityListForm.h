// What the quality monitors, the inspection query's pages and the quality reports share: a
// list whose statement the window builds at each query, "查询" routed to the window's own
// handler, titles that choose the column searched, a period of two days, a line chart and
// the export of a grid or a chart.
#pragma once
#include "platform/ui/BoundConditions.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/ListForm.h"
#include <QColor>
#include <functional>

class QChartView;
class QDateEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

// One line of a chart: its values, one per label.
struct ChartLine {
    QString name;
    QList<double> values;
    QColor colour{};
};

// Draws the lines over the labels (an empty chart without labels).
void DrawChartLines(QChartView& view, const QString& title, const QStringList& labels, const QList<ChartLine>& lines);
QChartView* NewChartView(QWidget* parent, const QString& objectName);

class TQualityListForm : public ui::ListForm {
    Q_OBJECT
public:
    TQualityListForm(TdmUpdata& dm, QWidget* parent);

    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }

protected:
    // The list's rows: one SELECT without ORDER BY, filtered inside (no conditions around it).
    void setStatement(const QString& select, const QVariantList& values, const QString& keyColumn);
    // Conditions on the statement's rows (columns of alias "f"), kept through later statements.
    void setStatementFilter(const ui::BoundConditions& filter);
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;
    // "查询" of the filter bar runs `handler`.
    void routeQuery(std::function<void()> handler);
    // A title click on `grid` (showing `columns`) gives the clicked column's field.
    void onTitleClick(ui::GridView* grid, QList<ui::GridColumn> columns, std::function<void(const QString& field)> clicked);
    // The period: two date boxes "开始：" and "截止：" in the filter bar.
    void addPeriod(const QDate& from, const QDate& to, const QString& fromCaption = QStringLiteral("开始："),
                   const QString& toCaption = QStringLiteral("截止："));
    // "yyyy-mm-dd" + separator + "yyyy-mm-dd" of the period (export titles).
    QString periodText(const QString& separator) const;
    QString msg(const QString& section, const QString& key) const;
    // Exports the chart of a view through the shell.
    void exportChart(QChartView& view);

    TdmUpdata& dm_;

private:
    QString select_;
    QVariantList values_;
    QString filterSql_;
    QVariantList filterValues_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
};

} // namespace tarn::quality
