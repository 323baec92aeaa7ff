// What a document form holds that closing would lose, and a tool bar of the form's own actions.
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/RowInspector.h"

#include <QLabel>
#include <QToolButton>

namespace tarn::ui {

bool DocumentForm::hasUnsavedWork()
{
    if (closeAction_ == CloseAction::Refuse && !closeAllowed_ && hasDocument())
        return true;
    // A close that saves has work too: the questions before a close name it with keptOnClose.
    if (!editing_)
        return false;
    inspector_->commitPending();
    return data_.hasChanges() || hasTypedCell();
}

bool DocumentForm::holdsClose(QString* why)
{
    if (closeAction_ == CloseAction::Refuse && !closeAllowed_) {
        if (why)
            *why = closeRefusal_;
        return true;
    }
    if (heldWhileRunning(isRunning() && longRun().access() == RunAccess::Write, why))
        return true;
    // A close that saves would refuse a value typed wrongly (said now, its editor kept) or a
    // document its checks refuse: the form says so before anything else closes.
    if (closeAction_ != CloseAction::Save || !editing_)
        return false;
    if (!endTypingToClose() || !inspector_->acceptPending())
        return true;
    if (!data_.hasChanges())
        return false;
    const QString problem = data_.validate();
    if (why)
        *why = problem;
    return !problem.isEmpty();
}

QString DocumentForm::keptOnClose()
{
    if (closeAction_ != CloseAction::Save || !hasUnsavedWork())
        return {};
    return kitMessage(QStringLiteral("MSG16"), QStringLiteral("已输入的内容将保存。"));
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
