/*
 * Moves the company database's configuration between the settings store, the INI file and
 * TServerConfig records. ImportIniConfig and SaveServerConfig only write; a caller runs
 * LoadServerConfig afterwards to get the new record. The password is enciphered on its way into
 * the store and deciphered on its way out with the same ScramblingKey(), so changing that key
 * alone makes a stored password unreadable. Limits and log settings change only where the store
 * holds a usable number.
 */
#include "server/TServerConfig.h"
#include "platform/os/IniFile.h"
#include "platform/os/System.h"
#include "platform/rpc/Server.h"
#include "server/AppServerOptions.h"
#include "shared/Cipher.h"
#include <QDir>
#include <QFileInfo>
#include <limits>

namespace tarn {

namespace {

const QString Path = QString::fromLatin1(TServerSettings::KeyPath);
const QString Section = QString::fromLatin1(TServerSettings::IniSection);
// Written by WriteRegDateTime and parsed by LoadServerConfig; a change here makes times already
// stored invalid, and the load then falls back to ten days ago.
constexpr auto StoredTimeFormat = "yyyy-MM-dd HH:mm:ss";

os::SettingsStore Store()
{
    return os::SettingsStore(QString::fromLatin1(TServerSettings::Program));
}

} // namespace

DbServerFields TServerConfig::fields() const
{
    return {serverName, instance, database, user, password};
}

db::ConnectionParams TServerConfig::params() const
{
    return DbParamsFromFields(fields());
}

// Leaves ufcid and reconfigured empty, since connection parameters carry neither.
TServerConfig TServerConfig::FromParams(const db::ConnectionParams& params)
{
    const DbServerFields f = DbFieldsFromParams(params);
    TServerConfig c;
    c.serverName = f.serverName;
    c.instance = f.instance;
    c.database = f.database;
    c.user = f.user;
    c.password = f.password;
    c.aliasName = QStringLiteral("Tarndb01");
    return c;
}

// With baseDir /srv/tarn, the file data/erp.db becomes /srv/tarn/data/erp.db; an absolute path
// keeps its place. A blank name is left alone, as it would otherwise turn into the folder itself.
void TServerConfig::resolveSqlitePath(const QString& baseDir)
{
    if (IsSqliteServerName(serverName) && !database.trimmed().isEmpty())
        database = QDir::cleanPath(QDir(baseDir).absoluteFilePath(database.trimmed()));
}

TServerSettings::TServerSettings(QString iniPath) : iniPath_(std::move(iniPath)) {}

std::optional<TServerConfig> TServerSettings::LoadServerConfig(TUpdateSettings* update, const QDateTime& now) const
{
    const os::SettingsStore store = Store();
    auto read = [&](const char* name) { return store.value(Path, QString::fromLatin1(name)).toString(); };
    TServerConfig c;
    c.serverName = read("ServerNAME");
    c.instance = read("TarnSQLSERVER");
    c.database = read("database01");
    c.user = read("USERNAME");
    // The store keeps the database password enciphered, never in the clear.
    c.password = DecryptPassword(read("password"), ScramblingKey());
    c.aliasName = read("AliaseName");
    c.ufcid = read("UFCID");
    if (update) {
        // Only a capital Y switches an option on; a missing, blank or other value is off.
        update->autoUp = read("AutoUp") == QLatin1String("Y");
        update->useModelAll = read("UseModelAll") == QLatin1String("Y");
        const QDateTime last = QDateTime::fromString(read("DLASTTIME"), QString::fromLatin1(StoredTimeFormat));
        // Ten days back is just the age at which TServerMain finds an update due, so a store
        // without a valid time does not hold the update back.
        update->lastUpdate = last.isValid() ? last : now.addDays(-10);
    }
    // Tested last, so that `update` is filled even when no configuration is returned.
    if (c.database.trimmed().isEmpty())
        return std::nullopt;
    return c;
}

bool TServerSettings::ImportIniConfig()
{
    const os::IniFile ini(iniPath_);
    auto get = [&](const char* key, const char* def) {
        return ini.readString(Section, QString::fromLatin1(key), QString::fromUtf8(def));
    };
    const QString serverName = get("ServerNAME", "SERVER");
    // Decided before the first write: a refused import leaves the store as it was.
    if (serverName.isEmpty())
        return false;
    WriteRegString(QStringLiteral("ServerNAME"), serverName);
    WriteRegString(QStringLiteral("TarnSQLSERVER"), get("TarnSQLSERVER", ""));
    WriteRegString(QStringLiteral("database01"), get("database01", "Tarn_Erp_01"));
    WriteRegString(QStringLiteral("USERNAME"), get("USERNAME", "sa"));
    // The INI value is taken as plain text and enciphered here; LoadServerConfig deciphers it
    // again.
    WriteRegString(QStringLiteral("password"), EncryptPassword(get("password", ""), ScramblingKey()));
    WriteRegString(QStringLiteral("AliaseName"), get("AliaseName", "Tarndb01"));
    WriteRegString(QStringLiteral("UFCID"), get("UFCID", ""));
    // Imported settings start with automatic updates off and all functions on. The old date below
    // makes the ten-day wait already over.
    WriteRegString(QStringLiteral("AutoUp"), QString());
    WriteRegString(QStringLiteral("UseModelAll"), QStringLiteral("Y"));
    WriteRegDateTime(QStringLiteral("DLASTTIME"), QDateTime(QDate(2014, 12, 20), QTime(0, 0)));
    return true;
}

bool TServerSettings::SaveServerConfig(const QString& serverName, const QString& instance,
                                       const QString& saPassword, bool autoUp, bool useModelAll)
{
    if (serverName.trimmed().isEmpty())
        return false;
    WriteRegString(QStringLiteral("ServerNAME"), serverName.trimmed());
    WriteRegString(QStringLiteral("TarnSQLSERVER"), instance.trimmed());
    // Database, user and alias are fixed values here, so saving replaces what an import may have
    // stored under these names.
    WriteRegString(QStringLiteral("database01"), QStringLiteral("Tarn_Erp_01"));
    WriteRegString(QStringLiteral("USERNAME"), QStringLiteral("sa"));
    WriteRegString(QStringLiteral("password"), EncryptPassword(saPassword.trimmed(), ScramblingKey()));
    WriteRegString(QStringLiteral("AliaseName"), QStringLiteral("Tarndb01"));
    WriteRegString(QStringLiteral("UFCID"), QString());
    WriteRegString(QStringLiteral("AutoUp"), autoUp ? QStringLiteral("Y") : QString());
    WriteRegString(QStringLiteral("UseModelAll"), useModelAll ? QStringLiteral("Y") : QString());
    os::IniFile ini(iniPath_);
    // Only server and instance go back to the INI file; the password is written to the store
    // alone.
    ini.writeString(Section, QStringLiteral("ServerNAME"), serverName.trimmed());
    ini.writeString(Section, QStringLiteral("TarnSQLSERVER"), instance.trimmed());
    // The INI file's folder may not exist yet, and it has to before save() writes there.
    QDir().mkpath(QFileInfo(iniPath_).absolutePath());
    ini.save();
    return true;
}

TConfigTabValues TServerSettings::FillConfigTab() const
{
    const os::IniFile ini(iniPath_);
    TConfigTabValues v;
    v.serverName = ini.readString(Section, QStringLiteral("ServerNAME"), QStringLiteral("SERVER"));
    v.instance = ini.readString(Section, QStringLiteral("TarnSQLSERVER"));
    if (v.serverName.trimmed().isEmpty()) {
        v.serverName = ReadRegString(QStringLiteral("ServerNAME"));
        // Both values are taken from the store together, so that an instance of the INI file is
        // never paired with a server of the store.
        v.instance = ReadRegString(QStringLiteral("TarnSQLSERVER"));
    }
    return v;
}

void TServerSettings::WriteRegString(const QString& name, const QString& value)
{
    Store().setValue(Path, name, value);
}

void TServerSettings::WriteRegDateTime(const QString& name, const QDateTime& value)
{
    Store().setValue(Path, name, value.toString(QString::fromLatin1(StoredTimeFormat)));
}

QString TServerSettings::ReadRegString(const QString& name) const
{
    return Store().value(Path, name).toString();
}

quint16 TServerSettings::ScramblingKey() const
{
    // The cast keeps the low 16 bits: a configured 65537 would act as 1.
    return static_cast<quint16>(ConfiguredScramblingKey(Store()));
}

quint16 TServerSettings::Port() const
{
    bool ok = false;
    const int port = Store().value(Path, QStringLiteral("Port"), 211).toInt(&ok);
    // Text, 0, negative numbers and anything above 65535 fall back to 211 instead of being cut to
    // 16 bits; 65747 would otherwise turn into 211 by accident and 65536 into 0.
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(211);
}

QUrl TServerSettings::UpdateSite() const
{
    const QString url = Store().value(QStringLiteral("Update"), QStringLiteral("SiteUrl")).toString().trimmed();
    return url.isEmpty() ? QUrl() : QUrl(url);
}

namespace {

// A whole number of the settings store that is at least `min`; nothing when it is missing or
// not one.
std::optional<qint64> StoredNumber(const char* group, const char* name, qint64 min)
{
    const QVariant v = Store().value(QString::fromLatin1(group), QString::fromLatin1(name));
    bool ok = false;
    // Parsed from text, so 12 and " 12 " are accepted while 12.5 and an empty value are not.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!v.isValid() || !ok || n < min)
        return std::nullopt;
    return n;
}

// Caps a value before narrowing: 3000000000 becomes 2147483647, where a bare cast would give a
// negative number. There is no lower bound, as the callers have already refused values below 0.
int Clamped(qint64 n)
{
    return int(qMin<qint64>(n, std::numeric_limits<int>::max()));
}

} // namespace

// Each number is applied by itself, so one bad entry does not stop the others. Zero passes the
// minimum and reaches `limits`.
void TServerSettings::ReadLimits(rpc::ServerLimits& limits) const
{
    if (const auto n = StoredNumber("Limits", "MaxConnections", 0))
        limits.maxConnections = Clamped(*n);
    if (const auto n = StoredNumber("Limits", "LoginTimeout", 0))
        limits.loginTimeoutMs = LimitMilliseconds(*n);
    if (const auto n = StoredNumber("Limits", "IdleTimeout", 0))
        limits.idleTimeoutMs = LimitMilliseconds(*n);
    if (const auto n = StoredNumber("Limits", "RequestMemoryMB", 0))
        limits.maxRequestBytes = LimitBytes(*n);
    // At most 256 workers are accepted: 1000 is taken as 256.
    if (const auto n = StoredNumber("Limits", "Workers", 0))
        limits.workers = Clamped(qMin<qint64>(*n, 256));
    if (const auto n = StoredNumber("Limits", "StopGrace", 0))
        limits.stopGraceMs = LimitMilliseconds(*n);
}

TLogSettings TServerSettings::LogSettings(const QString& defaultFile) const
{
    TLogSettings log;
    const QString file = Store().value(QStringLiteral("Log"), QStringLiteral("File")).toString().trimmed();
    log.file = file.isEmpty() ? defaultFile : file;
    // Kilobytes to bytes: 4, the smallest size accepted, gives 4096. A smaller number is dropped,
    // not raised to 4, and TLogSettings keeps its own default.
    if (const auto kb = StoredNumber("Log", "MaxSizeKB", 4))
        log.maxBytes = *kb << 10;
    if (const auto keep = StoredNumber("Log", "Keep", 1))
        log.keep = int(qMin<qint64>(*keep, 100));
    return log;
}

QString TServerSettings::IniString(const QString& section, const QString& key, const QString& def) const
{
    return os::IniFile(iniPath_).readString(section, key, def);
}

} // namespace tarn
