// The logic of the program's own calculator, apart from its window: a desk calculator that
// works each operation out as the next one is keyed (2 + 3 × 4 = 20), with digits, the
// decimal point, + - × ÷, = and C.
#pragma once
#include <QChar>
#include <QString>

namespace tarn::ui {

class CalculatorEngine {
public:
    // One key: '0' to '9', '.', '+', '-', '*' or '×', '/' or '÷', '=', 'C'. False for any
    // other key, which changes nothing.
    bool Press(QChar key);
    // Each key of the text in turn.
    void PressAll(const QString& keys);
    // Takes back the last digit or point of the number being keyed.
    void Backspace();
    void Clear();

    // What the display shows: the number being keyed, the last result or the error text.
    const QString& Display() const { return display_; }
    bool HasError() const { return error_; }
    // The operation waiting for its second number ('+', '-', '×', '÷'), or a null QChar.
    QChar Pending() const { return pending_; }
    // The first number and the waiting operation ("12 +"); empty when none waits.
    QString PendingText() const;

    // Longest number that can be keyed, in digits.
    static constexpr int MaxDigits = 15;

private:
    void Digit(QChar digit);
    void Point();
    void Operation(QChar operation);
    void Equals();
    // Applies the pending operation to the accumulator and the display's number.
    bool Apply();
    // Shows the error text until C or a new number; always false.
    bool Fail(const QString& text);
    void ShowResult(double value);
    static QString Format(double value);

    QString display_ = QStringLiteral("0");
    double accumulator_ = 0;
    QChar pending_;
    bool fresh_ = true; // the next digit starts a new number
    bool error_ = false;
};

} // namespace tarn::ui
