/*
 * Fills the form registry with the inventory forms, pairing a menu code and a class name with a
 * function that builds the form. RegisterForms is the entry point: it registers some forms itself
 * and calls one function per group for the rest, two of which are defined below. No form is built
 * during registration; the functions only run when a form is asked for, and receive the data
 * module and the parent widget at that moment. Two entry dialogs are registered by class alone,
 * without a menu code.
 */
#include "inventory/InventoryForms.h"
#include "inventory/TfrmInv_InputRec.h"
#include "inventory/TfrmInv_MoveOp.h"
#include "inventory/TfrmInv_OutputRec.h"
#include "inventory/counts/TfrmInv_CheckOp.h"
#include "inventory/counts/TfrmInv_ChkItem.h"
#include "inventory/split/TfrmSplitIn.h"
#include "inventory/indirect/FeiForms.h"
#include "inventory/offcuts/OffcutForms.h"
#include "inventory/offcuts/TfrmInv_InWipRemainItem.h"
#include "inventory/lottrace/TraceForms.h"
#include "inventory/scrap/ScrapForms.h"
#include "inventory/slowstock/TfrmInvItemLongTimeQry.h"
#include "inventory/indirect/IndForms.h"
#include "inventory/indirect/IndNames.h"
#include "inventory/wipreturn/TfrmInvWipSubItemBK_in.h"
#include "inventory/doclists/TfrmInvPrtDoc.h"
#include "inventory/periodstock/StockPeriodForms.h"
#include "shared/FormRegistry.h"

namespace tarn::inventory {

// One call covers the groups as well. Calling a group function separately on the same registry
// would register its codes a second time.
void RegisterForms(FormRegistry& registry)
{
    // The pattern for a single form: code, class name, and a lambda that captures nothing. Since
    // the data module comes in as an argument, the stored function holds no reference that could
    // go stale between registration and opening.
    registry.Register(QString::fromLatin1(InputRecCode),
                      FormOf(QString::fromLatin1(InputRecClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_InputRec(dm, parent); }));
    registry.Register(QString::fromLatin1(OutputRecCode),
                      FormOf(QString::fromLatin1(OutputRecClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_OutputRec(dm, parent); }));
    registry.Register(QString::fromLatin1(MoveOpCode),
                      FormOf(QString::fromLatin1(MoveOpClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_MoveOp(dm, parent); }));
    // This group has a function of its own because its many entries share a short helper; it also
    // adds the two dialogs that have no menu code.
    RegisterIndirectForms(registry);
    registry.Register(QString::fromLatin1(CheckOpCode),
                      FormOf(QString::fromLatin1(CheckOpClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_CheckOp(dm, parent); }));
    registry.Register(QString::fromLatin1(ChkItemCode),
                      FormOf(QString::fromLatin1(ChkItemClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_ChkItem(dm, parent); }));
    registry.Register(QString::fromLatin1(SplitInCode),
                      FormOf(QString::fromLatin1(SplitInClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSplitIn(dm, parent); }));
    RegisterWipReturnForms(registry);
    registry.Register(QString::fromLatin1(RemainReceiptCode),
                      FormOf(QString::fromLatin1(RemainReceiptClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_InWipRemainItem(dm, parent); }));
    // This form and the next two take their code and class name from constants of the form class
    // itself, where the others use constants of the namespace. A change of code is therefore made
    // in the class, not here.
    registry.Register(QString::fromLatin1(Tfrm_RemainderQry::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_RemainderQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_RemainderQry(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_INVREMIN::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_INVREMIN::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_INVREMIN(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_INVREMIO::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_INVREMIO::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_INVREMIO(dm, parent); }));
    // The group functions are called above their definitions, so their declarations have to come
    // from an included header.
    RegisterTraceForms(registry);
    RegisterDocListForms(registry);
    RegisterPeriodStockForms(registry);
}

// Holds the slow-stock list and the scrap forms as well as the two traces, so a form missing from
// RegisterForms may be registered here.
void RegisterTraceForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(SlowStockCode),
                      FormOf(QString::fromLatin1(SlowStockClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvItemLongTimeQry(dm, parent); }));
    registry.Register(QString::fromLatin1(UsageTraceCode),
                      FormOf(QString::fromLatin1(UsageTraceClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_POITEMUSE(dm, parent); }));
    registry.Register(QString::fromLatin1(LotTraceCode),
                      FormOf(QString::fromLatin1(LotTraceClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_InvIn_Use(dm, parent); }));
    // The two scrap forms have separate codes and classes; neither entry depends on the other.
    registry.Register(QString::fromLatin1(DeptScrapCode),
                      FormOf(QString::fromLatin1(DeptScrapClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmtv_DeptItemScrap(dm, parent); }));
    registry.Register(QString::fromLatin1(ItemScrapCode),
                      FormOf(QString::fromLatin1(ItemScrapClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_ItemScrap(dm, parent); }));
}

