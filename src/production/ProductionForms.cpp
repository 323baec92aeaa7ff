#include "production/ProductionForms.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/orders/TfrmWip_Approve.h"
#include "production/orders/TfrmWip_Firm.h"
#include "production/orders/TfrmWip_Prepare.h"
#include "production/dispatch/Tfrm_MESEQPWKSCH.h"
#include "production/firstarticle/TfrmWipFstForms.h"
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
    registry.Register(QString::fromLatin1(Tfrm_MESEQPWKSCH::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_MESEQPWKSCH::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_MESEQPWKSCH(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipFstNew::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstNew::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstNew(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipFstTech_New::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstTech_New::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstTech_New(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmQltWipTechFst::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQltWipTechFst::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQltWipTechFst(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipFstQtlCtl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstQtlCtl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstQtlCtl(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipFstTechQtlCtl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstTechQtlCtl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstTechQtlCtl(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipFstQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstQry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmInv_out_Wip::MenuCode),
                      FormOf(QString::fromLatin1(TfrmInv_out_Wip::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_out_Wip(dm, parent); }));
}

} // namespace tarn::production
