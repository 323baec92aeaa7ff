// What is being typed in a window, and a question that leaves it as it is.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tarn::ui {

// A grid cell or a row inspector's field of the window typed in and not written yet.
bool TypedInWindow(const QWidget& window);
// Drops that typing: the cells' editors closed unwritten, the fields showing their values again.
void DropTypingIn(QWidget& window);

// How a cancel ended, as far as its caller can tell.
enum class CancelEnd {
    Untold,    // not known (a click on the button): read from the rows afterwards
    Dropped,   // the work went
    Refused,   // the work stays (its question answered no, its word said)
};
// The one drop of what is being typed under a cancel (`holder`: the grid or row inspector
// holding the focus, or none): the cell or field is closed unwritten, then the action runs.
// Dropped: nothing comes back. Refused: the text goes back to the record it was typed into (by
// its values), should the cell or field still be shown and editable. Untold: a drop of the
// cancel's own inside it (its handler's RunDroppingHeldTyping) tells; told nothing, the text goes
// back only should nothing have been shown again meanwhile (no row read again, reverted, added
// or removed, no record shown anew). `untold`: how an action that neither returns nor tells its
// end ended (Dropped for a cancel that cannot be refused). True when dropped.
bool DropTypingWhile(QWidget* holder, const std::function<CancelEnd()>& action, CancelEnd untold = CancelEnd::Untold);

// While it lives (a question the program asks, a modal box), the field or cell being typed keeps
// its text and its editor: the box takes the focus, but the typing is not told its focus left (a
// cell's delegate or a field would write the text then, before the answer, about which the
// question may ask). When the box is gone the focus comes back to it.
class TypingKeptWhileAsked {
public:
    TypingKeptWhileAsked();
    ~TypingKeptWhileAsked();
    TypingKeptWhileAsked(const TypingKeptWhileAsked&) = delete;
    TypingKeptWhileAsked& operator=(const TypingKeptWhileAsked&) = delete;

private:
    QPointer<QWidget> typing_;
    QPointer<QObject> hold_;
};

} // namespace tarn::ui
