/*
 * Translates in both directions between the text fields that describe a company database and the
 * connection parameters that open it. A login reply is deciphered field by field and then takes
 * the same path as plain fields, so it gets the same trimming, choice of database and port
 * fallback.
 */
#include "shared/DbParams.h"
#include "shared/Cipher.h"

namespace tarn {

bool IsSqliteServerName(const QString& serverName)
{
    return serverName.trimmed().compare(QLatin1String(SqliteServerName), Qt::CaseInsensitive) == 0;
}

DbServerFields DbFieldsFromParams(const db::ConnectionParams& params)
{
    DbServerFields f;
    if (params.kind == db::Kind::SQLite) {
        f.serverName = QString::fromLatin1(SqliteServerName);
        f.database = params.path;
        return f;
    }
    f.serverName = params.host;
    f.instance = QString::number(params.port);
    f.database = params.database;
    f.user = params.user;
    f.password = params.password;
    return f;
}

db::ConnectionParams DbParamsFromFields(const DbServerFields& fields)
{
    db::ConnectionParams p;
    // The server name alone decides: " SQLite " counts too, being trimmed and compared without
    // case, and then only the database field is read.
    if (IsSqliteServerName(fields.serverName)) {
        p.kind = db::Kind::SQLite;
        p.path = fields.database.trimmed();
        return p;
    }
    p.kind = db::Kind::PostgreSQL;
    p.host = fields.serverName.trimmed();
    bool ok = false;
    const int port = fields.instance.trimmed().toInt(&ok);
    // toInt leaves ok false for "" or "abc", and 0 and 70000 are out of range, so these all give
    // 5432; " 5433 " is trimmed and kept.
    p.port = ok && port > 0 && port < 65536 ? port : 5432;
    p.database = fields.database.trimmed();
    p.user = fields.user.trimmed();
    // Not trimmed like the other fields, as blanks at its ends may belong to the password.
    p.password = fields.password;
    return p;
}

db::ConnectionParams DbParamsFromLoginReply(const QString& dbsvName, const QString& tarnSqlSvName,
                                            const QString& db01Name, const QString& sAdmin,
                                            const QString& sAdminPwd, quint16 key)
{
    DbServerFields f;
    f.serverName = DecryptPassword(dbsvName, key);
    f.instance = DecryptPassword(tarnSqlSvName, key);
    f.database = DecryptPassword(db01Name, key);
    f.user = DecryptPassword(sAdmin, key);
    f.password = DecryptPassword(sAdminPwd, key);
    return DbParamsFromFields(f);
}

} // namespace tarn
