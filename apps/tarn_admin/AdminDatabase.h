// What tarn_admin checks before it writes: which company data a database holds beyond the
// seed rows of a new one, and the removal of a company's tables for create-demo --replace.
#pragma once
#include <QStringList>

namespace tarn {

namespace db { class Connection; }

// The tables of `conn` that hold more rows than in a new company database (the schema with
// its seed rows, made in memory for the comparison).
QStringList TablesBeyondSeed(db::Connection& conn);

// Drops every table of the company schema that `conn` holds, and on PostgreSQL the functions
// the schema adds; one transaction.
void RemoveCompanyTables(db::Connection& conn);

// True when the database holds no table at all (a new file, an empty PostgreSQL database).
bool HoldsNoTables(db::Connection& conn);

} // namespace tarn
