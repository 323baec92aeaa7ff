/*
 * Ties one form code to its class name and a factory lambda that builds the window from the data
 * module and parent it is given.
 */
#include "purchasing/subcontract/issue/ScIssueForms.h"
#include "purchasing/subcontract/issue/TfrmInv_out_SC_New.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterScIssueForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(ScIssueCode),
                      FormOf(QString::fromLatin1(ScIssueClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_out_SC_New(dm, parent); }));
}

} // namespace tarn::purchasing
