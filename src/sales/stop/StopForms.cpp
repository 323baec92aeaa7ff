/*
 * Ties the stop window's code and class name to a function that builds it for a given TdmUpdata
 * and parent.
 */
#include "sales/stop/StopForms.h"
#include "sales/stop/TfrmSoStop.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterStopForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(SoStopCode),
                      FormOf(QString::fromLatin1(SoStopClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSoStop(dm, parent); }));
}

} // namespace tarn::sales
