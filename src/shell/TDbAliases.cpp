/*
 * Keeps each alias as five values under one path in the program's settings store. Define, Find and
 * Remove each open the store for the one call and build the path with the same helper, so they
 * agree on the form of a name. The Driver value doubles as the sign that an alias exists: Find
 * returns nothing without it.
 */
#include "shell/TDbAliases.h"
#include "platform/os/System.h"

namespace tarn {

namespace {

// Alias names are compared without regard to case, as the database aliases always were.
QString AliasPath(const QString& alias)
{
    // " Base_01 " and "base_01" both give "Aliases/base_01".
    return QStringLiteral("Aliases/") + alias.trimmed().toLower();
}

} // namespace

TDbAliases::TDbAliases(const QString& program) : program_(program) {}

void TDbAliases::Define(const QString& alias, const db::ConnectionParams& params)
{
    os::SettingsStore store(program_);
    const QString path = AliasPath(alias);
    store.setValue(path, QStringLiteral("Driver"), params.kind == db::Kind::SQLite ? QStringLiteral("SQLITE")
                                                                                   : QStringLiteral("POSTGRESQL"));
    store.setValue(path, QStringLiteral("Path"), params.path);
    store.setValue(path, QStringLiteral("Host"), params.host);
    store.setValue(path, QStringLiteral("Port"), params.port);
    store.setValue(path, QStringLiteral("Database"), params.database);
}

std::optional<db::ConnectionParams> TDbAliases::Find(const QString& alias) const
{
    if (alias.trimmed().isEmpty())
        return std::nullopt;
    const os::SettingsStore store(program_);
    const QString path = AliasPath(alias);
    const QString driver = store.value(path, QStringLiteral("Driver")).toString();
    if (driver.isEmpty())
        return std::nullopt;
    db::ConnectionParams p;
    // Define writes only two driver names, so anything but SQLITE is read as PostgreSQL.
    p.kind = driver == QLatin1String("SQLITE") ? db::Kind::SQLite : db::Kind::PostgreSQL;
    p.path = store.value(path, QStringLiteral("Path")).toString();
    p.host = store.value(path, QStringLiteral("Host")).toString();
    p.port = store.value(path, QStringLiteral("Port"), 5432).toInt();
    p.database = store.value(path, QStringLiteral("Database")).toString();
    return p;
}

void TDbAliases::Remove(const QString& alias)
{
    if (alias.trimmed().isEmpty())
        return;
    os::SettingsStore store(program_);
    const QString path = AliasPath(alias);
    // These names must match those Define writes; a Driver left behind would keep the alias alive
    // for Find.
    for (const char* name : {"Driver", "Path", "Host", "Port", "Database"})
        store.remove(path, QString::fromLatin1(name));
}

} // namespace tarn
