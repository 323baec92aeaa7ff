// The options of the document base around the lines, on the example's stock-in documents: a
// note on the current line beside the lines, and a search of the lines of every document by
// item code, or by the item name or location whose title was clicked.
#pragma once
#include "ExampleForms.h"

class QLabel;

namespace tarn::example {

class TfrmExampleInDocLines : public TfrmExampleInDoc {
    Q_OBJECT
public:
    explicit TfrmExampleInDocLines(TdmUpdata& dm, QWidget* parent = nullptr);

    QLabel* lineNote() const { return lineNote_; }

private:
    void showLineNote();

    TdmUpdata& dm_;
    QLabel* lineNote_ = nullptr;
};

} // namespace tarn::example
