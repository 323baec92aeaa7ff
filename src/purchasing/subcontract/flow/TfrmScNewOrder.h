// "新建手工外协订单": a subcontract order entered by hand, on the manual purchase order's
// dialog: in preparation, coded by document kind 102, its lines numbered on from the
// preparation form's counter. It closes only through "保存退出" or "取消".
#pragma once
#include "purchasing/orders/TfrmPoNewOrder.h"

namespace tarn::purchasing {

class TfrmScNewOrder : public TfrmPoNewOrder {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmScNewOrder";
    static constexpr const char* Section = "frmScNewOrder";
    static constexpr int DocKind = 102;

    // `lineCounter`: the preparation form's, which outlives the dialog.
    TfrmScNewOrder(TdmUpdata& dm, ui::FormContext ctx, int* lineCounter, QWidget* parent = nullptr);

    static NewOrderKind Kind(int* lineCounter);
};

} // namespace tarn::purchasing
