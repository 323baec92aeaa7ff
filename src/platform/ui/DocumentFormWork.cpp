// What a document form holds that closing would lose, and a tool bar of the form's own actions.
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"

#include <QLabel>
#include <QToolButton>

namespace tarn::ui {

bool DocumentForm::hasUnsavedWork()
{
    if (closeAction_ == CloseAction::Refuse && !closeAllowed_ && hasDocument())
        return true;
    if (closeAction_ == CloseAction::Save || !editing_)
        return false;
    inspector_->commitPending();
    return data_.hasChanges() || hasTypedCell();
}

bool DocumentForm::holdsClose(QString* why)
{
    if (closeAction_ != CloseAction::Refuse || closeAllowed_)
        return false;
    if (why)
        *why = closeRefusal_;
    return true;
}

void DocumentForm::showOwnActionsOnly()
{
    // The navigator's bar stays: the form's own buttons and widgets sit in it.
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        if (it.key() <= int(DocumentAction::Last))
            it.value()->hide();
    positionLabel_->hide();
}

} // namespace tarn::ui
