// Closed orders: page "已关闭未交完货订单查询" lists closed orders (6, 7, 8, 9) with a line not
// shipped whole, finds an order by an item of its lines and puts an order back to entry
// ("恢复执行！"); page "关闭订单查询" lists closed orders (6, 7, 8) and releases one whose goods
// came back to the warehouse again ("（退货后）重新送货"). Both pages search the column whose
// title was clicked last on either.
#pragma once
#include "platform/ui/PageHolder.h"
#include "sales/shipments/TShipmentListForm.h"
#include "sales/shipments/TShipmentQueries.h"
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarn::sales {

class TClosedOrderPage : public TShipmentListForm {
    Q_OBJECT
public:
    // `undelivered`: the first page; `column`: the search column both pages share.
    TClosedOrderPage(TdmUpdata& dm, bool undelivered, std::shared_ptr<QString> column, QWidget* parent = nullptr);

    // "查询" (btnQryClick on the first page, BitBtn5Click on the second).
    void runSearch();
    // A title click of the order grid: the shared column and its label.
    void orderTitleClick(const QString& column);
    // The label of the shared column (when the other page changed it).
    void showSearchLabel();
    // A title click of the line grid (first page): the item column searched and its hint.
    void lineTitleClick(const QString& column);
    // "查项目所在的订单": the first order from the top with a line of the item; false when none.
    bool SpeedButton3Click();
    // "恢复执行！".
    bool btn_ReSendClick();
    // "（退货后）重新送货".
    bool SpeedButton1Click();

    QLineEdit* edtOrder = nullptr;      // edtOrder, or edtInput2 on the second page
    QLineEdit* edtItemcode = nullptr;   // first page
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* btn_ReSend = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    const QString& itemColumn() const { return itemColumn_; }

private:
    QString msg(const char* key) const;
    ClosedOrderFilter filter() const;

    bool undelivered_;
    std::shared_ptr<QString> column_;
    QString itemColumn_ = QStringLiteral("INV_ITEM_CODE");
};

class TfrmORDCLSQry : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "ORDCLSQRY";
    static constexpr const char* ClassName = "TfrmORDCLSQry";

    TfrmORDCLSQry(TdmUpdata& dm, QWidget* parent = nullptr);

    TClosedOrderPage* pageUndelivered = nullptr;   // 已关闭未交完货订单查询
    TClosedOrderPage* pageClosed = nullptr;        // 关闭订单查询
};

} // namespace tarn::sales