void RegisterIndirectForms(FormRegistry& registry)
{
    // Shortens the entries below to code, class and lambda, converting both strings in one place.
    // It captures the registry by reference, which is sound because it is used only within this
    // function and is never stored.
    const auto form = [&registry](const char* code, const char* className, FormFactory create) {
        // The factory arrives by value and is moved on into the registration, so create must not
        // be used after this line.
        registry.Register(QString::fromLatin1(code), FormOf(QString::fromLatin1(className), std::move(create)));
    };
    // Each lambda becomes a FormFactory as it is passed to the helper. The code, the class
    // constant and the type after new have to name the same form; the compiler checks only that
    // the types fit, so a mixed-up pair would still build.
    form(IndApplyListCode, IndApplyListClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmIndApplyList(dm, p); });
    form(IndReturnListCode, IndReturnListClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmIndReturnList(dm, p); });
    form(IndApplyAuditCode, IndApplyAuditClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmIndApplyAudit(dm, p); });
    form(IndApplyAudit2Code, IndApplyAudit2Class, [](TdmUpdata& dm, QWidget* p) { return new TfrmIndApplyAudit2(dm, p); });
    form(IndReturnAuditCode, IndReturnAuditClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmIndReturnAudit(dm, p); });
    form(IndReturnApproveCode, IndReturnApproveClass,
         [](TdmUpdata& dm, QWidget* p) { return new TfrmIndReturnApprove(dm, p); });
    form(IndInceptCode, IndInceptClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmIndRIncept(dm, p); });
    form(IndScrapCode, IndScrapClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmInvRScrap(dm, p); });
    // The Fei forms come from the same indirect folder and are registered with this group, through
    // the same helper.
    form(FeiOutCode, FeiOutClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmInv_FeiOut(dm, p); });
    form(FeiInCode, FeiInClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmInv_FeiRetrun(dm, p); });
    // Two menu codes lead to one form class. The lambda receives only the data module and the
    // parent, so the form is not told through it which of the two codes opened it.
    for (const char* code : {FeiQueryCode, FeiQueryCode2})
        form(code, FeiQueryClass, [](TdmUpdata& dm, QWidget* p) { return new TfrmInvFeiQry(dm, p); });
    // The entry dialogs open on the draft of their list, as windows of their own.
    registry.RegisterClass(FormOf(QString::fromLatin1(IndApplyInputClass), &TfrmIndApplyInput::Create, FormHosting::Window));
    // RegisterClass takes no menu code, so these dialogs are known to the registry by class name
    // only. They pass their own Create function in place of a lambda, and name the window hosting
    // explicitly where the menu forms leave that argument out.
    registry.RegisterClass(FormOf(QString::fromLatin1(IndReturnInputClass), &TfrmIndReturnInput::Create, FormHosting::Window));
}

} // namespace tarn::inventory
