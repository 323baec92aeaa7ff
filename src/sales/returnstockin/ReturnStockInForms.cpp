/*
 * Enters five forms in the registry, each under its code with its class name and a function that
 * creates it when asked.
 */
#include "sales/returnstockin/ReturnStockInForms.h"
#include "sales/returnstockin/TReturnReceiptConfirm.h"
#include "sales/returnstockin/TfrmInvIn_soQuit.h"
#include "sales/returnstockin/TfrmOrderR_DeptEAudit.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

namespace {

// The form type is fixed at compile time, so the lambda needs no captures; a form only has to
// offer a constructor taking the data module and a parent.
template <class Form>
void RegisterReturnStockInForm(FormRegistry& registry, const char* code, const char* className)
{
    registry.Register(QString::fromLatin1(code), FormOf(QString::fromLatin1(className), [](TdmUpdata& dm, QWidget* parent) {
                          return new Form(dm, parent);
                      }));
}

} // namespace

void RegisterReturnStockInForms(FormRegistry& registry)
{
    // Form, code and class name must belong together in each call, since the template does not
    // check that they agree.
    RegisterReturnStockInForm<TfrmInvIn_soQuit>(registry, ReturnRestockCode, ReturnRestockClass);
    RegisterReturnStockInForm<TfrmInvIn_soQuitDegree>(registry, ReturnDegradedCode, ReturnDegradedClass);
    RegisterReturnStockInForm<TfrmInvIn_soScrap>(registry, ReturnScrapCode, ReturnScrapClass);
    RegisterReturnStockInForm<TfrmOrderR_DeptEAudit>(registry, ReceiptDeptCode, ReceiptDeptClass);
    RegisterReturnStockInForm<TfrmOrderR_FinEAudit>(registry, ReceiptFinCode, ReceiptFinClass);
}

} // namespace tarn::sales
