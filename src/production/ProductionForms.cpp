/*
 * Fills the client's form registry with production's forms. An entry ties a menu code to the
 * form's class name and a small factory, and no form is built while registering: a factory makes
 * its form when it is called with a data module and a parent. The workshop return forms are added
 * by a function of their own, called part of the way through with the same registry.
 */
#include "production/ProductionForms.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/orders/TfrmWip_Approve.h"
#include "production/orders/TfrmWip_Firm.h"
#include "production/orders/TfrmWip_Prepare.h"
#include "production/dispatch/Tfrm_MESEQPWKSCH.h"
#include "production/firstarticle/TfrmWipFstForms.h"
#include "production/extra/TfrmWipADPO.h"
#include "production/extra/TfrmWipItemAddList.h"
#include "production/pause/TfrmWIPSTSTP.h"
#include "production/receipt/TfrmInv_in_Wip.h"
#include "production/rework/TfrmWip_SoQuitPrepare.h"
#include "production/completion/TfrmMESWKFNSHIN.h"
#include "production/shopfloor/TfrmMesPlans.h"
#include "production/shopfloor/TfrmMesWking.h"
#include "production/shopfloor/TfrmShopFloorQueries.h"
#include "production/materialreturn/WorkshopReturnForms.h"
#include "production/pay/TfrmFCTPCSNUM.h"
#include "production/queries/WipQueryForms.h"
#include "production/offcuts/OffcutQueryForms.h"
#include "shared/FormRegistry.h"

