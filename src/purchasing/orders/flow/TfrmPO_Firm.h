// "定单确认" (POFIRM): the approved orders (4) printed for the vendor, and the vendor's
// confirmation of the current order ("供应商已确认并已经打印完成"), after which the order is
// in-transit supply. The receive notice builds on it.
#pragma once
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "platform/db/DataSet.h"

namespace tarn::purchasing {

// The order print's template, in the report folder and the print control.
inline constexpr const char* PoPrintTemplate = "Po_caigoudingdan_tax.rmf";

class TfrmPO_Firm : public TfrmPO_Prepare {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPO_Firm";
    static constexpr const char* MenuCode = "POFIRM";
    static constexpr const char* Section = "frmPO_Firm";

    explicit TfrmPO_Firm(TdmUpdata& dm, QWidget* parent = nullptr);

    // The print data of one order: header, vendor and lines with the item's texts.
    static db::DataSet PrintRows(TdmUpdata& dm, int orderId);

    // "供应商已确认并已经打印完成": true when the current order was confirmed.
    bool btn_OKClick();
    void btnPrintClick();     // "打印当前订单"
    void btnPrnDesignClick(); // "修改报表格式"
    void BitBtn4Click();      // "输出当前采购单内容"
    // The current order's key, 0 without one.
    int currentOrder() const;

    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrnDesign = nullptr;
    QToolButton* BitBtn4 = nullptr;

protected:
    TfrmPO_Firm(TdmUpdata& dm, const Setup& setup, const QStringList& recount, QWidget* parent);
    void okPressed() override { btn_OKClick(); }
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList recount_;
};

} // namespace tarn::purchasing
