#include "platform/ui/MemoEdit.h"
#include "platform/db/ColumnFacts.h"
#include "platform/ui/Teardown.h"

namespace tarn::ui {

MemoEdit::MemoEdit(const QString& caption, QWidget* parent) : QPlainTextEdit(parent), caption_(caption)
{
}

void MemoEdit::limitTo(db::ColumnFacts& facts, const QString& table, const QString& column)
{
    maxLength_ = facts.maxLength(table, column);
}

bool MemoEdit::checkLength() const
{
    if (db::FitsLength(toPlainText(), maxLength_))
        return true;
    // A form being torn down writes no such text and asks nothing about it.
    if (InTeardown(this))
        return false;
    const ValueMessenger messenger = messenger_.op ? messenger_ : ValueMessenger::near(this);
    messenger.refuse(ValueRefusal::TooLong, caption_, maxLength_);
    return false;
}

void MemoEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A form being torn down writes and asks nothing.
    if (!InTeardown(this))
        emit left();
}

} // namespace tarn::ui
