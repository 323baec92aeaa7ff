#include "server/AppServerOptions.h"
#include <cstring>

namespace tarn {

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

QString AppServerUsage()
{
    return QStringLiteral(
        "usage: tarn_appserver [--headless] [--db <sqlite file | postgresql://user[:password]@host:port/db>]\n"
        "                      [--port <n>] [--listen <address>] [--config-dir <dir>]\n");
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
