// The log category of the client shell.
#pragma once
#include <QLoggingCategory>

namespace tarn {
Q_DECLARE_LOGGING_CATEGORY(lcShell)
}
