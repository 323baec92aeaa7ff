// "经营指标（KPI）" (BUSYKPI): the monthly business KPIs. The definitions page lists every KPI
// with its dates and recalculation flag (the only column edited, saved at once); "查询"
// computes the chosen KPI's due months and shows its values between the two months picked,
// as a grid ("KPI值") and as a trend ("KPI趋势"). Turning to either page runs "查询".
#pragma once
#include "finance/kpi/KpiCalculator.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

class QChartView;
class QDateEdit;

namespace tarn {
class TdmUpdata;
}

namespace tarn::ui {
class EditableGrid;
class LookupCombo;
}

namespace tarn::finance {

class Tfrm_KpiValue : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "Tfrm_KpiValue";
    static constexpr const char* MenuCode = "BUSYKPI";

    explicit Tfrm_KpiValue(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": false (said) when no KPI is chosen or its computation failed; the values stored
    // are shown either way once a KPI is chosen.
    bool btnQueryClick();
    // Puts a KPI into the picker and moves the definitions to it.
    void chooseKpi(int id);
    // The values the chart and the grid show (the last "查询").
    const QList<KpiMonth>& shownValues() const { return shown_; }

    QDateEdit* dtpFrom = nullptr;          // 从：
    QDateEdit* dtpTo = nullptr;            // 至：
    ui::LookupCombo* cmbKpi = nullptr;     // KPI类别：
    QChartView* chartKpi = nullptr;        // KPI趋势
    ui::EditableGrid* gridMain = nullptr;  // KPI指标说明
    QToolButton* btnOut = nullptr;
    QToolButton* btnClose = nullptr;

private:
    void drawChart();
    void pageTurned();
    void definitionMoved(int row);
    void readDefinitions();

    TdmUpdata& dm_;
    const QDateTime today_;  // the session date-time, read once
    ui::TableListEdits edits_{QStringLiteral("KPI_Main"), QStringLiteral("ID")};
    QList<KpiMonth> shown_;
    bool querying_ = false;
};

} // namespace tarn::finance
