#include "platform/db/CompanyDatabase.h"
#include <QFileInfo>

namespace tarn::db {

namespace {

std::unique_ptr<Connection> OpenExisting(const ConnectionParams& params, bool readOnly)
{
    if (params.kind == Kind::SQLite && !QFileInfo(params.path).isFile())
        throw DbError(QStringLiteral("cannot open %1: no such file").arg(params.describe()));
    try {
        return readOnly ? Connection::openReadOnly(params) : Connection::open(params);
    } catch (const DbError& e) {
        // A file that is not SQLite's fails on the first statement: say which one it was.
        if (e.message().startsWith(QLatin1String("cannot open ")))
            throw;
        throw DbError(QStringLiteral("cannot open %1: %2").arg(params.describe(), e.message()), {}, e.nativeCode());
    }
}

DbError NoCompany(const ConnectionParams& params)
{
    return DbError(QStringLiteral("%1 is not a company database: it has no company tables "
                                  "(a new one is made by tarn_admin create)")
                       .arg(params.describe()));
}

} // namespace

std::unique_ptr<Connection> OpenExistingDatabase(const ConnectionParams& params)
{
    return OpenExisting(params, false);
}

std::unique_ptr<Connection> InspectExistingDatabase(const ConnectionParams& params)
{
    return OpenExisting(params, true);
}

bool HoldsCompanyTables(Connection& conn)
{
    return conn.tableExists(QStringLiteral("tarn_schema_version")) && conn.tableExists(QStringLiteral("Detail"));
}

std::unique_ptr<Connection> OpenInspected(const ConnectionParams& params, const std::function<bool(Connection&)>& holds,
                                          const std::function<DbError()>& refused)
{
    // A SQLite file is looked at before it is opened for writing, which would change it at
    // once; opening a PostgreSQL database changes nothing, and a second connection costs a
    // server process.
    if (params.kind == Kind::SQLite && !holds(*InspectExistingDatabase(params)))
        throw refused();
    auto conn = OpenExistingDatabase(params);
    if (!holds(*conn))
        throw refused();
    return conn;
}

std::unique_ptr<Connection> OpenCompanyDatabase(const ConnectionParams& params)
{
    return OpenInspected(params, HoldsCompanyTables, [&] { return NoCompany(params); });
}

} // namespace tarn::db
