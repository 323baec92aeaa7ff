// The command line of the application server and the choice between window and headless.
#pragma once
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {

struct TAppServerOptions {
    bool headless = false;
    QString database;              // --db: SQLite file or postgresql:// URL, replaces the configured one
    std::optional<quint16> port;   // --port: else the configured port (211)
    QString configDir;             // --config-dir: folder of the INI file and the settings store
    QHostAddress listen = QHostAddress::Any; // --listen
    QString logFile;               // --log: the log file, else the setting Log/File
    // The limits, else the settings of group Limits (0 is no limit).
    std::optional<int> maxConnections;  // --max-connections
    std::optional<int> loginTimeoutS;   // --login-timeout <seconds>
    std::optional<int> idleTimeoutS;    // --idle-timeout <seconds>
    std::optional<int> requestMemoryMb; // --request-memory <MiB>
    std::optional<int> workers;         // --workers
    bool help = false;             // --help: the options, one line each
    bool version = false;          // --version
    QString error;                 // a bad command line, for the usage message
};

namespace rpc { struct ServerLimits; }
// The limits given on the command line, over those of `limits`.
void ApplyLimitOptions(const TAppServerOptions& options, rpc::ServerLimits& limits);

// A time limit given in seconds, or a memory limit in megabytes, as the server keeps it:
// capped at the largest value it holds rather than overflowing.
int LimitMilliseconds(qint64 seconds);
qint64 LimitBytes(qint64 megabytes);

// Reads the program's arguments (the first one is the program).
TAppServerOptions ParseAppServerOptions(const QStringList& args);
// The whole help (--help): every option with one line each.
QString AppServerHelp();
// Its first lines, for a bad command line.
QString AppServerUsage();

// True when no desktop can show the window: the offscreen or minimal platform was asked
// for, or neither an X11 nor a Wayland display is set.
bool NoDisplay();
// --headless among the raw arguments, or no display. Decided before the application object
// exists, since a widget application needs a display.
bool HeadlessRequested(int argc, char** argv);

} // namespace tarn
