// The inspection monitor: the failed sheets (or those of a search) with their readings under
// them, coloured by handling, the responsible person's handling (RS1010) or the manager's
// request (MN7010, TfrmRS_rsAudit_MANAGE), and the trend of the current reading's
// characteristic on its resource.
#pragma once
#include "platform/ui/ListForm.h"
#include "quality/maintenance/MaintenanceService.h"
#include "quality/maintenance/MonitorBars.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class QChartView;
class QLineSeries;

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

inline constexpr char InspectionMonitorCode[] = "RS1010";
inline constexpr char InspectionManagerCode[] = "MN7010";

class TfrmRS_rsAudit : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmRS_rsAudit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmRS_rsAudit() override;

    InspectionMonitor& Monitor() { return monitor_; }
    // "查询": the sheets of both results in the dates.
    void BitBtn1Click();
    void Grid1TitleButtonClick(const QString& field);
    // The handling chosen for the current sheet (with its note).
    bool wwDBComboBox1Exit();
    void btnOutExcelClick();
    // The trend of the reading row (-1: the chart keeps its points, the grid is emptied).
    void ShowTrend(int readingRow);
    const db::DataSet& TrendRows() const { return trendRows_; }
    // The sheet key of the current row (null: none).
    QVariant CurrentSheet() const;

    QLabel* Label3 = nullptr;
    QLineEdit* edtCode = nullptr;
    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QComboBox* wwDBComboBox1 = nullptr;
    QLineEdit* edtDutyComment = nullptr;
    QComboBox* wwDBComboBox2 = nullptr;
    QLineEdit* edtAskComment = nullptr;
    QChartView* Chart1 = nullptr;
    ui::GridView* gridTrend = nullptr;

protected:
    TfrmRS_rsAudit(TdmUpdata& dm, MonitorKind kind, QWidget* parent);
    void ShowChoices();

    TdmUpdata& dm_;
    InspectionMonitor monitor_;
    MonitorMarksBar marks_;

private:
    void BuildTrendPage();
    void ShowQuery(const InspectionMonitor::Query& q);

    db::DataSet trendRows_;
    ui::DataSetModel* trendModel_ = nullptr;
    QList<QLineSeries*> series_;
};

class TfrmRS_rsAudit_MANAGE : public TfrmRS_rsAudit {
    Q_OBJECT
public:
    explicit TfrmRS_rsAudit_MANAGE(TdmUpdata& dm, QWidget* parent = nullptr);
    // The request chosen for the current sheet (with its note); the state stays.
    bool wwDBComboBox2Exit();
};

} // namespace tarn::quality
