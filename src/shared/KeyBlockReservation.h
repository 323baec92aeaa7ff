// A block of consecutive keys reserved at once in ID_PUBLISH, for work that inserts many rows
// of one table in one set-based statement (generated locations, generated master data).
#pragma once
#include <QString>

namespace tarn {

namespace db { class Connection; }

// Reserves `count` consecutive keys of column `keyField` of `table` and returns the first
// (the block is first .. first + count - 1), or 0 when none could be reserved. The first key
// is the candidate of ReserveKey (KeyCandidateTables: after the largest key reserved and the
// largest key of the table), moved above keys taken inside the block; the whole block goes
// into ID_PUBLISH in one statement. Like a single key it passes over the keys other clients
// are reserving at that moment (on PostgreSQL, KeyLockRun), so neither waits on the other,
// and on SQLite it waits its turn while the file is busy. It commits where ReserveKey
// commits (KeyReservation.h). Never raises.
int ReserveKeyBlock(db::Connection& conn, const QString& table, const QString& keyField, int count);

} // namespace tarn
