#include "server/AppServerOptions.h"
#include "platform/rpc/Server.h"
#include <limits>
#include <cstring>

namespace tarn {

namespace {

using LimitMember = std::optional<int> TAppServerOptions::*;

LimitMember LimitOption(const QString& arg)
{
    static const std::pair<const char*, LimitMember> options[] = {
        {"--max-connections", &TAppServerOptions::maxConnections},
        {"--login-timeout", &TAppServerOptions::loginTimeoutS},
        {"--idle-timeout", &TAppServerOptions::idleTimeoutS},
        {"--request-memory", &TAppServerOptions::requestMemoryMb},
        {"--workers", &TAppServerOptions::workers},
    };
    for (const auto& [name, member] : options)
        if (arg == QLatin1String(name))
            return member;
    return nullptr;
}

} // namespace

TAppServerOptions ParseAppServerOptions(const QStringList& args)
{
    TAppServerOptions o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                o.error = a + QStringLiteral(" needs a value");
                return {};
            }
            return args[++i];
        };
        if (a == QLatin1String("--headless")) {
            o.headless = true;
        } else if (a == QLatin1String("--db")) {
            o.database = value();
        } else if (a == QLatin1String("--port")) {
            const QString text = value();
            bool ok = false;
            const int port = text.toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                o.error = QStringLiteral("not a port: ") + text;
            else
                o.port = quint16(port);
        } else if (a == QLatin1String("--config-dir")) {
            o.configDir = value();
        } else if (a == QLatin1String("--log")) {
            o.logFile = value();
        } else if (const auto limit = LimitOption(a)) {
            const QString text = value();
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok || n < 0 || (limit == &TAppServerOptions::workers && n > 256))
                o.error = QStringLiteral("not a limit for %1: %2").arg(a, text);
            else
                o.*limit = n;
        } else if (a == QLatin1String("--listen")) {
            const QString text = value();
            if (!o.listen.setAddress(text))
                o.error = QStringLiteral("not an address: ") + text;
        } else {
            o.error = QStringLiteral("unknown argument: ") + a;
        }
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

int LimitMilliseconds(qint64 seconds)
{
    return int(qMin<qint64>(seconds, std::numeric_limits<int>::max() / 1000) * 1000);
}

qint64 LimitBytes(qint64 megabytes)
{
    return qMin<qint64>(megabytes, std::numeric_limits<qint64>::max() >> 20) << 20;
}

void ApplyLimitOptions(const TAppServerOptions& options, rpc::ServerLimits& limits)
{
    if (options.maxConnections)
        limits.maxConnections = *options.maxConnections;
    if (options.loginTimeoutS)
        limits.loginTimeoutMs = LimitMilliseconds(*options.loginTimeoutS);
    if (options.idleTimeoutS)
        limits.idleTimeoutMs = LimitMilliseconds(*options.idleTimeoutS);
    if (options.requestMemoryMb)
        limits.maxRequestBytes = LimitBytes(*options.requestMemoryMb);
    if (options.workers)
        limits.workers = *options.workers;
}

QString AppServerUsage()
{
    return QStringLiteral(
        "usage: tarn_appserver [--headless] [--db <sqlite file | postgresql://user[:password]@host:port/db>]\n"
        "                      [--port <n>] [--listen <address>] [--config-dir <dir>] [--log <file>]\n"
        "                      [--max-connections <n>] [--login-timeout <s>] [--idle-timeout <s>]\n"
        "                      [--request-memory <MiB>] [--workers <n>]\n");
}

bool NoDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return true;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool HeadlessRequested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0)
            return true;
    return NoDisplay();
}

} // namespace tarn
