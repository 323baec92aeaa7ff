// The customer order query: the orders of a period (and customer) with their lines, the ordered
// quantity and amount per customer ("总金额", shown first) and per order date ("下单趋势"), and
// the daily quantities as bars.
#pragma once
#include "sales/queries/TConsumerOrdersForm.h"

class QChartView;

namespace tarn::sales {

class TfrmOmConsumerOrderqry : public TConsumerOrdersForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SOORDERQRYC";
    static constexpr const char* ClassName = "TfrmOmConsumerOrderqry";

    TfrmOmConsumerOrderqry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the orders, the totals and the trend.
    void BitBtn2Click();

    ui::GridView* gridMoney = nullptr;   // 总金额
    ui::GridView* gridTrend = nullptr;   // 下单趋势
    QChartView* chartTrend = nullptr;

private:
    void drawTrend();
};

} // namespace tarn::sales
