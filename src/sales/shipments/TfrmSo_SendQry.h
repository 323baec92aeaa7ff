// Settlement of shipments: per customer the unsettled quantity and money of a period and in
// total, with the customer's credit ("未收款统计"); per order line the deliveries of the period
// for the current customer, or every customer with "所有客户交货信息" ("订单交货信息"). Money
// and "输出" need the advanced right.
#pragma once
#include "sales/shipments/TShipmentListForm.h"
#include "sales/shipments/TShipmentQueries.h"

class QCheckBox;
class QPushButton;

namespace tarn::sales {

class TfrmSo_SendQry : public TShipmentListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SOSENDQRY";
    static constexpr const char* ClassName = "TfrmSo_SendQry";

    TfrmSo_SendQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": both pages, the details for the first customer found.
    void btnQryClick();
    // The details again for the current customer (or all), when their page is shown.
    void showDetails();
    // "输出": the page shown to the export dialog.
    void BitBtn2Click();
    SettlementPeriod period() const;

    QCheckBox* chkAllCst = nullptr;   // 所有客户交货信息
    QPushButton* btnQry = nullptr;
    ui::GridView* gridDetail = nullptr;   // 订单交货信息

private:
    void setDetailsRead(const QString& customer);
};

} // namespace tarn::sales
