/*
 * Sets up the audit form on the PriceHold step under its own object name.
 */
#include "sales/audit/TfrmOrder_Ctrl.h"

namespace tarn::sales {

TfrmOrder_Ctrl::TfrmOrder_Ctrl(TdmUpdata& dm, QWidget* parent) : TfrmOrderAudit(dm, AuditStep::PriceHold, parent)
{
    setObjectName(QString::fromLatin1(OrderCtrlClass));
}

} // namespace tarn::sales
