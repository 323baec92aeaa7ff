#include "purchasing/subcontract/SubcontractForms.h"
#include "purchasing/subcontract/TfrmScPR_New.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterSubcontractForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmScPR_New::MenuCode),
                      FormOf(QString::fromLatin1(TfrmScPR_New::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmScPR_New(dm, parent); }));
}

} // namespace tarn::purchasing
