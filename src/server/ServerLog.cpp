#include "server/ServerLog.h"

namespace tarn {
Q_LOGGING_CATEGORY(lcServer, "tarn.server", QtInfoMsg)
}
