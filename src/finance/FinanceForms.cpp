#include "finance/FinanceForms.h"
#include "finance/accounts/Tfrmtv_fs_finaceNew.h"
#include "finance/costs/TFrmCostShare.h"
#include "finance/costs/Tfrm_FCOPOBAS.h"
#include "finance/costs/Tfrm_FCOWIPBAS.h"
#include "finance/currency/TfrmFNBRATE.h"
#include "shared/FormRegistry.h"

namespace tarn::finance {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Tfrmtv_fs_finaceNew::MenuCode),
                      FormOf(QString::fromLatin1(Tfrmtv_fs_finaceNew::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmtv_fs_finaceNew(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNBRATE::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFNBRATE::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNBRATE(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFnBFetch::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFnBFetch::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFnBFetch(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_FCOPOBAS::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FCOPOBAS::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FCOPOBAS(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_FCOWIPBAS::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_FCOWIPBAS::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_FCOWIPBAS(dm, parent); }));
    registry.Register(QString::fromLatin1(TFrmCostShare::MenuCode),
                      FormOf(QString::fromLatin1(TFrmCostShare::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TFrmCostShare(dm, parent); }));
}

} // namespace tarn::finance
