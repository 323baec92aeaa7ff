#include "basedata/BasedataForms.h"
#include "basedata/TFSetupWarehouse.h"
#include "shared/FormRegistry.h"

namespace tarn::basedata {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TFSetupWarehouse::MenuCode),
                      FormOf(QString::fromLatin1(TFSetupWarehouse::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TFSetupWarehouse(dm, parent); }));
}

} // namespace tarn::basedata
