// The message section of the main window's own messages (sys_Message.ini).
#pragma once
#include <QString>

namespace tarn {

inline QString FrmMain() { return QStringLiteral("frmMain"); }

} // namespace tarn
