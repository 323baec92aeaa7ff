#include "production/ProductionForms.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/orders/TfrmWip_Approve.h"
#include "production/orders/TfrmWip_Firm.h"
#include "production/orders/TfrmWip_Prepare.h"
#include "shared/FormRegistry.h"

namespace tarn::production {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmWip_Prepare::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_Prepare::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_Prepare(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWip_Approve::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_Approve::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_Approve(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWip_Firm::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_Firm::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_Firm(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmInv_out_Wip::MenuCode),
                      FormOf(QString::fromLatin1(TfrmInv_out_Wip::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_out_Wip(dm, parent); }));
}

} // namespace tarn::production
