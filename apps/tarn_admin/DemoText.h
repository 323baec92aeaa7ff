// Texts of the demo company's steps are written in the sources as UTF-8.
#pragma once
#include <QString>

namespace tarn {

inline QString U(const char* text) { return QString::fromUtf8(text); }

} // namespace tarn
