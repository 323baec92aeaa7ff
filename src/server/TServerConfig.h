// The application server's configuration: the company database every login hands out,
// kept in the settings store that takes the place of the server's registry key, imported
// from the INI file section DBServer when the store has none.
#pragma once
#include "platform/db/Connection.h"
#include "server/ServerLog.h"
#include "shared/DbParams.h"
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace tarn {

namespace rpc { struct ServerLimits; }

// The configuration record. Field comments name the stored value (settings and INI).
struct TServerConfig {
    QString serverName;   // ServerNAME: database host, or "sqlite"
    QString instance;     // TarnSQLSERVER: PostgreSQL port, may be blank
    QString database;     // database01: database name, or the SQLite file
    QString user;         // USERNAME
    QString password;     // password
    QString aliasName;    // AliaseName: base name of the client's database alias
    QString ufcid;        // UFCID: kept, not used
    QString reconfigured; // "Y" once the configure button stored a new configuration

    DbServerFields fields() const;
    db::ConnectionParams params() const;
    // A configuration describing `params`, with the alias of a new installation.
    static TServerConfig FromParams(const db::ConnectionParams& params);
    // A relative SQLite file is taken from `baseDir`, so that every client on this
    // computer is handed a path it can open.
    void resolveSqlitePath(const QString& baseDir);
};

// What the configuration load puts into the update tab.
struct TUpdateSettings {
    bool autoUp = false;       // AutoUp = "Y"
    bool useModelAll = false;  // UseModelAll = "Y": "使用全部功能"
    QDateTime lastUpdate;      // DLASTTIME, or ten days before now
};

// The connection tab's server and instance.
struct TConfigTabValues {
    QString serverName;
    QString instance;
};

// The settings store ("Tarn_AppServer", path TarnAPP) and the INI file. Every call opens
// the store anew, so the object may be used from any thread.
class TServerSettings {
public:
    static constexpr auto Program = "Tarn_AppServer";
    static constexpr auto KeyPath = "TarnAPP";
    static constexpr auto IniSection = "DBServer";

    explicit TServerSettings(QString iniPath);
    const QString& iniPath() const { return iniPath_; }

    // The stored configuration when database01 is not blank; `update` (optional) gets the
    // update-tab values whatever the result.
    std::optional<TServerConfig> LoadServerConfig(TUpdateSettings* update, const QDateTime& now) const;
    // Copies the INI section into the store; false when the INI names no server.
    bool ImportIniConfig();
    // The configure button: false (nothing stored) when the server name is blank.
    bool SaveServerConfig(const QString& serverName, const QString& instance, const QString& saPassword,
                          bool autoUp, bool useModelAll);
    // INI ServerNAME (default "SERVER") and TarnSQLSERVER; both from the store when the INI
    // names no server.
    TConfigTabValues FillConfigTab() const;

    void WriteRegString(const QString& name, const QString& value);
    void WriteRegDateTime(const QString& name, const QDateTime& value);
    QString ReadRegString(const QString& name) const;

    // The credential key (settings "Cipher/StartKey", default 73914).
    quint16 ScramblingKey() const;
    // The listening port (settings "TarnAPP/Port", default 211).
    quint16 Port() const;
    // Base address of the update site (settings "Update/SiteUrl"); empty when none is set.
    QUrl UpdateSite() const;
    // The server's limits (settings group "Limits": MaxConnections, LoginTimeout and
    // IdleTimeout in seconds, RequestMemoryMB, Workers, StopGrace in seconds; 0 is no limit,
    // and for Workers the number of processor cores). A missing or unreadable value leaves `limits` as it is.
    void ReadLimits(rpc::ServerLimits& limits) const;
    // The log (settings group "Log": File, MaxSizeKB, Keep); File defaults to `defaultFile`.
    TLogSettings LogSettings(const QString& defaultFile) const;
    // INI values the login methods read at each call.
    QString IniString(const QString& section, const QString& key, const QString& def) const;

private:
    QString iniPath_;
};

} // namespace tarn
