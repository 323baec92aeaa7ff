// What a document form holds that closing would lose, and a tool bar of the form's own actions.
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/KitForm.h"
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
        return KitForm::hasUnsavedWork();
    // A header field typed and refused (said) is work still on screen.
    if (!EndHeldTyping(inspector_, &op()))
        return true;
    return data_.hasChanges() || hasTypedCell() || KitForm::hasUnsavedWork();
}

bool DocumentForm::asksOnClose()
{
    if (closeAction_ == CloseAction::Save || closeAction_ == CloseAction::Drop || dropsWorkOnClose() || !editing_)
        return false;
    if (closeAction_ == CloseAction::Refuse && !closeAllowed_)
        return false;
    if (!EndHeldTyping(inspector_, &op()))
        return true;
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
        return KitForm::holdsClose(why);
    if (!endTypingToClose() || !EndHeldTyping(inspector_, &op()))
        return true;
    if (!data_.hasChanges())
        return KitForm::holdsClose(why);
    QString problem = data_.validate();
    if (problem.isEmpty())
        problem = data_.saveRefusal();
    if (why)
        *why = problem;
    return !problem.isEmpty() || KitForm::holdsClose(why);
}

QString DocumentForm::keptOnClose()
{
    if (closeAction_ != CloseAction::Save || !hasUnsavedWork())
        return KitForm::keptOnClose();
    return kitMessage(QStringLiteral("MSG16"), QStringLiteral("已输入的内容将保存。"));
}

QString DocumentForm::droppedOnClose()
{
    if (closeAction_ != CloseAction::Drop || !hasUnsavedWork() || asksOnClose())
        return KitForm::droppedOnClose();
    return kitMessage(QStringLiteral("MSG20"), QStringLiteral("已输入的内容尚未保存，关闭将放弃它。"));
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
