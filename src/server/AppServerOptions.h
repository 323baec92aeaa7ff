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
    QString error;                 // a bad command line, for the usage message
};

// Reads the program's arguments (the first one is the program).
TAppServerOptions ParseAppServerOptions(const QStringList& args);
QString AppServerUsage();

// True when no desktop can show the window: the offscreen or minimal platform was asked
// for, or neither an X11 nor a Wayland display is set.
bool NoDisplay();
// --headless among the raw arguments, or no display. Decided before the application object
// exists, since a widget application needs a display.
bool HeadlessRequested(int argc, char** argv);

} // namespace tarn
