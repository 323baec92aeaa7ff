/*
 * Runs the import window's logic unchanged over ExportSource; only the class name and title
 * differ.
 */
#include "customs/TfrmDeclOut_SoToDecl.h"
#include "customs/DeclarationFromOrder.h"

namespace tarn::customs {

TfrmDeclOut_SoToDecl::TfrmDeclOut_SoToDecl(TdmUpdata& dm, QWidget* parent)
    : TfrmDeclIn_PoToDecl(dm, ExportSource(), QString::fromLatin1(SoToDeclClass), QStringLiteral("销售订单转报关"),
                          parent)
{
}

} // namespace tarn::customs
