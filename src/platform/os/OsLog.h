// The log category of the operating-system layer.
#pragma once
#include <QLoggingCategory>

namespace tarn::os {
Q_DECLARE_LOGGING_CATEGORY(lcOs)
}
