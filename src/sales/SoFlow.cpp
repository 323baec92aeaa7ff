/*
 * Finds where an order goes after a finished step: the configured flow gives letter, state and
 * function code, and only the audit and approval states add a lookup of the customer's
 * departments.
 */
#include "sales/SoFlow.h"
#include "sales/SoStates.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

SoNextStep NextSoStep(TdmUpdata& dm, char16_t doneLetter, const QString& customerCode)
{
    const TdmUpdata::FlowStep flow = dm.GetSoApprovalFlow(QString(QChar(doneLetter)));
    SoNextStep next{flow.letter, flow.state, flow.code, {}};
    // The departments whose work list holds the order next.
    if (next.state == SoStateAudit)
        dm.GetCustomerDeptRights(customerCode, QStringLiteral("AUDIT"), next.depts);
    else if (next.state == SoStateApprove)
        dm.GetCustomerDeptRights(customerCode, QStringLiteral("APPROVE"), next.depts);
    // Blanks around the list are cut, so a blank result becomes empty.
    next.depts = next.depts.trimmed();
    return next;
}

} // namespace tarn::sales
