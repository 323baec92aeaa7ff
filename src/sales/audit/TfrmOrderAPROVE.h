// "销售订单批准" (ORDERAPROVE): the audit list on the orders waiting for approval (state '3'),
// with the auditors' stamps in the list and the arrangement, added quantity and planned dates
// in the lines; "批准" approves the ticked orders, "返回修改" returns them.
#pragma once
#include "sales/audit/TfrmOrderAudit.h"

namespace tarn::sales {

inline constexpr char OrderApproveCode[] = "ORDERAPROVE";
inline constexpr char OrderApproveClass[] = "TfrmOrderAPROVE";

class TfrmOrderAPROVE : public TfrmOrderAudit {
    Q_OBJECT
public:
    explicit TfrmOrderAPROVE(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::sales
