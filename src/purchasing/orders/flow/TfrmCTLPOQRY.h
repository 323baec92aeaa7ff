// "定单数量控制查询" (CTLPOQRY): the orders that need the quantity control's eye, of any state:
// manual orders and orders with a line above the MRP's allotment, created in a window of
// days ("开始日期" to before "结束日期"), by vendor code.
#pragma once
#include "platform/ui/ListForm.h"

class QDateEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmCTLPOQRY : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmCTLPOQRY";
    static constexpr const char* MenuCode = "CTLPOQRY";

    explicit TfrmCTLPOQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询".
    void BitBtn1Click() { runQuery(); }

    QDateEdit* dtpk1 = nullptr; // from
    QDateEdit* dtpk2 = nullptr; // to, not included

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    ui::BoundConditions withDates(const ui::BoundConditions& conditions) const;
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
