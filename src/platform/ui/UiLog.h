// The log category of the widget kit.
#pragma once
#include <QLoggingCategory>

namespace tarn::ui {
Q_DECLARE_LOGGING_CATEGORY(lcUi)
}
