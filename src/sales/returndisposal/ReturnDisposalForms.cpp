/*
 * Registers the window under ReturnDisposalCode with a factory that makes a new TfrmChk_SO_QUIT on
 * each call, for the TdmUpdata and parent given.
 */
#include "sales/returndisposal/ReturnDisposalForms.h"
#include "sales/returndisposal/TfrmChk_SO_QUIT.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterReturnDisposalForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(ReturnDisposalCode),
                      FormOf(QString::fromLatin1(ReturnDisposalClass), [](TdmUpdata& dm, QWidget* parent) {
                          return new TfrmChk_SO_QUIT(dm, parent);
                      }));
}

} // namespace tarn::sales
