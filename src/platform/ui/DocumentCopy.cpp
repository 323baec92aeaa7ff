// The document base's "复制": an action of the form's own whose run copies the document shown
// and moves to the copy.
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/os/Operator.h"

namespace tarn::ui {

DocumentAction DocumentForm::addCopyAction(std::function<QVariant(const QVariant& key)> copy, const QString& noDocument,
                                           const QString& text)
{
    DocumentActionRule rule;
    rule.text = text;
    rule.hint = QStringLiteral("复制当前单据为新单据");
    // Enabled while nothing is edited, so that without a document the operator hears why.
    rule.mode = ActionMode::Idle;
    rule.run = [this, copy = std::move(copy), noDocument] {
        const QVariant source = data_.key();
        if (source.isNull()) {
            op().showMessage(noDocument);
            return;
        }
        const QVariant made = copy(source);
        // The copy among the documents walked, in their order.
        if (!made.isNull())
            showDocument(made);
    };
    return addAction(rule);
}

} // namespace tarn::ui
