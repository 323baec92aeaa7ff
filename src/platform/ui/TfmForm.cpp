#include "platform/ui/TfmForm.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/Teardown.h"
#include "platform/ui/TypingKept.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/ValueKinds.h"
#include "platform/os/Operator.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarn::ui {
Q_LOGGING_CATEGORY(lcUi, "tarn.ui")
}

namespace tarn {
using ui::lcUi;

namespace {

std::optional<QSize>& ScreenOverride()
{
    static std::optional<QSize> size;
    return size;
}

// Nearest integer, exact halves to the even neighbour, whatever the floating-point
// rounding mode happens to be.
int RoundHalfEven(double v)
{
    const double lower = std::floor(v);
    const double diff = v - lower;
    double result = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return static_cast<int>(result);
}

// What is recorded of one widget before anything moves.
struct Entry {
    QPointer<QWidget> widget; // null once the control is gone
    int left = 0, top = 0, right = 0, bottom = 0;
    bool hasFont = false;
    bool pixelFont = false;
    double fontSize = 0.0;
};

struct Factors {
    double x = 1.0, y = 1.0, font = 1.0;
};

// The widgets a form designer would call the controls of w: child widgets in creation
// order, without child windows (dialogs, popups), which are forms of their own.
QList<QWidget*> ChildControls(const QWidget* w)
{
    QList<QWidget*> controls;
    for (QObject* child : w->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            controls.append(widget);
    }
    return controls;
}

bool LayoutContains(const QLayout* layout, const QWidget* w)
{
    if (layout->indexOf(const_cast<QWidget*>(w)) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i) {
        if (const QLayout* sub = layout->itemAt(i)->layout(); sub && LayoutContains(sub, w))
            return true;
    }
    return false;
}

// A widget whose geometry is someone else's business: its parent's layout, its marking as
// filling the parent, or Qt's own inner parts of a composite widget (named "qt_...").
bool KeepsBounds(const QWidget* w)
{
    if (w->property("tarnAlignClient").toBool())
        return true;
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    const QWidget* parent = w->parentWidget();
    return parent && !w->isWindow() && parent->layout() && LayoutContains(parent->layout(), w);
}

// Lines drawn by a bare QFrame stand for the shapes and bevels that have no text.
bool HasFont(const QWidget* w)
{
    if (w->property("tarnNoFont").toBool())
        return false;
    if (w->metaObject() == &QFrame::staticMetaObject) {
        const auto shape = static_cast<const QFrame*>(w)->frameShape();
        if (shape == QFrame::HLine || shape == QFrame::VLine)
            return false;
    }
    return true;
}

void Record(QWidget* w, std::vector<Entry>& entries)
{
    Entry e;
    e.widget = w;
    e.left = w->x();
    e.top = w->y();
    e.right = w->x() + w->width();
    e.bottom = w->y() + w->height();
    if (HasFont(w)) {
        e.hasFont = true;
        const QFont font = w->font();
        e.pixelFont = font.pointSizeF() <= 0;
        e.fontSize = e.pixelFont ? font.pixelSize() : font.pointSizeF();
    }
    entries.push_back(e);
    for (QWidget* child : ChildControls(w))
        Record(child, entries);
}

// Applied over the recorded list, not by walking the tree again: resizing a control can
// reorder its children (a grid raises its scroll bars), which must not stop the rescale.
void Apply(const Entry& e, const Factors& f)
{
    QWidget* w = e.widget;
    if (!KeepsBounds(w)) {
        const int left = RoundHalfEven(e.left * f.x);
        const int top = RoundHalfEven(e.top * f.y);
        w->move(left, top);
        w->resize(RoundHalfEven(e.right * f.x) - left, RoundHalfEven(e.bottom * f.y) - top);
    }
    if (e.hasFont) {
        QFont font = w->font();
        const int size = std::max(1, RoundHalfEven(e.fontSize * f.font));
        if (e.pixelFont)
            font.setPixelSize(size);
        else
            font.setPointSize(size);
        w->setFont(font);
    }
}

} // namespace

TfmForm::TfmForm(QWidget* parent) : TfmForm(parent, Qt::Window) {}

TfmForm::TfmForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Its buttons end the typing before they act, and none is a default Enter presses unasked.
    ui::InstallButtonEndsTyping();
}

