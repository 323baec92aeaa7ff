// What the three price analyses share: the period (from the start of the first day to the end
// of the second), the vendor box whose choices are the vendors of the period, read again each
// time it opens, the price and amount columns kept only with the add right, and 输出, which
// takes the grid shown (under a title) or the chart shown.
#pragma once
#include "purchasing/queries/PurchaseQueries.h"
#include "sales/queries/TQueryListForm.h"
#include <functional>

class QChartView;
class QDateEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TPriceAnalysisForm : public sales::TQueryListForm {
    Q_OBJECT
public:
    QDateEdit* dtpk1 = nullptr;
    QDateEdit* dtpk2 = nullptr;
    sales::TRefillingBox* dblkpVencode = nullptr;
    QToolButton* btnOut = nullptr;

    // The chosen dates and vendor.
    PurchasePeriod period() const;
    // Whether the operator may turn to a chart page now.
    bool chartShown(QWidget* chart) const;
    // 输出 of the page shown: false when nothing could be handed over.
    bool exportShown();

protected:
    TPriceAnalysisForm(TdmUpdata& dm, QWidget* parent, int toDays);
    // `columns`, and `money` after them with the add right.
    QList<ui::GridColumn> withMoney(QList<ui::GridColumn> columns, const QList<ui::GridColumn>& money) const;
    void showChart(QWidget* chart, bool shown);
    // The title an exported grid gets (nothing: the window's).
    std::function<QString(ui::GridView*)> exportTitle;
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
