// A page whose document is worked on directly (a generated issue, a count sheet): editing starts
// again whenever a document is shown.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <QTimer>
#include <functional>

namespace tarn::ui {

// `keepEditing` runs after every documentShown of `form`, once the move that showed the document
// has finished: run at once, it would start editing inside that move (a cancel, a click on the
// documents grid), and the form would refuse the rest of it (openDocuments while editing), keeping
// its old keys while the data object holds another document. Bound to the form: a form gone
// meanwhile runs nothing.
inline void EditWhenShown(DocumentForm& form, std::function<void()> keepEditing)
{
    QObject::connect(&form, &DocumentForm::documentShown, &form,
                     [&form, keepEditing = std::move(keepEditing)] { QTimer::singleShot(0, &form, keepEditing); });
}

} // namespace tarn::ui
