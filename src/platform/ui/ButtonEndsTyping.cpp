// A click on any button ends what is being typed within its reach before the button acts: the
// cell or inspector field is written and left (EndHeldTyping, the one way the typing ends) when
// the button is released, before its clicked() runs, and a refused text keeps its editor and
// drops the click, so that no action runs with the value the cell showed before. Its reach is
// the kit form around the button, or, outside every kit form, the button's own window (a dialog
// a form opens ends its own typing, never its opener's). The press takes no focus while something
// is typed (a button that takes it would write the cell as the focus left, and close a refused
// editor unkept); a question raised as the cell is written is answered before the click goes on.
// A cancel (SetDropsTyping), clicked or by its mnemonic, drops the typing instead; whether its
// action was refused is told by the cancel's own drop, else read from the rows afterwards
// (DropTypingWhile gives the text back only to the record it was typed into).
//
// Escape typed in a cell or field of a dialog holding typed work goes to the dialog
// (TfdForm::escape), which asks before its close saves or drops anything.
//
// Enter presses no button by itself: a button in a form is never one a dialog makes its default
// as it is shown or focused, so only a button the form made its default on purpose is pressed by
// Enter (TfmForm), and that press ends the typing here as a click does (PressEndingTyping).
#include "platform/ui/KitForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/TypingKept.h"
#include "platform/ui/ValueKinds.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>
#include <QWindow>

namespace tarn::ui {

namespace {

// The grid or inspector whose field holds the focus: what is being typed.
QWidget* TypingHolder(QWidget* typing)
{
    for (QWidget* w = typing; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<GridView*>(w) || qobject_cast<RowInspector*>(w))
            return w;
    return nullptr;
}

// The button a press on `hit` lands on, if any (a grid's own cells and editors are the grid's).
QAbstractButton* ButtonAt(QWidget* hit)
{
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        if (qobject_cast<GridView*>(w))
            return nullptr;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// The same for a press as it reaches the window, before any widget has it.
QAbstractButton* PressedButton(QWindow* window, const QPointF& position)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) {
            QWidget* hit = top->childAt(position.toPoint());
            return hit ? ButtonAt(hit) : nullptr;
        }
    return nullptr;
}

// What is being typed within a button's reach: in the innermost kit form around it that holds
// the button too (a page holder's own button ends the typing of its page), else, outside every
// kit form of its window, in the button's window. Not a button of the main window's own bars,
// nor one of another window: the walk ends at the window being typed in.
struct Typing {
    QWidget* holder = nullptr;
    KitForm* form = nullptr;
};

Typing TypingFor(QAbstractButton* button)
{
    if (!button || !button->isEnabled())
        return {};
    // The focus widget of the button's window: the window keeps it while another is active (a
    // message box just closed, a click on a window not yet active again).
    QWidget* typing = button->window()->focusWidget();
    QWidget* holder = typing ? TypingHolder(typing) : nullptr;
    if (!holder || holder->isAncestorOf(button) || holder->window() != button->window())
        return {};
    bool inForm = false;
    for (QWidget* w = holder->parentWidget(); w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<KitForm*>(w)) {
            if (form->isAncestorOf(button))
                return {holder, form};
            inForm = true;
        }
        if (w->isWindow())
            break;
    }
    return inForm ? Typing{} : Typing{holder, nullptr};
}

// False when a text was refused (the click is dropped).
bool EndTyping(const Typing& typing)
{
    return EndHeldTyping(typing.holder, typing.form ? &typing.form->op() : ValueMessenger::near(typing.holder).op);
}

// This press leaves the focus where the typing is; the button's own policy is back after it.
void TakeNoFocusNow(QAbstractButton* button)
{
    const Qt::FocusPolicy policy = button->focusPolicy();
    if (!(policy & Qt::ClickFocus))
        return;
    button->setFocusPolicy(Qt::NoFocus);
    QTimer::singleShot(0, button, [button, policy] { button->setFocusPolicy(policy); });
}

// The form (TfmForm) a widget stands in, within its window.
TfmForm* FormOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TfmForm*>(w))
            return form;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// A field of an inspector typed in (not a lookup's or a list's line, whose Enter chooses a row).
bool InspectorField(QObject* watched)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    return edit && !qobject_cast<QComboBox*>(edit->parentWidget()) && qobject_cast<RowInspector*>(TypingHolder(edit));
}

// The dialog whose grid or inspector `watched` holds a text typed and not written (a cell's
// editor, a field): Escape there would drop it by itself. An editor opened and left as it was
// closes on its own Escape, nothing lost.
TfdForm* DialogTypedIn(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* holder = widget && !widget->isWindow() ? TypingHolder(widget) : nullptr;
    if (!holder)
        return nullptr;
    auto* grid = qobject_cast<GridView*>(holder);
    if (grid ? !grid->hasTypedText() : !static_cast<RowInspector*>(holder)->hasTypedText())
        return nullptr;
    auto* dialog = qobject_cast<TfdForm*>(widget->window());
    return dialog && dialog->windowType() == Qt::Dialog ? dialog : nullptr;
}

