// The log category of the application server.
#pragma once
#include <QLoggingCategory>

namespace tarn {
Q_DECLARE_LOGGING_CATEGORY(lcServer)
}
