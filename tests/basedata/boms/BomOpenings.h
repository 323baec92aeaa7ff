// The BOM forms opened by their menu codes as the dispatcher opens them: built and their rights
// applied (the entry's afterOpen) in an opening of the rights the test loaded last, which ends
// before the test acts; and the function opened again over its open form.
//
//   test::BomOpenings openings;
//   auto form = openings.open<TfrmBomBase>(*dm, "BOMBASE");
//   openings.reopen(*dm, "BOMBASE", *form);
#pragma once
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "shared/FormRegistry.h"
#include <memory>

namespace tarn::test {

class BomOpenings {
public:
    BomOpenings() { basedata::RegisterForms(registry_); }

    template <class Form>
    std::unique_ptr<Form> open(TdmUpdata& dm, const char* code) const
    {
        return OpenedEntryAs<Form>(dm, *entry(code));
    }
    void reopen(TdmUpdata& dm, const char* code, QWidget& form) const { ReopenedEntry(dm, *entry(code), form); }
    const FormEntry* entry(const char* code) const { return registry_.Find(QString::fromLatin1(code)); }

private:
    FormRegistry registry_;
};

} // namespace tarn::test
