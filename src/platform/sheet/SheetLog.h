// The log category of the workbook layer.
#pragma once
#include <QLoggingCategory>

namespace tarn::sheet {
Q_DECLARE_LOGGING_CATEGORY(lcSheet)
}
