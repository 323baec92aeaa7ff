/*
 * Ties the menu code of the order template window to its class name and to a function that creates
 * the window when called.
 */
#include "sales/templates/TemplateForms.h"
#include "sales/templates/TfrmSoSellMode.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterTemplateForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmSoSellMode::MenuCode),
                      FormOf(QString::fromLatin1(TfrmSoSellMode::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSoSellMode(dm, parent); }));
}

} // namespace tarn::sales
