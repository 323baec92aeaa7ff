// The client update check after a login over the local network: when the application
// server publishes another client version than this one (Tarnsys_state row 9901), the
// client starts its update receiver (Quellan) and asks the server to push the package
// "Brisken.rar" to it. The receiver takes a package only from that server and installs it
// only when its SHA-256 is the one the server published with the version.
#pragma once
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarn {

class TdmUpdata;
class TClientIni;

class TClientUpdate {
public:
    static constexpr auto PackageName = "Brisken.rar";
    // How long the receiver waits for the package.
    static constexpr int ReceiverTimeoutSeconds = 120;

    // What the check needs from outside: the receiver program started without waiting, the
    // two ends of the connection to the server, and the server's DownLoadFile.
    struct Env {
        std::function<bool(const QString& program, const QStringList& args)> startProgram;
        std::function<bool(QHostAddress& local, QHostAddress& server)> endpoints;
        std::function<std::optional<int>(const QString& ip, int port, const QString& file)> downLoadFile;
    };

    struct Published {
        QString version; // trimmed; empty when the row is missing
        QString sha256;  // of the package, hex
    };

    TClientUpdate(TdmUpdata& dm, TClientIni& ini, Env env);

    // The client version the server publishes.
    Published ReadPublished();
    // The receiver program: "quellan" in the program folder, next to this program, in the
    // build tree beside it, else on the search path; empty when there is none.
    static QString FindReceiver(const QString& programDir);

    // The check. True when the client must end (the update was pushed and the new
    // version recorded in the INI file); false when the login goes on.
    bool CheckClientUpdate(const QString& clientVersion);

private:
    void ShowNotUpdated();
    TdmUpdata& dm_;
    TClientIni& ini_;
    Env env_;
};

} // namespace tarn
