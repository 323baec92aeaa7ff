// The database parameters of a login reply and what they mean for our two databases.
//
// The application server describes the company database with the fields of its
// configuration (INI section DBServer and its settings store), and hands them to the
// client enciphered with the credential cipher. The fields map onto the databases so:
//
// | Field         | Login reply     | SQLite              | PostgreSQL                      |
// |---------------|-----------------|---------------------|---------------------------------|
// | ServerNAME    | DBSVName        | "sqlite"            | host name or address            |
// | TarnSQLSERVER | TarnSQLSVName   | empty               | port (empty: 5432)              |
// | database01    | DB01Name        | the database file   | database name                   |
// | USERNAME      | SAdmin          | empty (not used)    | user                            |
// | password      | SAdminPWd       | empty (not used)    | password (may be empty)         |
#pragma once
#include "platform/db/Connection.h"
#include <QString>

namespace tarn {

// The server name that selects SQLite (compared without regard to case).
inline constexpr auto SqliteServerName = "sqlite";

struct DbServerFields {
    QString serverName;   // ServerNAME
    QString instance;     // TarnSQLSERVER
    QString database;     // database01
    QString user;         // USERNAME
    QString password;     // password
};

bool IsSqliteServerName(const QString& serverName);

// Fields that describe the database of `params`.
DbServerFields DbFieldsFromParams(const db::ConnectionParams& params);
// The database the fields describe. A blank instance is the default port; an instance
// that is not a port number leaves the default port too.
db::ConnectionParams DbParamsFromFields(const DbServerFields& fields);

// The database of a login reply, from its enciphered parameters (DBSVName, TarnSQLSVName,
// DB01Name, SAdmin, SAdminPWd), unscrambled with the credential key.
db::ConnectionParams DbParamsFromLoginReply(const QString& dbsvName, const QString& tarnSqlSvName,
                                            const QString& db01Name, const QString& sAdmin,
                                            const QString& sAdminPwd, quint16 key);

} // namespace tarn
