// "销售价格控制" (CTRLSOPRICE): the audit list on the orders the price control held (state
// '31'), of every department; "同意订单内容" releases the ticked ones straight to approved,
// "返回修改" returns them. The costs stay shown whatever the rights.
#pragma once
#include "sales/audit/TfrmOrderAudit.h"

namespace tarn::sales {

inline constexpr char OrderCtrlCode[] = "CTRLSOPRICE";
inline constexpr char OrderCtrlClass[] = "TfrmOrder_Ctrl";

class TfrmOrder_Ctrl : public TfrmOrderAudit {
    Q_OBJECT
public:
    explicit TfrmOrder_Ctrl(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::sales
