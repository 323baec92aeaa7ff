#include "ExamplePages.h"
#include "shared/FormKit.h"

namespace tarn::example {

TfrmExampleInDocPages::TfrmExampleInDocPages(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setWindowTitle(QStringLiteral("物资进库"));
    // Both pages with the window's context: its rights, settings store and services.
    list_ = new TfrmExampleInDocList(dm, context());
    document_ = new TfrmExampleInDoc(dm, context());
    addPage(list_, QStringLiteral("入库单查询"));
    addPage(document_, QStringLiteral("入库单"));
    openRowsIn(*list_, *document_);
}

} // namespace tarn::example
