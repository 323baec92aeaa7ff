// 在制任务令查询 (PNWIPQRY): the work orders in production with the inspection results of the
// current order's operations as a bar chart, the sales-order lines in production, and the
// value of work in progress per product with its totals on a double click.
#pragma once
#include "platform/ui/ListForm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QChartView;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TfrmPlan_Wipqry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PNWIPQRY";
    static constexpr const char* ClassName = "TfrmPlan_Wipqry";
    static constexpr const char* Section = "frmPlan_Wipqry";

    explicit TfrmPlan_Wipqry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the work orders in '4' to '6' searched by the chosen column.
    void btnSerchClick();
    // Title clicks on the work orders and the value summary (Grid2, grdWipAll) and on the
    // sales-order lines (Grid7).
    void Grid2TitleButtonClick(const QString& field);
    void Grid7TitleButtonClick(const QString& field);
    void Grid2CellChanged(const QString& field);
    // The footers of the summary's two values.
    void ShowWipTotals();
    // "输出": the grid of the tab shown.
    void BitBtn2Click();
    const QString& SearchColumn() const { return column_; }
    // The chart's categories ("rec_No TechNAME") and its two series, as drawn.
    QStringList chartCategories() const { return categories_; }
    QList<double> chartPassed() const { return passed_; }
    QList<double> chartRejects() const { return rejects_; }

    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* lbl_Serch = nullptr;
    QLineEdit* edtInput = nullptr;
    QComboBox* dbbwipState = nullptr;
    QToolButton* btnSerch = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QChartView* DBChart1 = nullptr;
    ui::GridView* Grid7 = nullptr;
    ui::GridView* grdWipAll = nullptr;

private:
    void drawChart();
    void showState(int sourceRow);
    TdmUpdata& dm_;
    QString column_;
    QList<ui::GridColumn> wipAllColumns_;
    QStringList categories_;
    QList<double> passed_;
    QList<double> rejects_;
    bool drawing_ = false;
};

} // namespace tarn::planning
