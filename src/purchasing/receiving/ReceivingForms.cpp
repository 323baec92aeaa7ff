/*
 * Registers a factory under InPoCode that builds a TfrmInv_In_Po from the data module and parent
 * it is called with.
 */
#include "purchasing/receiving/ReceivingForms.h"
#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterReceivingForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(InPoCode),
                      FormOf(QString::fromLatin1(InPoClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_In_Po(dm, parent); }));
}

} // namespace tarn::purchasing
