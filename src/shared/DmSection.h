// The message section of the shared data module's own messages (sys_Message.ini).
#pragma once
#include <QString>

namespace tarn {

inline QString DmSection() { return QStringLiteral("dmUpdata"); }

} // namespace tarn
