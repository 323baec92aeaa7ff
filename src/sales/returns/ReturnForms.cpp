/*
 * Ties the menu codes of the three return forms to functions that build them, so that opening one
 * takes a code and the registry.
 */
#include "sales/returns/ReturnForms.h"
#include "sales/returns/SoReturnNames.h"
#include "sales/returns/TfrmOrderR_Audit.h"
#include "sales/returns/TfrmOrderR_New.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterReturnForms(FormRegistry& registry)
{
    // Registering builds no form; the lambda creates one when it is called, with the parent it is
    // given.
    registry.Register(QString::fromLatin1(SoReturnEntryCode),
                      FormOf(QString::fromLatin1(SoReturnEntryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOrderR_New(dm, parent); }));
    registry.Register(QString::fromLatin1(SoReturnAuditCode),
                      FormOf(QString::fromLatin1(SoReturnAuditClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOrderR_Audit(dm, parent); }));
    // TfrmOrderR_Aprove has no include of its own name; its declaration arrives through the
    // headers above.
    registry.Register(QString::fromLatin1(SoReturnApproveCode),
                      FormOf(QString::fromLatin1(SoReturnApproveClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOrderR_Aprove(dm, parent); }));
}

} // namespace tarn::sales
