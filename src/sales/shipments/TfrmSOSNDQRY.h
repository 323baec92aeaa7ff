// Delivery completeness: per item, how much of the order lines due strictly between two dates
// (of one customer class, or all) was delivered, by quantity and money, with the rates and a
// footer over every item ("交货及时统计"); the deliveries of the current item
// ("项目交货明细信息").
#pragma once
#include "sales/shipments/TShipmentListForm.h"
#include "sales/shipments/TShipmentQueries.h"

class QComboBox;
class QPushButton;

namespace tarn::sales {

class TfrmSOSNDQRY : public TShipmentListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SOSNDQRY";
    static constexpr const char* ClassName = "TfrmSOSNDQRY";

    TfrmSOSNDQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    void btnQryClick();
    // The deliveries of the current item, when their page is shown.
    void showDetails();
    void BitBtn2Click();
    CompletenessWindow dueWindow() const;
    // The footer of the rows shown: sums, and the rates where their denominator is above 0.
    void showFooter();

    QComboBox* wwDBComboBox1 = nullptr;   // customer class
    QPushButton* btnQry = nullptr;
    ui::GridView* gridDetail = nullptr;   // 项目交货明细信息

private:
    void setDetailsRead(const QVariant& item);
};

} // namespace tarn::sales
