// A form built by a test as the dispatcher builds a function's form (FakeShell::OpenFunction in
// tests/kit does the same): inside an opening of the rights the test loaded last, which ends once
// the form is built. What the test then does to the form by direct calls (a button's click(), a
// handler called by name, setData on a grid) runs with no opening, as the operator's acts do, so
// a handler that reads the session's rights instead of those the form kept fails the test there
// (DmTest). A later SetCanEdit or the next form built here opens again.
//
//   test::OpenedForm<TfrmPO_Prepare> form(*dm);
//   auto list = std::make_unique<test::OpenedForm<TfrmSCORDQRY>>(*dm);
//   std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
#pragma once
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <utility>

namespace tarn::test {

// The form of a registered entry as the dispatcher opens it: built, its afterOpen run, then the
// opening ended.
inline QWidget* OpenedEntry(TdmUpdata& dm, const FormEntry& entry)
{
    dm.GlobalParams().BeginFunctionOpening();
    QWidget* form = entry.create(dm, nullptr);
    if (form && entry.afterOpen)
        entry.afterOpen(*form);
    dm.GlobalParams().EndFunctionOpening();
    return form;
}

namespace detail {
// A base built before the form: it begins the opening the form is built in.
struct OpeningBegun {
    explicit OpeningBegun(TdmUpdata& dm) { dm.GlobalParams().BeginFunctionOpening(); }
};
} // namespace detail

// The form, taking the data module first as its constructor does, built in the opening.
template <class Form>
class OpenedForm : private detail::OpeningBegun, public Form {
public:
    template <class... Args>
    explicit OpenedForm(TdmUpdata& dm, Args&&... args)
        : detail::OpeningBegun(dm), Form(dm, std::forward<Args>(args)...)
    {
        dm.GlobalParams().EndFunctionOpening();
    }
};

} // namespace tarn::test
