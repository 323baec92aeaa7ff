// "外协订单确认" (SCFIRM): the approved subcontract orders (4); "外协厂商确认" records the
// subcontractor's confirmation of the current order with its expected supply and material
// list, and the order is printed ("打印当前订单") or exported.
#pragma once
#include "platform/db/DataSet.h"
#include "purchasing/subcontract/flow/TfrmSC_PrepareCds.h"

namespace tarn::purchasing {

// The order print's templates: with prices as entered, or with tax.
inline constexpr const char* ScPrintTemplate = "Sc_waixiedingdan.rmf";
inline constexpr const char* ScPrintTemplateTax = "Sc_waixiedingdan_tax.rmf";

class TfrmSC_FIRM_Cds : public TfrmSC_PrepareCds {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmSC_FIRM_Cds";
    static constexpr const char* MenuCode = "SCFIRM";
    static constexpr const char* Section = "frmSC_FIRM_Cds";

    explicit TfrmSC_FIRM_Cds(TdmUpdata& dm, QWidget* parent = nullptr);

    // The print data of one order: its header with the vendor's row, and its lines.
    static db::DataSet PrintHeader(TdmUpdata& dm, int orderId);
    static db::DataSet PrintLines(TdmUpdata& dm, int orderId);
    // The template of an order: the plain one when its Print_Order_tax is 'Y'.
    static QString PrintTemplate(TdmUpdata& dm, int orderId);

    bool btn_OKClick();       // "外协厂商确认": true when the order was confirmed
    void btnPrintClick();     // "打印当前订单"
    void btnPrnDesignClick(); // "修改报表格式"
    void BitBtn4Click();      // "输出当前外协单内容"

    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrnDesign = nullptr;
    QToolButton* BitBtn4 = nullptr;

protected:
    void okPressed() override { btn_OKClick(); }
    void closed() override;
};

} // namespace tarn::purchasing
