// The customer item query: the orders of a period (and customer) with their lines, quantity and
// amount per customer and item ("项目总金额", shown first, the amounts per item as a pie), and the
// weekly trend of one item ("下单趋势", as bars): on "查询" for the first total row's item and the
// customer box, then for the item and customer of the total row the operator moves to.
#pragma once
#include "sales/queries/TConsumerOrdersForm.h"

class QChartView;

namespace tarn::sales {

class TfrmOmConsumerItemqry : public TConsumerOrdersForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SOORDERITMC";
    static constexpr const char* ClassName = "TfrmOmConsumerItemqry";

    TfrmOmConsumerItemqry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询" (the button frmOmConsumerItemqry).
    void frmOmConsumerItemqryClick();
    // The weekly trend of the item and customer of a total row.
    void qryMoneyAfterScroll(int totalRow);

    ui::GridView* gridMoney = nullptr;   // 项目总金额
    ui::GridView* gridWeeks = nullptr;   // 下单趋势
    QChartView* chartItems = nullptr;
    QChartView* chartWeeks = nullptr;

private:
    QString chartFigure() const;
    void drawItems();
    void drawWeeks();
    bool followTotals_ = false;   // off while a query shows its first total row
};

} // namespace tarn::sales
