// Base forms laid out for a 1366 x 768 screen and rescaled to the actual screen.
//
// Both derive from QDialog: TfmForm is a plain top-level window (Qt::Window flags, shown with
// show()), TfdForm a dialog (Qt::Dialog flags) run with exec(); one base gives both the modal
// result API (accept/reject/done) that the login dialog relies on.
//
// A form builds its child widgets in its own constructor, after this base has run, so the
// rescaling cannot happen here: every subclass calls Rescale() at the end of its construction
// (its FormCreate). Rescale() runs at most once per form.
#pragma once
#include <QDialog>
#include <QRect>
#include <QSize>

class QKeyEvent;

namespace tarn {

class TfmForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1366;
    static constexpr int DesignHeight = 768;

    explicit TfmForm(QWidget* parent = nullptr);
    ~TfmForm() override;

    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    // The rescaling of this form has completed (also when the screen needed none).
    bool Rescaled() const { return rescaled_; }
    // Whether the form still follows the platform's own scaling; off once rescaled by hand.
    bool Scaled() const { return scaled_; }

    // The screen the forms are fitted to: the override when one is set, else the primary
    // screen's geometry. Tests set the override; an invalid size clears it.
    static void SetScreenSizeOverride(const QSize& size);
    static QRect ScreenRect();

    // Places the form in the middle of ScreenRect().
    void CenterOnScreen();

protected:
    TfmForm(QWidget* parent, Qt::WindowFlags flags);

    // Rescales the form and every child widget from the 1366 x 768 layout to the screen.
    // Widgets placed by their parent's layout, or with the dynamic property "tarnAlignClient"
    // set, keep their bounds, and so do Qt's own inner parts of composite widgets (object
    // names "qt_..."); their fonts and their children are still rescaled. Widgets with
    // the property "tarnNoFont", and plain QFrame lines, count as having no font of their own.
    // A failure part-way leaves the rest of the form as built and Rescaled() false.
    void Rescale();

    // Escape closes a TfdForm through TfdForm::escape (its close rule, asked first when it holds
    // typed work); a plain TfmForm window ignores it. Enter presses only a default button
    // the form set itself (setDefault), ending the typing first as a click does; none of a
    // form's buttons becomes the default by being shown or focused.
    void keyPressEvent(QKeyEvent* event) override;
    // A deletion asked for later begins the form's teardown (platform/ui/Teardown.h) before
    // its destructors run.
    bool event(QEvent* event) override;

private:
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool rescaled_ = false;
    bool scaled_ = true;
    bool rescaleRun_ = false;
};

// The base of dialogs (the entry windows): the dialog window type, and what Escape does there.
class TfdForm : public TfmForm {
    Q_OBJECT
public:
    explicit TfdForm(QWidget* parent = nullptr);
    ~TfdForm() override;

    // Escape, wherever in the window it is typed (in a cell's editor too, which would revert the
    // cell by itself): the window closes as its close button does, its close rule saving, asking
    // or refusing; but with typed work (holdsTypedWork) escapeAgreed asks first, and not agreed
    // nothing is saved or dropped, the cell or field typed in keeping its text.
    void escape();
    // A cell or field of the window typed in and not written yet, or the window's own work not
    // stored (typedWork).
    bool holdsTypedWork() const;

protected:
    // What was entered in the window and not stored yet (an order entered), beside the typing.
    virtual bool typedWork() const { return false; }
    // Escape over typed work, asked before the close: true to close. By default the close drops
    // the work (a dialog's reject): the operator of the kit form that opened the window is asked
    // so (FormKit MSG_EscapeDrops) and, agreed, the typing is dropped; with no operator to ask,
    // the window stays. A window whose close asks about its work itself answers true; one whose
    // close saves asks that.
    virtual bool escapeAgreed();
};

} // namespace tarn
