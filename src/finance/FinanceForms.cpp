/*
 * Binds menu codes to the finance forms, so that the client can open a form knowing only its code.
 * Each direct entry pairs a class's MenuCode with FormOf, which is handed the class name and a
 * small function that constructs the form. RegisterForms constructs no form itself: the `new` sits
 * inside those functions, which receive the TdmUpdata and the parent widget when they are called.
 * Payables, ledger books, statements, receivables and statement queries are entered by functions
 * of their own, called between the direct entries with the same registry.
 */
#include "finance/FinanceForms.h"
#include "finance/accounts/Tfrmtv_fs_finaceNew.h"
#include "finance/costs/CostQueryForms.h"
#include "finance/costs/TCostEstimateForm.h"
#include "finance/costs/TfrmInvPdtItemPrice.h"
#include "finance/costs/TFrmCostShare.h"
#include "finance/costs/Tfrm_FCOPOBAS.h"
#include "finance/costs/Tfrm_FCOWIPBAS.h"
#include "finance/currency/TfrmFNBRATE.h"
#include "finance/export/Tfrm_CredOUTPUT.h"
#include "finance/export/Tfrm_FNBPZTYPE.h"
#include "finance/export/TfrmCredIMPCW.h"
#include "finance/kpi/Tfrm_KpiValue.h"
#include "finance/ledgers/LedgerBookForms.h"
#include "finance/statementqueries/StatementQueryForms.h"
#include "finance/monthend/TfrmFNBAUTOCHGE.h"
#include "finance/payables/PayableForms.h"
#include "finance/statements/StatementForms.h"
#include "finance/receivables/ReceivableForms.h"
#include "finance/vouchers/TfrmFinPrintCred.h"
#include "finance/vouchers/Tfrmfi_PZExp.h"
#include "shared/FormRegistry.h"

namespace tarn::finance {

// To add a form here, include its header and name its class three times in one entry: for the menu
// code, for the class name and in the `new`. Nothing in the statement ties the three together, so
// an entry copied from a neighbour and changed in only one or two places can announce one form and
// open another.
void RegisterForms(FormRegistry& registry)
{
    // The pattern of the direct entries. The function captures nothing, so it holds no reference
    // to anything living in this call and can be kept as long as the registry needs it. fromLatin1
    // reads one character per byte, so the codes and class names must stay plain ASCII; the bytes
    // of a UTF-8 Chinese name would each become a separate wrong character.
    registry.Register(QString::fromLatin1(Tfrmtv_fs_finaceNew::MenuCode),
                      FormOf(QString::fromLatin1(Tfrmtv_fs_finaceNew::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmtv_fs_finaceNew(dm, parent); }));
    // Reading MenuCode and calling `new` both need the complete class, so a forward declaration
    // would not do in place of the include.
    registry.Register(QString::fromLatin1(TfrmFNBRATE::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFNBRATE::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNBRATE(dm, parent); }));
    // No include above is named after this class; its declaration arrives through one of the
    // headers that hold several forms. Look for the class name, not for a file name, when
    // following such an entry.
    registry.Register(QString::fromLatin1(TfrmFnBFetch::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFnBFetch::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFnBFetch(dm, parent); }));
    // Not the same form as Tfrm_FCOPO, which is entered further down: the BAS suffix is the only
    // difference between the two class names, and each has an entry of its own.
    registry.Register(QString::fromLatin1(Tfrm_FCOPOBAS::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FCOPOBAS::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FCOPOBAS(dm, parent); }));
    // The same pairing as above, with Tfrm_FCOWIP as the form without the suffix.
    registry.Register(QString::fromLatin1(Tfrm_FCOWIPBAS::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FCOWIPBAS::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FCOWIPBAS(dm, parent); }));
    registry.Register(QString::fromLatin1(TFrmCostShare::MenuCode),
                      FormOf(QString::fromLatin1(TFrmCostShare::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TFrmCostShare(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrmfi_PZExp::MenuCode),
                      FormOf(QString::fromLatin1(Tfrmfi_PZExp::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmfi_PZExp(dm, parent); }));
    // The four audit classes from here on differ only in the end of their names: none, _1, 2 and
    // 3. Each is entered from its own constants, so a change to one entry leaves the other three
    // alone.
    registry.Register(QString::fromLatin1(Tfrmfi_PZAudit::MenuCode),
                      FormOf(QString::fromLatin1(Tfrmfi_PZAudit::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmfi_PZAudit(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrmfi_PZAudit_1::MenuCode),
                      FormOf(QString::fromLatin1(Tfrmfi_PZAudit_1::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmfi_PZAudit_1(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrmfi_PZAudit2::MenuCode),
                      FormOf(QString::fromLatin1(Tfrmfi_PZAudit2::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmfi_PZAudit2(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrmfi_PZAudit3::MenuCode),
                      FormOf(QString::fromLatin1(Tfrmfi_PZAudit3::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmfi_PZAudit3(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFinPrintCred::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFinPrintCred::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFinPrintCred(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_CredOUTPUT::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_CredOUTPUT::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_CredOUTPUT(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_FNBPZTYPE::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FNBPZTYPE::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FNBPZTYPE(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmCredIMPCW::MenuCode),
                      FormOf(QString::fromLatin1(TfrmCredIMPCW::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmCredIMPCW(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNBAUTOCHGE::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFNBAUTOCHGE::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNBAUTOCHGE(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNBASSET::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFNBASSET::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNBASSET(dm, parent); }));
    // These three calls hand over the whole registry, so a menu code of a payable, ledger book or
    // statement form is to be sought in the function called, not in this list.
    RegisterPayableForms(registry);
    RegisterLedgerBookForms(registry);
    RegisterStatementForms(registry);
    registry.Register(QString::fromLatin1(Tfrm_FCOPO::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FCOPO::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FCOPO(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_FCOSC::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FCOSC::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FCOSC(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_FCOWIP::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FCOWIP::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FCOWIP(dm, parent); }));
    // Receivables and statement queries are delegated in the same way. RegisterStatementQueryForms
    // is a different function from RegisterStatementForms above, and both calls are needed.
    RegisterReceivableForms(registry);
    RegisterStatementQueryForms(registry);
    registry.Register(QString::fromLatin1(Tfrm_KpiValue::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_KpiValue::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_KpiValue(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmInvPdtItemPrice::MenuCode),
                      FormOf(QString::fromLatin1(TfrmInvPdtItemPrice::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvPdtItemPrice(dm, parent); }));
    // The cost queries have one entry per class although their includes are grouped: a further
    // class in a grouped header stays out of the registry until it gets an entry too.
    registry.Register(QString::fromLatin1(TfrmCostItemQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmCostItemQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmCostItemQry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmCostOmQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmCostOmQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmCostOmQry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmSoItemCost::MenuCode),
                      FormOf(QString::fromLatin1(TfrmSoItemCost::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSoItemCost(dm, parent); }));
}

} // namespace tarn::finance
