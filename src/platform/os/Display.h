// Whether the desktop a program would open its windows on is there. Qt's X11 platform ends
// the program with an abort when DISPLAY names a server that does not answer (a stale
// DISPLAY left by an ended desktop or ssh session), so a program with windows checks first
// and says what to do.
#pragma once
#include <QString>

namespace tarn::os {

// Empty when the program can open its windows: another platform is chosen (QT_QPA_PLATFORM
// offscreen, wayland ...), a Wayland desktop is there, or the X server named by DISPLAY
// accepts a connection. Else what is wrong, naming DISPLAY, and what to do.
QString DisplayProblem();

} // namespace tarn::os
