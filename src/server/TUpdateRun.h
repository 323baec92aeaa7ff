// One run of the update download: the update information from the update site, then the
// client, tools or server package whose published version differs from the one recorded
// in Tarnsys_state. Plain HTTP GETs of files under /UpFiles/testupdt/ of the site; a
// package is kept only when its SHA-256 equals the one the information file publishes.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tarn {

namespace db { class Connection; }

// The update site. Get throws std::runtime_error when the file cannot be fetched.
class TUpdateSite {
public:
    explicit TUpdateSite(QUrl base, int timeoutMs = 120000);
    QUrl urlOf(const QString& name) const;
    // Downloads the site's file `name` into `localPath`, written whole or not at all.
    void Get(const QString& name, const QString& localPath) const;
private:
    QUrl base_;
    int timeoutMs_;
};

// The published information (TarnUpInfo.ini, section APPINFO).
struct TUpdateInfo {
    QString canUpdate;     // CanUpdate
    QString client;        // CLIENT
    QString server;        // SERVER
    QString tools;         // TarnTOOLS
    QString clientSha256;  // CLIENT_SHA256
    QString serverSha256;  // SERVER_SHA256
    QString toolsSha256;   // TarnTOOLS_SHA256
    static TUpdateInfo Read(const QString& iniPath);
};

struct TUpdateOutcome {
    bool infoFetched = false;
    bool canUpdate = false;
    QStringList installed; // local names of the packages kept
    QStringList refused;   // site names of packages whose SHA-256 did not match
    bool serverChanged = false; // a new server program waits as Tarn_AppServer.new
    bool replacerStarted = false; // Morlenk runs to put it in place: the server must end
};

class TUpdateRun {
public:
    TUpdateRun(db::Connection& conn, const TUpdateSite& site, QString folder, QDateTime now);

    // Called once the information file is there (the run records its date then).
    std::function<void()> onInfoFetched;
    // Starts a program of the folder (the tools, the server replacer); false when it
    // could not be started.
    std::function<bool(const QString& program)> startProgram;

    // Throws on a failed download or database write; what was installed before stays.
    TUpdateOutcome Run();

    static QString Sha256OfFile(const QString& path);

private:
    bool FetchPackage(const QString& remoteName, const QString& localName, const QString& sha256,
                      TUpdateOutcome& outcome);
    QString FindProgram(const QString& baseName) const;

    db::Connection& conn_;
    const TUpdateSite& site_;
    QString folder_;
    QDateTime now_;
};

} // namespace tarn
