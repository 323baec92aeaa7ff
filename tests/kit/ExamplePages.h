// A base as a page: the example's stock-in list and its document form as the two pages of
// one window; a row opened in the list is shown on the document page.
#pragma once
#include "ExampleForms.h"
#include "platform/ui/PageHolder.h"

namespace tarn::example {

class TfrmExampleInDocPages : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmExampleInDocPages(TdmUpdata& dm, QWidget* parent = nullptr);

    TfrmExampleInDocList* list() const { return list_; }
    TfrmExampleInDoc* document() const { return document_; }

private:
    TfrmExampleInDocList* list_ = nullptr;
    TfrmExampleInDoc* document_ = nullptr;
};

} // namespace tarn::example
