// Another function opened while a form stays open: the main window loads its rights into the
// session (TfrmMain::SetFunctionRights), builds its form and ends the opening, after which no
// right is read from the session; nothing puts the form's back when the operator returns to it. A form test calls
// this between opening its form and working in it again; the form must go on acting by the
// rights it opened with, and a read of the session's rights from then on fails the test
// (DmTest). The rights given are those the other function had while it opened.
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
    gp.EndFunctionOpening();
}

} // namespace tarn::test
