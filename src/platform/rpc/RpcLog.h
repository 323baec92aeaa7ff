// The log category of the server interface transport.
#pragma once
#include <QLoggingCategory>

namespace tarn::rpc {
Q_DECLARE_LOGGING_CATEGORY(lcRpc)
}
