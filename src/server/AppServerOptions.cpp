/*
 * Turns the server's command line into a TAppServerOptions and lays the given limits over the
 * configured ones. One option table feeds both the parser and the help text, so the two cannot
 * drift apart. Parsing reports the first problem in the error field and neither prints nor exits;
 * the caller decides what to do with it. The choice of running without a window works on the raw
 * arguments and the environment, apart from the parser, because it is needed before an application
 * object exists.
 */
#include "server/AppServerOptions.h"
#include "platform/os/CommandLine.h"
#include "platform/rpc/Server.h"
#include <QCommandLineParser>
#include <limits>
#include <cstring>

namespace tarn {

namespace {

using LimitMember = std::optional<int> TAppServerOptions::*;

// A null value marks a switch without an argument, such as headless; otherwise value is the
// placeholder shown in the help.
struct OptionText { const char* name; const char* value; const char* about; };
// The options in the order of the help.
const OptionText Options[] = {
    {"headless", nullptr, "No window; the on-line list goes to the log."},
    {"db", "file or url", "Company database: SQLite file or postgresql:// URL."},
    {"port", "n", "Listening port (setting TarnAPP/Port, else 211)."},
    {"listen", "address", "Address to listen on (default: all)."},
    {"config-dir", "dir", "Folder of Tarn_AppServer.INI and the settings."},
    {"log", "file", "Log file (default: tarn_appserver.log)."},
    {"max-connections", "n", "Open connections at most (default 1000)."},
    {"login-timeout", "s", "Seconds a connection has to log in (60)."},
    {"idle-timeout", "s", "Seconds without a call before closing (1800)."},
    {"request-memory", "MiB", "Memory for requests being read (64)."},
    {"workers", "n", "Threads that run the calls (processor cores)."},
};

// Pairs an option's name with the member it fills, so that one loop can check and store these
// integers. A new limit needs an entry here, one in Options under the same name, and a line in
// ApplyLimitOptions.
const std::pair<const char*, LimitMember> LimitOptions[] = {
    {"max-connections", &TAppServerOptions::maxConnections},
    {"login-timeout", &TAppServerOptions::loginTimeoutS},
    {"idle-timeout", &TAppServerOptions::idleTimeoutS},
    {"request-memory", &TAppServerOptions::requestMemoryMb},
    {"workers", &TAppServerOptions::workers},
};

void Describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Tarn_AppServer, the application server of Tarn ERP: checks logins, "
                                                    "hands out keys and client updates."));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const OptionText& o : Options) {
        QCommandLineOption option(QString::fromLatin1(o.name), QString::fromLatin1(o.about));
        if (o.value)
            option.setValueName(QString::fromLatin1(o.value));
        parser.addOption(option);
    }
}

} // namespace

TAppServerOptions ParseAppServerOptions(const QStringList& args)
{
    TAppServerOptions o;
    QCommandLineParser parser;
    Describe(parser);
    // parse, unlike QCommandLineParser::process, returns on a bad argument instead of ending the
    // program. On this early return the fields keep their defaults and just error is set.
    if (!parser.parse(args)) {
        o.error = parser.errorText();
        return o;
    }
    if (!parser.positionalArguments().isEmpty()) {
        o.error = QStringLiteral("unknown argument: ") + parser.positionalArguments().constFirst();
        return o;
    }
    o.help = parser.isSet(QStringLiteral("help"));
    o.version = parser.isSet(QStringLiteral("version"));
    o.headless = parser.isSet(QStringLiteral("headless"));
    o.database = parser.value(QStringLiteral("db"));
    o.configDir = parser.value(QStringLiteral("config-dir"));
    o.logFile = parser.value(QStringLiteral("log"));
    if (parser.isSet(QStringLiteral("port"))) {
        const QString text = parser.value(QStringLiteral("port"));
        bool ok = false;
        const int port = text.toInt(&ok);
        // Port 0 is accepted. The range is checked on the int, before the cast to quint16, which
        // would turn 65537 into 1.
        if (!ok || port < 0 || port > 65535)
            o.error = QStringLiteral("not a port: ") + text;
        else
            o.port = quint16(port);
    }
    // Once an error is recorded the remaining limits are skipped, so the message names the first
    // bad value. An option that was not given leaves its member empty, which keeps the configured
    // value in force.
    for (const auto& [name, member] : LimitOptions) {
        const QString option = QString::fromLatin1(name);
        if (!o.error.isEmpty() || !parser.isSet(option))
            continue;
        const QString text = parser.value(option);
        bool ok = false;
        const int n = text.toInt(&ok);
        // Zero passes, as it stands for no limit; negative numbers and text that is no int do not.
        // The number of workers alone has an upper bound, 256.
        if (!ok || n < 0 || (member == &TAppServerOptions::workers && n > 256))
            o.error = QStringLiteral("not a limit for --%1: %2").arg(option, text);
        else
            o.*member = n;
    }
    if (o.error.isEmpty() && parser.isSet(QStringLiteral("listen"))) {
        const QString text = parser.value(QStringLiteral("listen"));
        if (!o.listen.setAddress(text))
            o.error = QStringLiteral("not an address: ") + text;
    }
    return o;
}

int LimitMilliseconds(qint64 seconds)
{
    // The cap is applied before multiplying. The largest int is 2147483647, so at most 2147483
    // seconds count: 60 gives 60000, while 3000000 gives 2147483000.
    return int(qMin<qint64>(seconds, std::numeric_limits<int>::max() / 1000) * 1000);
}

qint64 LimitBytes(qint64 megabytes)
{
    // Shifting left by 20 multiplies by 1048576, so 64 becomes 67108864. Capping at the maximum
    // shifted right by 20 first keeps the result within qint64.
    return qMin<qint64>(megabytes, std::numeric_limits<qint64>::max() >> 20) << 20;
}

void ApplyLimitOptions(const TAppServerOptions& options, rpc::ServerLimits& limits)
{
    // These tests ask whether a value was given, not whether it is nonzero: an explicit 0 replaces
    // the configured limit.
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

QString AppServerHelp()
{
    QCommandLineParser parser;
    Describe(parser);
    return parser.helpText();
}

QString AppServerUsage()
{
    return os::UsageOfHelp(AppServerHelp(), QStringLiteral("tarn_appserver"), QStringLiteral("every option"));
}

bool NoDisplay()
{
    // The prefix is compared because Qt allows parameters after the platform name, as in
    // "offscreen:name=value".
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return true;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool HeadlessRequested(int argc, char** argv)
{
    // Starts at 1 to pass over the program name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0)
            return true;
    return NoDisplay();
}

} // namespace tarn