// At the latest here, before Qt hides the window and deletes its children (Teardown.h).
TfmForm::~TfmForm()
{
    ui::BeginTeardown(*this);
}

void TfmForm::SetScreenSizeOverride(const QSize& size)
{
    ScreenOverride() = size.isValid() ? std::optional<QSize>(size) : std::nullopt;
}

QRect TfmForm::ScreenRect()
{
    if (ScreenOverride())
        return QRect(QPoint(0, 0), *ScreenOverride());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void TfmForm::CenterOnScreen()
{
    QRect frame = frameGeometry();
    frame.moveCenter(ScreenRect().center());
    move(frame.topLeft());
}

void TfmForm::Rescale()
{
    if (rescaleRun_)
        return;
    rescaleRun_ = true;
    try {
        const QSize screen = ScreenRect().size();
        if (screen.isEmpty())
            throw std::runtime_error("no screen");
        if (screen != QSize(DesignWidth, DesignHeight)) {
            scaled_ = false;
            scaleY_ = double(screen.height()) / DesignHeight;
            scaleX_ = double(screen.width()) / DesignWidth;
            const Factors factors{scaleX_, scaleY_, std::min(scaleX_, scaleY_)};
            // Everything is recorded first, so that each new position derives from the
            // layout as built and not from a parent already resized.
            std::vector<Entry> entries;
            Record(this, entries);
            for (const Entry& e : entries) {
                if (!e.widget)
                    throw std::runtime_error("controls vanished while the form was rescaled");
                Apply(e, factors);
            }
        }
        rescaled_ = true;
    } catch (const std::exception& e) {
        qCWarning(lcUi) << "rescaling of" << metaObject()->className() << "stopped:" << e.what();
    } catch (...) {
        qCWarning(lcUi) << "rescaling of" << metaObject()->className() << "stopped";
    }
}

void TfmForm::keyPressEvent(QKeyEvent* event)
{
    // Escape closes a dialog, not a plain window; as its close button does, through its close
    // rule (a dialog whose close saves, asks or refuses does so), never past it, and never past
    // typed work without a question (TfdForm::escape).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (auto* dialog = qobject_cast<TfdForm*>(this); dialog && windowType() == Qt::Dialog)
            dialog->escape();
        else
            QWidget::keyPressEvent(event);
        return;
    }
    // Enter a field leaves unused presses only a default button the form chose itself, and
    // through the typing's end as a click (a refused text stops it); never one a dialog picks.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        // On another button that has the focus, Enter presses nothing: never the default
        // the operator is not on.
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        QPushButton* button = ui::DefaultButton(*this);
        if (button && (!focused || focused == button))
            ui::PressEndingTyping(button);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfmForm::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        ui::BeginTeardown(*this);
    return QDialog::event(event);
}

TfdForm::TfdForm(QWidget* parent) : TfmForm(parent, Qt::Dialog) {}

TfdForm::~TfdForm() = default;

void TfdForm::escape()
{
    const QPointer<TfdForm> alive(this);
    if (holdsTypedWork() && (!escapeAgreed() || !alive))
        return;
    close();
}

bool TfdForm::holdsTypedWork() const
{
    return ui::TypedInWindow(*this) || typedWork();
}

bool TfdForm::escapeAgreed()
{
    const ui::ValueMessenger said = ui::ValueMessenger::near(parentWidget());
    if (!said.op) {
        qCInfo(lcUi) << "Escape over typed work in" << metaObject()->className() << "with nobody to ask: the window stays";
        return false;
    }
    const QString key = QStringLiteral("MSG_EscapeDrops");
    const QString text = said.message ? said.message(QString::fromLatin1(ui::KitForm::MessageSection), key) : QString();
    const QPointer<TfdForm> alive(this);
    if (!said.op->confirm(text.isEmpty() ? QStringLiteral("窗口中输入的内容尚未保存，关闭将放弃它。放弃并关闭吗？") : text))
        return false;
    // Dropped as said, before the close: a cell's editor or a field would write itself as the
    // window hides.
    if (alive)
        ui::DropTypingIn(*this);
    return !alive.isNull();
}

} // namespace tarn
