// The calculator of the toolbar: the desktop's own calculator when one is installed,
// otherwise a small one of the program's (CalculatorEngine in a window), keyed with the
// mouse or the keyboard.
#pragma once
#include "platform/ui/CalculatorEngine.h"
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QLabel;

namespace tarn::ui {

class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorDialog(QWidget* parent = nullptr);

    const CalculatorEngine& Engine() const { return engine_; }
    QLineEdit* edtDisplay = nullptr;
    QLabel* lblPending = nullptr; // the first number and the operation waiting for the second

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Key(QChar key);
    void BackspaceClick();
    void Refresh();

    CalculatorEngine engine_;
};

// Desktop calculators looked for on the search path, in this order.
QStringList DesktopCalculators();
// The first desktop calculator on the search path; empty when there is none.
QString FindDesktopCalculator();

enum class CalculatorOpened { Desktop, Own };
// Starts the desktop's calculator, else shows the program's own (one window, raised when
// it is open already).
CalculatorOpened OpenCalculator(QWidget* parent);

} // namespace tarn::ui
