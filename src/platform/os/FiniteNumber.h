// The one reading of a number that an operator typed or a file brought in.
#pragma once
#include <QVariant>

namespace tarn::os {

// Text is read trimmed, in the C locale and else in the system's (so "1,5" where the comma
// is the decimal point); a value that already is a number is taken as it is. What is not a
// finite number ("nan", "inf", "1e999", blank, words) is refused: *ok false and 0 returned,
// so that neither NaN nor infinity can reach a stored value. A drop-in for toDouble(&ok).
double ReadFiniteNumber(const QVariant& typed, bool* ok = nullptr);

} // namespace tarn::os
