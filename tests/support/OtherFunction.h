// Another function opened while a form stays open: before a function opens, the main window
// loads its rights into the session (TfrmMain::SetFunctionRights), and nothing puts them back
// when the operator returns to the form. A form test calls this between opening its form and
// working in it again; the form must go on acting by the rights it opened with.
#pragma once
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::test {

inline void OpenAnotherFunction(TdmUpdata& dm, bool canEdit, bool canAdd, bool canPrint)
{
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(canEdit);
    gp.SetCanAdd(canAdd);
    gp.SetCanPrint(canPrint);
}

} // namespace tarn::test
