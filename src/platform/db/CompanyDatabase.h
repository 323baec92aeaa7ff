// The company database as the server and the administration tool find it at start: an
// existing database that holds the company's tables, never a new empty one made by mistake.
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include <functional>
#include <memory>

namespace tarn::db {

// Opens a database that must exist already: a missing SQLite file is an error (naming it)
// rather than a new empty database.
std::unique_ptr<Connection> OpenExistingDatabase(const ConnectionParams& params);
// The same, read-only: what the database holds can be looked at without changing a byte of
// a SQLite file (a connection that may write switches it to WAL first).
std::unique_ptr<Connection> InspectExistingDatabase(const ConnectionParams& params);

// Opens an existing database for writing only when a read-only look at it finds `holds` true
// (checked again once open); otherwise throws `refused()`. A database refused, or one that
// cannot be opened, is left as it was: a SQLite file keeps every byte.
std::unique_ptr<Connection> OpenInspected(const ConnectionParams& params, const std::function<bool(Connection&)>& holds,
                                          const std::function<DbError()>& refused);

// True when the schema's version table and the operators' table are there.
bool HoldsCompanyTables(Connection& conn);

// Opens the company database; throws DbError naming the database and the cause when the
// SQLite file is missing, is not a database, or the database holds no company tables.
// Nothing is created, and a database refused is left as it was.
std::unique_ptr<Connection> OpenCompanyDatabase(const ConnectionParams& params);

} // namespace tarn::db
