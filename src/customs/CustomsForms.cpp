#include "customs/CustomsForms.h"
#include "customs/TfrmDecl_BeiAn1.h"
#include "customs/TfrmDeclIn_PoToDecl.h"
#include "customs/TfrmDeclOut_SoToDecl.h"
#include "shared/FormRegistry.h"

namespace tarn::customs {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(BeiAnCode),
                      FormOf(QString::fromLatin1(BeiAnClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmDecl_BeiAn1(dm, parent); }));
    registry.Register(QString::fromLatin1(PoToDeclCode),
                      FormOf(QString::fromLatin1(PoToDeclClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmDeclIn_PoToDecl(dm, parent); }));
    registry.Register(QString::fromLatin1(SoToDeclCode),
                      FormOf(QString::fromLatin1(SoToDeclClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmDeclOut_SoToDecl(dm, parent); }));
}

} // namespace tarn::customs
