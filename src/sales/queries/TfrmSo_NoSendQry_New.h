// The open-order query: what standard orders in 4 and 5 still owe, by requested date, per
// customer ("未送货总金额") and per line ("客户未送货项目明细"), for a salesman, an item code and
// a customer code when given.
#pragma once
#include "sales/queries/TQueryListForm.h"

class QLineEdit;
class QPushButton;

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

class TfrmSo_NoSendQry_New : public TQueryListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SONOSNDQRY";
    static constexpr const char* ClassName = "TfrmSo_NoSendQry_New";

    TfrmSo_NoSendQry_New(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": both pages.
    void btnOKClick();
    // Fills the salesman box with the salesmen of orders not finished.
    void lkpSellorEnter() { lkpSellor->refill(); }
    // "输出": the page shown, the detail under its own title.
    void BitBtn1Click();

    TRefillingBox* lkpSellor = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QLineEdit* edtCstCode = nullptr;
    QPushButton* btnOK = nullptr;
    ui::GridView* gridDetail = nullptr;   // 客户未送货项目明细

private:
    TdmUpdata& dm_;
};

} // namespace tarn::sales
