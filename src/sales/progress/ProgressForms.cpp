/*
 * Enters the order progress query in the form registry under its menu code, with a factory that
 * creates the form for a given parent.
 */
#include "sales/progress/ProgressForms.h"
#include "sales/progress/TfrmSO_Order_Qry.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterProgressForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmSO_Order_Qry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmSO_Order_Qry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSO_Order_Qry(dm, parent); }));
}

} // namespace tarn::sales
