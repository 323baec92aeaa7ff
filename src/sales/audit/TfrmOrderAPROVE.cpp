/*
 * Sets up the audit form on the Approve step under its own object name.
 */
#include "sales/audit/TfrmOrderAPROVE.h"

namespace tarn::sales {

TfrmOrderAPROVE::TfrmOrderAPROVE(TdmUpdata& dm, QWidget* parent) : TfrmOrderAudit(dm, AuditStep::Approve, parent)
{
    setObjectName(QString::fromLatin1(OrderApproveClass));
}

} // namespace tarn::sales
