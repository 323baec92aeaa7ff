#include "inventory/InventoryForms.h"
#include "inventory/TfrmInv_InputRec.h"
#include "inventory/TfrmInv_MoveOp.h"
#include "inventory/TfrmInv_OutputRec.h"
#include "shared/FormRegistry.h"

namespace tarn::inventory {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(InputRecCode),
                      FormOf(QString::fromLatin1(InputRecClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_InputRec(dm, parent); }));
    registry.Register(QString::fromLatin1(OutputRecCode),
                      FormOf(QString::fromLatin1(OutputRecClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_OutputRec(dm, parent); }));
    registry.Register(QString::fromLatin1(MoveOpCode),
                      FormOf(QString::fromLatin1(MoveOpClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_MoveOp(dm, parent); }));
}

} // namespace tarn::inventory
