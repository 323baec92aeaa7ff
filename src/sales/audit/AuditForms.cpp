/*
 * Ties four function codes to the forms that serve them, each entry joining a code, a class name
 * and a factory. The registry gets no form here, only a means to build one when asked.
 */
#include "sales/audit/AuditForms.h"
#include "sales/audit/TfrmCTLSOQRY.h"
#include "sales/audit/TfrmOrderAPROVE.h"
#include "sales/audit/TfrmOrderAudit.h"
#include "sales/audit/TfrmOrder_Ctrl.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterAuditForms(FormRegistry& registry)
{
    // The lambda captures nothing: session and parent arrive with each call, and each call makes a
    // new form. The code and the class name must stay paired with the form built beside them.
    registry.Register(QString::fromLatin1(OrderAuditCode),
                      FormOf(QString::fromLatin1(OrderAuditClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOrderAudit(dm, parent); }));
    registry.Register(QString::fromLatin1(OrderApproveCode),
                      FormOf(QString::fromLatin1(OrderApproveClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOrderAPROVE(dm, parent); }));
    registry.Register(QString::fromLatin1(OrderCtrlCode),
                      FormOf(QString::fromLatin1(OrderCtrlClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOrder_Ctrl(dm, parent); }));
    registry.Register(QString::fromLatin1(BelowCostQryCode),
                      FormOf(QString::fromLatin1(BelowCostQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmCTLSOQRY(dm, parent); }));
}

} // namespace tarn::sales
