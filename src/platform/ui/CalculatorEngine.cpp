/*
 * Works out a chain of keyed operations one at a time, from a display text, an accumulator and one
 * pending operation. Press sorts a key to its handler: digits and the point build the display
 * text, while an operation or = first works out what was waiting, through Apply. fresh_ links
 * them, telling whether the display holds a finished number that the next digit replaces or one
 * still being keyed. 2 + 3 × 4 = passes 5 at the × and ends at 20.
 */
#include "platform/ui/CalculatorEngine.h"
#include <cmath>

namespace tarn::ui {

namespace {

const QChar Times(0x00D7);
const QChar Divide(0x00F7);

int DigitCount(const QString& number)
{
    int n = 0;
    for (const QChar c : number)
        n += c.isDigit() ? 1 : 0;
    return n;
}

} // namespace

bool CalculatorEngine::Press(QChar key)
{
    // isDigit is also true for the digits of other scripts, so the limit to ASCII keeps those out.
    if (key.isDigit() && key.unicode() < 128)
        Digit(key);
    else if (key == u'.')
        Point();
    else if (key == u'+' || key == u'-')
        Operation(key);
    else if (key == u'*' || key == Times)
        Operation(Times);
    else if (key == u'/' || key == Divide)
        Operation(Divide);
    else if (key == u'=')
        Equals();
    else if (key == u'C' || key == u'c')
        Clear();
    else
        return false;
    return true;
}

void CalculatorEngine::PressAll(const QString& keys)
{
    for (const QChar key : keys)
        Press(key);
}

void CalculatorEngine::Clear()
{
    display_ = QStringLiteral("0");
    accumulator_ = 0;
    pending_ = QChar();
    fresh_ = true;
    error_ = false;
}

void CalculatorEngine::Backspace()
{
    if (error_) {
        Clear();
        return;
    }
    // A result, or a number already taken by an operation, is not trimmed; only the number in hand
    // is.
    if (fresh_)
        return;
    display_.chop(1);
    if (display_.isEmpty() || display_ == u'-')
        display_ = QStringLiteral("0");
}

void CalculatorEngine::Digit(QChar digit)
{
    if (error_)
        Clear();
    if (fresh_) {
        display_ = QStringLiteral("0");
        fresh_ = false;
    }
    // The leading zero counts but the point does not, so "0." leaves room for fourteen decimals.
    if (DigitCount(display_) >= MaxDigits)
        return;
    if (display_ == u'0')
        display_ = digit;
    else
        display_ += digit;
}

void CalculatorEngine::Point()
{
    if (error_)
        Clear();
    if (fresh_) {
        display_ = QStringLiteral("0.");
        fresh_ = false;
    } else if (!display_.contains(u'.')) {
        display_ += u'.';
    }
}

void CalculatorEngine::Operation(QChar operation)
{
    if (error_)
        return;
    if (pending_.isNull())
        accumulator_ = display_.toDouble();
    else if (!fresh_ && !Apply()) // a second operation right after the first replaces it
        return;
    pending_ = operation;
    fresh_ = true;
}

void CalculatorEngine::Equals()
{
    if (error_)
        return;
    // Without a second number the first counts twice: 5 + = gives 10.
    if (pending_.isNull())
        ShowResult(display_.toDouble()); // "12." shows as 12
    else if (Apply())
        pending_ = QChar();
    fresh_ = true;
}

bool CalculatorEngine::Apply()
{
    const double right = display_.toDouble();
    double result = 0;
    if (pending_ == u'+') {
        result = accumulator_ + right;
    } else if (pending_ == u'-') {
        result = accumulator_ - right;
    } else if (pending_ == Times) {
        result = accumulator_ * right;
    } else {
        if (right == 0)
            return Fail(QStringLiteral("不能除以零"));
        result = accumulator_ / right;
    }
    // Keyed numbers are finite, but repeated multiplication can pass the range of a double.
    if (!std::isfinite(result))
        return Fail(QStringLiteral("溢出"));
    ShowResult(result);
    return true;
}

bool CalculatorEngine::Fail(const QString& text)
{
    error_ = true;
    display_ = text;
    // With error_ set, operations and = are ignored until a digit, the point, C or Backspace
    // clears the state.
    pending_ = QChar();
    return false;
}

QString CalculatorEngine::PendingText() const
{
    return pending_.isNull() ? QString() : Format(accumulator_) + u' ' + pending_;
}

void CalculatorEngine::ShowResult(double value)
{
    accumulator_ = value;
    display_ = Format(value);
}

QString CalculatorEngine::Format(double value)
{
    // Fifteen significant digits hide the binary noise of decimal fractions (0.1 + 0.2).
    return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', MaxDigits);
}

} // namespace tarn::ui
