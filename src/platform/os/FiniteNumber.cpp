#include "platform/os/FiniteNumber.h"
#include <QLocale>
#include <cmath>

namespace tarn::os {

double ReadFiniteNumber(const QVariant& typed, bool* ok)
{
    bool read = false;
    double number = 0;
    if (typed.typeId() == QMetaType::QString) {
        const QString text = typed.toString().trimmed();
        number = QLocale::c().toDouble(text, &read);
        if (!read)
            number = QLocale::system().toDouble(text, &read);
    } else if (!typed.isNull()) {
        number = typed.toDouble(&read);
    }
    // QString::toDouble and QLocale take "nan" and "inf" as numbers and give infinity for 1e999.
    read = read && std::isfinite(number);
    if (ok)
        *ok = read;
    return read ? number : 0.0;
}

} // namespace tarn::os