namespace tarn::production {

void RegisterForms(FormRegistry& registry)
{
    // The pattern of the entries below: the class is named three times, for its menu code, its
    // class name and the object made. The three must agree. An entry copied and changed in two
    // places still compiles, and would then open one form under the code or name of another. The
    // lambda captures nothing, so it holds on to neither the registry nor a data module and can be
    // kept after this function has returned.
    registry.Register(QString::fromLatin1(TfrmWip_Prepare::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_Prepare::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_Prepare(dm, parent); }));
    // MenuCode and ClassName are read from the class itself, so a changed code is changed in the
    // form's header and not here. fromLatin1 turns each byte into one character, which means that
    // both constants have to stay within Latin-1.
    registry.Register(QString::fromLatin1(TfrmWip_Approve::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_Approve::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_Approve(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWip_Firm::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_Firm::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_Firm(dm, parent); }));
    // One of the classes written with an underscore straight after "Tfrm", as are Tfrm_WIPEPMTECH,
    // Tfrm_WIPTECHPRN and Tfrm_WIPREMQRY further down. A search for "TfrmMES" does not find it.
    registry.Register(QString::fromLatin1(Tfrm_MESEQPWKSCH::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_MESEQPWKSCH::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_MESEQPWKSCH(dm, parent); }));
    // None of the includes is named after this class or the five that follow it; TfrmWipFstForms.h
    // is the one to look in first. As the factory uses new, the full class has to be known here
    // and a forward declaration would not do.
    registry.Register(QString::fromLatin1(TfrmWipFstNew::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstNew::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstNew(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipFstTech_New::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstTech_New::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstTech_New(dm, parent); }));
    // The one class of this run whose name does not begin with "TfrmWipFst", so a search by that
    // beginning leaves it out.
    registry.Register(QString::fromLatin1(TfrmQltWipTechFst::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQltWipTechFst::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQltWipTechFst(dm, parent); }));
    // Spelled "Qtl" here and in the next entry but "Qlt" in the one before. These are the classes'
    // real names, so a tidied spelling would not compile.
    registry.Register(QString::fromLatin1(TfrmWipFstQtlCtl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstQtlCtl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstQtlCtl(dm, parent); }));
    // Differs from the entry above by "Tech" alone, just as TfrmWipFstTech_New differs from
    // TfrmWipFstNew. Swapping the two inside one entry would go unnoticed by the compiler.
    registry.Register(QString::fromLatin1(TfrmWipFstTechQtlCtl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstTechQtlCtl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstTechQtlCtl(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipFstQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipFstQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipFstQry(dm, parent); }));
    // The counterpart in name, TfrmInv_in_Wip, is registered much further down, after the
    // completion form.
    registry.Register(QString::fromLatin1(TfrmInv_out_Wip::MenuCode),
                      FormOf(QString::fromLatin1(TfrmInv_out_Wip::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_out_Wip(dm, parent); }));
    // Extra material and its audit.
    registry.Register(QString::fromLatin1(TfrmWipItemAddList::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipItemAddList::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipItemAddList(dm, parent); }));
    // The three entries from here end in Ad1, Audit2 and Audit3: the numbers run on, but the first
    // is not called "Audit1".
    registry.Register(QString::fromLatin1(TfrmWipItemAddAd1::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipItemAddAd1::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipItemAddAd1(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipItemAddAudit2::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipItemAddAudit2::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipItemAddAudit2(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipItemAddAudit3::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipItemAddAudit3::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipItemAddAudit3(dm, parent); }));
    // Replies to extra material, rework orders of returns, pause and resume.
    registry.Register(QString::fromLatin1(TfrmWipADPO::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipADPO::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipADPO(dm, parent); }));
    // This class and the next two have no include named after them, unlike TfrmWipADPO just above,
    // whose header is the first place to look.
    registry.Register(QString::fromLatin1(TfrmWipADWIP::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipADWIP::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipADWIP(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipADSC::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipADSC::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipADSC(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipAddQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipAddQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipAddQry(dm, parent); }));
    // Not to be mixed up with TfrmWip_Prepare at the top, which is a class of its own with its own
    // menu code.
    registry.Register(QString::fromLatin1(TfrmWip_SoQuitPrepare::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_SoQuitPrepare::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_SoQuitPrepare(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWIPSTSTP::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWIPSTSTP::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWIPSTSTP(dm, parent); }));
    // Of the three pause and resume forms only TfrmWIPSTSTP has an include of its own name; this
    // one and TfrmWIPSTPQRY do not.
    registry.Register(QString::fromLatin1(TfrmWIPSTGOON::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWIPSTGOON::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWIPSTGOON(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWIPSTPQRY::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWIPSTPQRY::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWIPSTPQRY(dm, parent); }));
    // Completion reporting of the shop floor.
    registry.Register(QString::fromLatin1(TfrmMESWKFNSHIN::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMESWKFNSHIN::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMESWKFNSHIN(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmInv_in_Wip::MenuCode),
                      FormOf(QString::fromLatin1(TfrmInv_in_Wip::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_in_Wip(dm, parent); }));
    // The shop floor's board, queries and plans.
    registry.Register(QString::fromLatin1(TfrmMesWking::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMesWking::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMesWking(dm, parent); }));
    // The classes from here to the workshop return forms come without an include of their own
    // name. TfrmMesPlans.h and TfrmShopFloorQueries.h are the places to start looking.
    registry.Register(QString::fromLatin1(TfrmMESMENFNSH::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMESMENFNSH::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMESMENFNSH(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmMESWKCLDQRY::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMESWKCLDQRY::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMESWKCLDQRY(dm, parent); }));
    // Mixed case and an underscore here, capitals in the two entries above: C++ names are
    // case-sensitive, so they have to be copied exactly.
    registry.Register(QString::fromLatin1(TfrmMes_DayPlan::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMes_DayPlan::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMes_DayPlan(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmMes_EquipDayWork::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMes_EquipDayWork::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMes_EquipDayWork(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_WIPEPMTECH::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_WIPEPMTECH::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_WIPEPMTECH(dm, parent); }));
    // The forms added there share one registry with those here, so a menu code picked for a new
    // form has to be checked against both places.
    RegisterWorkshopReturnForms(registry);
    // Piece-rate pay and the work-order queries.
    registry.Register(QString::fromLatin1(TfrmFCTPCSNUM::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFCTPCSNUM::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFCTPCSNUM(dm, parent); }));
    // From here to the end the entries are queries and a print form by name, with no include named
    // after any of them; WipQueryForms.h and OffcutQueryForms.h are the likely homes.
    registry.Register(QString::fromLatin1(TfrmWip_Make_qry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_Make_qry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_Make_qry(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_WIPTECHPRN::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_WIPTECHPRN::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_WIPTECHPRN(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmQryOlWipAll::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQryOlWipAll::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQryOlWipAll(dm, parent); }));
    // Close in name to Tfrm_WIPREMQRY, the last entry, yet a separate class: a change meant for
    // one has to name the right one.
    registry.Register(QString::fromLatin1(TfrmWip_RemainItemQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWip_RemainItemQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWip_RemainItemQry(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_WIPREMQRY::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_WIPREMQRY::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_WIPREMQRY(dm, parent); }));
}

} // namespace tarn::production
