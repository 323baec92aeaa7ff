/*
 * Shows a small keypad calculator and decides whether it or a desktop calculator is opened. Button
 * clicks and typed keys both end in engine_, which holds the calculation; the dialog keeps no
 * numbers of its own and copies the engine's texts to its two lines through Refresh().
 * OpenCalculator() tries an installed desktop program first and falls back to this dialog.
 */
#include "platform/ui/Calculator.h"
#include "platform/ui/UiLog.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace tarn::ui {

CalculatorDialog::CalculatorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalculatorDialog"));
    setWindowTitle(QStringLiteral("计算器"));
    auto* grid = new QGridLayout(this);
    lblPending = new QLabel(this);
    lblPending->setObjectName(QStringLiteral("lblPending"));
    lblPending->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(lblPending, 0, 0, 1, 4);
    edtDisplay = new QLineEdit(this);
    edtDisplay->setObjectName(QStringLiteral("edtDisplay"));
    edtDisplay->setReadOnly(true);
    // The display is output only; without focus it cannot take the keys that keyPressEvent()
    // handles.
    edtDisplay->setFocusPolicy(Qt::NoFocus);
    edtDisplay->setAlignment(Qt::AlignRight);
    QFont displayFont = edtDisplay->font();
    displayFont.setPointSize(displayFont.pointSize() + 6);
    edtDisplay->setFont(displayFont);
    grid->addWidget(edtDisplay, 1, 0, 1, 4);

    // One entry per button: caption, object name, the key sent to the engine and the grid cell.
    // "=" spans rows 5 and 6 and "0" spans columns 0 and 1, so "." sits in column 2.
    struct Button {
        const char* caption;
        const char* name;
        QChar key; // null: backspace
        int row, column, rowSpan, columnSpan;
    };
    const Button buttons[] = {
        {"C", "btnClear", u'C', 2, 0, 1, 1},    {"←", "btnBack", QChar(), 2, 1, 1, 1},
        {"÷", "btnDivide", QChar(0x00F7), 2, 2, 1, 1}, {"×", "btnTimes", QChar(0x00D7), 2, 3, 1, 1},
        {"7", "btn7", u'7', 3, 0, 1, 1},        {"8", "btn8", u'8', 3, 1, 1, 1},
        {"9", "btn9", u'9', 3, 2, 1, 1},        {"-", "btnMinus", u'-', 3, 3, 1, 1},
        {"4", "btn4", u'4', 4, 0, 1, 1},        {"5", "btn5", u'5', 4, 1, 1, 1},
        {"6", "btn6", u'6', 4, 2, 1, 1},        {"+", "btnPlus", u'+', 4, 3, 1, 1},
        {"1", "btn1", u'1', 5, 0, 1, 1},        {"2", "btn2", u'2', 5, 1, 1, 1},
        {"3", "btn3", u'3', 5, 2, 1, 1},        {"=", "btnEquals", u'=', 5, 3, 2, 1},
        {"0", "btn0", u'0', 6, 0, 1, 2},        {".", "btnPoint", u'.', 6, 2, 1, 1},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        // The keys go to the window, never to a button that holds the focus.
        button->setFocusPolicy(Qt::NoFocus);
        // Push buttons in a QDialog are auto-default unless this is turned off, and Enter has to
        // mean "=" here.
        button->setAutoDefault(false);
        button->setMinimumSize(48, 36);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        // Copied because the lambda runs long after the table, a local of this constructor, is
        // gone.
        const QChar key = b.key;
        if (key.isNull())
            connect(button, &QPushButton::clicked, this, &CalculatorDialog::BackspaceClick);
        else
            connect(button, &QPushButton::clicked, this, [this, key] { Key(key); });
        grid->addWidget(button, b.row, b.column, b.rowSpan, b.columnSpan);
    }
    Refresh();
}

void CalculatorDialog::Key(QChar key)
{
    engine_.Press(key);
    Refresh();
}

void CalculatorDialog::BackspaceClick()
{
    engine_.Backspace();
    Refresh();
}

// Has to follow a change to engine_, since nothing else updates the two lines.
void CalculatorDialog::Refresh()
{
    edtDisplay->setText(engine_.Display());
    lblPending->setText(engine_.PendingText());
}

// Keys with a fixed meaning come first, then single characters are offered to the engine, and what
// it does not take goes to QDialog. Escape returns early, so it clears the calculation and does
// not close the dialog as QDialog would.
void CalculatorDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Key(u'=');
        return;
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        Key(u'C');
        return;
    case Qt::Key_Backspace:
        BackspaceClick();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        // A typed "3,5" therefore reaches the engine as 3, point, 5.
        const QChar key = text.at(0) == u',' ? QChar(u'.') : text.at(0); // the keypad's comma
        if (engine_.Press(key)) {
            Refresh();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// The order is the preference: FindDesktopCalculator() returns the first one it finds.
QStringList DesktopCalculators()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
}

QString FindDesktopCalculator()
{
    for (const QString& name : DesktopCalculators()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

CalculatorOpened OpenCalculator(QWidget* parent)
{
    const QString desktop = FindDesktopCalculator();
    if (!desktop.isEmpty()) {
        // Started detached, so the calculator runs on after this program ends. A failed start
        // falls through to the built-in dialog.
        if (QProcess::startDetached(desktop, {}))
            return CalculatorOpened::Desktop;
        qCWarning(lcUi).noquote() << "cannot start" << desktop << "- the program's own calculator opens";
    }
    // WA_DeleteOnClose destroys the dialog once it is closed and the QPointer then turns null, so
    // a later call builds a new one with an empty engine. While the dialog exists it is reused,
    // and the parent passed in is ignored.
    static QPointer<CalculatorDialog> own;
    if (!own) {
        own = new CalculatorDialog(parent);
        own->setAttribute(Qt::WA_DeleteOnClose);
    }
    own->show();
    // Needed for a dialog that is already open, perhaps behind other windows, where show() changes
    // nothing.
    own->raise();
    own->activateWindow();
    return CalculatorOpened::Own;
}

} // namespace tarn::ui
