// The quality reports: the daily report (QLTDAILY, four tabs: purchase, subcontract and
// production receipt inspections, shop-floor operation reports), the trend (QLTTIDE),
// abnormality (QLTABNOM) and analysis (QLYANLY) reports of production receipts, and the
// per-operation trend (QLTTECHALL). Each lists the rows of a period with their figures per day
// or per group as summary pages and line charts; none writes anything.
#pragma once
#include "platform/ui/PageHolder.h"
#include "quality/reports/QualityReports.h"
#include "quality/reports/TfrmQltCondition.h"
#include "quality/reports/TQualityListForm.h"
#include <memory>

class QChartView;
class QLineEdit;
class QToolButton;

namespace tarn { class FormRegistry; }

namespace tarn::quality {

// A report window: its period, "查询"/"刷新", summary pages read with every query, charts
// drawn after it, and "输出" of the page shown with its title and period.
class TQualityReport : public TQualityListForm {
    Q_OBJECT
public:
    TQualityReport(TdmUpdata& dm, QWidget* parent);
    ReportPeriod period() const;
    // Runs the list's and the summaries' queries of the period.
    bool refresh();
    // "输出": the grid or chart shown.
    void btnExportClick();
    QChartView* chart(int index) const { return charts_.value(index); }
    ui::GridView* summary(int index) const { return summaries_.value(index); }

protected:
    using Read = std::function<db::DataSet(db::Connection&, const ReportPeriod&)>;
    ui::GridView* addTotals(const QString& listCaption, const QString& name, const QString& caption, QList<ui::GridColumn> columns,
                            Read read, const QString& exportTitle);
    // A chart of a summary's rows: one line per column, labelled by the day column.
    QChartView* addChart(const QString& listCaption, const QString& name, const QString& caption, ui::GridView* of,
                         const QString& title, const QStringList& columns, const QStringList& names);
    virtual ReportStatement listStatement() const = 0;
    // The titles "输出" gives a summary page, or every one.
    void setSummaryExportTitle(int index, const QString& title);
    void setSummaryExportTitles(const QString& title);
    // "输出" (after `titles` set the export titles) and "返回", the list empty until the first
    // query; called last by a report's constructor (the list's statement is complete).
    void addClosingButtons(std::function<void()> titles);
    // The trend reports' export titles.
    void trendTitles();
    QString listExportTitle_;

private:
    QList<ui::GridView*> summaries_;
    QList<QString> summaryTitles_;
    QList<Read> reads_;
    QList<QChartView*> charts_;
};

// One tab of the daily report: "PO", "SC", "WIP" or the operation reports (empty type).
class TDailyReportPage : public TQualityReport {
    Q_OBJECT
public:
    TDailyReportPage(TdmUpdata& dm, const QString& checkType, QWidget* parent = nullptr);
    const QString& checkType() const { return type_; }

    // "条件": the queries run, then the conditions of the details are asked ("条件" dialog) and
    // applied; false when the dialog was cancelled.
    bool btnConditionClick();
    const ReportConditions& conditions() const { return conditions_; }
    // Asks the conditions starting from those given (true: chosen). The page runs the dialog
    // modally; tests answer instead.
    using ConditionQuestion = std::function<bool(ReportConditions& conditions)>;
    void setConditionQuestion(ConditionQuestion ask) { askConditions_ = std::move(ask); }

protected:
    ReportStatement listStatement() const override;

private:
    QString type_;
    QList<ui::GridColumn> details_;
    ReportConditions conditions_;
    ConditionQuestion askConditions_;
};

class TfrmQlt_Rpt_zlrb : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QLTDAILY";
    static constexpr const char* ClassName = "TfrmQlt_Rpt_zlrb";
    explicit TfrmQlt_Rpt_zlrb(TdmUpdata& dm, QWidget* parent = nullptr);
    TDailyReportPage* pagePo = nullptr;
    TDailyReportPage* pageSc = nullptr;
    TDailyReportPage* pageWip = nullptr;
    TDailyReportPage* pageProcess = nullptr;
};

class TfrmQlt_Rpt_tide : public TQualityReport {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QLTTIDE";
    static constexpr const char* ClassName = "TfrmQlt_Rpt_tide";
    explicit TfrmQlt_Rpt_tide(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    ReportStatement listStatement() const override;
};

class TfrmQlt_Rpt_Unform : public TQualityReport {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QLTABNOM";
    static constexpr const char* ClassName = "TfrmQlt_Rpt_Unform";
    explicit TfrmQlt_Rpt_Unform(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    ReportStatement listStatement() const override;
};

class TfrmQlt_Rpt_zlfxbg : public TQualityReport {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QLYANLY";
    static constexpr const char* ClassName = "TfrmQlt_Rpt_zlfxbg";
    explicit TfrmQlt_Rpt_zlfxbg(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    ReportStatement listStatement() const override;
};

class TfrmQlt_Rpt_Techall : public TQualityReport {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QLTTECHALL";
    static constexpr const char* ClassName = "TfrmQlt_Rpt_Techall";
    explicit TfrmQlt_Rpt_Techall(TdmUpdata& dm, QWidget* parent = nullptr);
    QLineEdit* edtTech = nullptr;   // "工序编码："

protected:
    // The code the summary reads, taken from the box at each query.
    std::shared_ptr<QString> techCode_ = std::make_shared<QString>();
    ReportStatement listStatement() const override;
};

void RegisterReportForms(FormRegistry& registry);

} // namespace tarn::quality
