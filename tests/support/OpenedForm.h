// A form built by a test as the dispatcher builds a function's form (FakeShell::OpenFunction in
// tests/kit does the same): inside an opening of the rights the test loaded last, which ends once
// the form is built. What the test then does to the form by direct calls (a button's click(), a
// handler called by name, setData on a grid) runs with no opening, as the operator's acts do, so
// a handler that reads the session's rights instead of those the form kept fails the test there
// (DmTest). A later SetCanEdit or the next form built here opens again. A constructor that
// throws ends the opening all the same.
//
//   test::OpenedForm<TfrmPO_Prepare> form(*dm);
//   auto list = std::make_unique<test::OpenedForm<TfrmSCORDQRY>>(*dm);
//   std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
//   auto form = test::OpenedEntryAs<TfrmBomPdt>(*dm, *entry);
//   test::ReopenedEntry(*dm, *entry, *form);   // the function opened again over its open form
//   auto* holder = test::BuiltInOpening(*dm, [&] { return new ui::PageHolder(FormContextOf(*dm)); });
#pragma once
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QWidget>
#include <memory>
#include <utility>

namespace tarn::test {

namespace detail {
// An opening begun on construction and ended at the latest on destruction, so that a throw on
// the way never leaves the rest of the program inside it.
class OpeningStands {
public:
    explicit OpeningStands(TdmUpdata& dm) : openingDm_(dm) { dm.GlobalParams().BeginFunctionOpening(); }
    ~OpeningStands() { endOpeningStanding(); }
    OpeningStands(const OpeningStands&) = delete;
    OpeningStands& operator=(const OpeningStands&) = delete;
    void endOpeningStanding()
    {
        if (openingStands_)
            openingDm_.GlobalParams().EndFunctionOpening();
        openingStands_ = false;
    }

private:
    TdmUpdata& openingDm_;
    bool openingStands_ = true;
};
} // namespace detail

// What `build` returns (a kit form built on FormContextOf, which reads the opening's rights),
// built in the opening, which ends once it is built.
template <class Build>
auto BuiltInOpening(TdmUpdata& dm, Build&& build)
{
    detail::OpeningStands opening(dm);
    return build();
}

// The function opened again while its form stays open: the dispatcher runs the entry's
// afterOpen on that form in the new opening.
inline void ReopenedEntry(TdmUpdata& dm, const FormEntry& entry, QWidget& form)
{
    detail::OpeningStands opening(dm);
    if (entry.afterOpen)
        entry.afterOpen(form);
}

// The form of a registered entry as the dispatcher opens it: built, its afterOpen run, then the
// opening ended.
inline QWidget* OpenedEntry(TdmUpdata& dm, const FormEntry& entry)
{
    detail::OpeningStands opening(dm);
    std::unique_ptr<QWidget> form(entry.create(dm, nullptr));
    if (form && entry.afterOpen)
        entry.afterOpen(*form);
    return form.release();
}

// The same, as the entry's form class (null when the entry builds another).
template <class Form>
std::unique_ptr<Form> OpenedEntryAs(TdmUpdata& dm, const FormEntry& entry)
{
    std::unique_ptr<QWidget> widget(OpenedEntry(dm, entry));
    if (!qobject_cast<Form*>(widget.get()))
        return nullptr;
    return std::unique_ptr<Form>(static_cast<Form*>(widget.release()));
}

// The form, taking the data module first as its constructor does, built in the opening. The
// opening is a base built before the form: it stands while the form is built and is ended by the
// constructor's body, or by its own destructor when the form's constructor throws.
template <class Form>
class OpenedForm : private detail::OpeningStands, public Form {
public:
    template <class... Args>
    explicit OpenedForm(TdmUpdata& dm, Args&&... args)
        : detail::OpeningStands(dm), Form(dm, std::forward<Args>(args)...)
    {
        detail::OpeningStands::endOpeningStanding();
    }
};

} // namespace tarn::test
