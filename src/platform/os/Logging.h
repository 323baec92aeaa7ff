// Which diagnostics a program writes. A tool (tarn_admin, the client, the screenshot programs)
// shows warnings and errors only; the server also its info lines (logins, logouts). The
// environment variable TARN_LOG widens it: TARN_LOG=info adds the info lines, TARN_LOG=debug
// shows everything of the system's own categories. QT_LOGGING_RULES still goes over both.
#pragma once

namespace tarn::os {

// Warnings with content only; empty messages are dropped.
void InstallToolLogging();
// Info lines as well (the server's log).
void InstallServerLogging();

} // namespace tarn::os