bool IsEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier);
}

class ButtonTypingFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // A dialog would make a button its default as it is shown or focused, and Enter typed
            // in a field would then press it (a delete, a submit) without a word.
            if (auto* push = qobject_cast<QPushButton*>(watched); push && FormOf(push))
                push->setAutoDefault(false);
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Escape typed in a cell or field of a dialog holding typed work is the dialog's, which
            // asks before its close saves or drops anything; the cell's editor would revert the
            // cell by itself first, and the next Escape close over what was lost.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                if (TfdForm* dialog = DialogTypedIn(watched)) {
                    dialog->escape();
                    return true;
                }
            // Enter in an inspector's field presses the form's default button through the typing's
            // end, before the field writes itself on its own and a refusal there would let the
            // press go on with the value shown again.
            if (!IsEnter(key) || !InspectorField(watched))
                return false;
            TfmForm* form = FormOf(static_cast<QWidget*>(watched));
            QPushButton* button = form ? DefaultButton(*form) : nullptr;
            if (!button)
                return false;
            PressEndingTyping(button);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Seen where it reaches the window, before Qt gives a button the focus.
            auto* window = qobject_cast<QWindow*>(watched);
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (window && mouse->button() == Qt::LeftButton)
                if (QAbstractButton* button = PressedButton(window, mouse->position()); TypingFor(button).holder)
                    TakeNoFocusNow(button);
            return false;
        }
        case QEvent::MouseButtonRelease: {
            // The release that clicks the button: the typing ends first.
            auto* button = qobject_cast<QAbstractButton*>(watched);
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!button || event == resent_ || mouse->button() != Qt::LeftButton || !button->isDown()
                || !button->rect().contains(mouse->position().toPoint()))
                return false;
            if (DropsTyping(button))
                return dropThenClick(button, event);
            const QPointer<QAbstractButton> alive(button);
            const bool ended = EndTyping(TypingFor(button));
            if (!alive)
                return true;   // gone with its window while a question was open
            if (ended)
                return false;
            button->setDown(false);
            return true;
        }
        case QEvent::Shortcut: {
            // A button's mnemonic (Alt+letter) clicks it without the mouse.
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (!button)
                return false;
            if (DropsTyping(button))
                return dropThenShortcut(button, static_cast<QShortcutEvent*>(event));
            return !EndTyping(TypingFor(button));
        }
        default:
            return false;
        }
    }

private:
    // A cancel's release: the typing is dropped, the release clicks the button, and the text
    // goes back should the cancel have been refused (the click says nothing of how it ended:
    // the rows and the record do).
    bool dropThenClick(QAbstractButton* button, QEvent* release)
    {
        const Typing typing = TypingFor(button);
        if (!typing.holder)
            return false;
        DropTypingWhile(typing.holder, [&] {
            QEvent* outer = resent_;
            resent_ = release;
            QCoreApplication::sendEvent(button, release);
            resent_ = outer;
            return CancelEnd::Untold;
        });
        return true;
    }

    // A cancel's mnemonic: as its click, the typing dropped first. Qt would click it later, from
    // a timer, with the cell still typed; it is clicked now, inside the drop.
    static bool dropThenShortcut(QAbstractButton* button, const QShortcutEvent* shortcut)
    {
        const Typing typing = TypingFor(button);
        if (!typing.holder || shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
            return false;
        const QPointer<QAbstractButton> alive(button);
        DropTypingWhile(typing.holder, [&] {
            if (alive)
                alive->click();
            return CancelEnd::Untold;
        });
        return true;
    }

    QEvent* resent_ = nullptr;   // the release being delivered past this filter
};

} // namespace

QPushButton* DefaultButton(const QWidget& form)
{
    for (QPushButton* button : form.findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && button->window() == form.window())
            return button->isEnabled() ? button : nullptr;
    return nullptr;
}

bool PressEndingTyping(QAbstractButton* button)
{
    if (!button || !button->isEnabled())
        return false;
    const QPointer<QAbstractButton> alive(button);
    const Typing typing = TypingFor(button);
    if (DropsTyping(button) && typing.holder) {
        DropTypingWhile(typing.holder, [&] {
            if (alive)
                alive->click();
            return CancelEnd::Untold;
        });
        return true;
    }
    if (!EndTyping(typing) || !alive)
        return false;
    button->click();
    return true;
}

void InstallButtonEndsTyping()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new ButtonTypingFilter(qApp);
    qApp->installEventFilter(installed);
}

} // namespace tarn::ui
