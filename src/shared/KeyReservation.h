// The reservation of integer keys in ID_PUBLISH: the one rule behind the client's
// TdmUpdata::GetNextID and the application server's GetNext_id. It asks the operator nothing;
// each caller answers a failure in its own way.
#pragma once
#include <QString>
#include <chrono>
#include <functional>

namespace tarn {

namespace db { class Connection; }

// How long a reservation keeps trying before it gives up.
inline constexpr std::chrono::milliseconds KeyReservationTimeLimit{2000};
// SQLite: how long a reservation waits its turn while other connections (other programs on
// the same file among them) keep the file busy. SQLite's own busy wait is no queue: under a
// heavy load one connection can miss its turn for longer than that wait, which is no reason
// for a key to fail.
inline constexpr std::chrono::seconds KeyBusyTimeLimit{300};

// The keys of one table a reservation passes over because another client is reserving them
// at this moment (PostgreSQL): a single key holds a lock on itself, a block (ReserveKeyBlock)
// one on each run of KeyLockRun keys it covers, and each looks at both before it inserts.
inline constexpr int KeyLockRun = 1024;

// Reserves the next key of column `keyField` of `table` and returns it (1 or more), or 0 when
// none could be reserved within `timeLimit`, or when a name is not a plain identifier.
//
// The candidate follows the reservation rule: a = the largest key reserved for the table + 1,
// b = the table's own largest key + 1 (1 for each when there is none; b = 1 when the table
// cannot be read); a = b when a is 1; the larger of the two, or the smaller + 1 when they lie
// more than 30000 apart. A candidate that is taken moves on to the first key after it that
// neither ID_PUBLISH nor the table holds; when the key a thousand after the candidate is
// taken as well (a long run of taken keys), to the key after the larger of a and b.
// On PostgreSQL one statement reads the table's largest key and calls tarn_reserve_key (schema
// step 008), which applies the rule to the keys as they are and then tries the keys after the
// one it found while other clients take them, each try seeing their commits: one round trip,
// unless other clients take every key it tried. On SQLite (one writer, no such races) one
// statement inserts the candidate, or the first free key after it when it is taken.
//
// Where the reservation commits: on PostgreSQL at once, on `conn` when it has no transaction
// open, else on its side connection, so a key taken inside a long transaction never makes
// other clients wait and is not given back by a rollback. On SQLite (one writer at a time,
// which a side connection would wait on) on `conn`, inside its transaction.
// Never raises. On SQLite a busy file is waited for (KeyBusyTimeLimit).
int ReserveKey(db::Connection& conn, const QString& table, const QString& keyField,
               std::chrono::milliseconds timeLimit = KeyReservationTimeLimit);

// The connection a reservation commits on (above): the side connection of `conn` on
// PostgreSQL inside a transaction, else `conn`. Raises db::DbError when the side connection
// cannot be opened.
db::Connection& KeyReservingConnection(db::Connection& conn);

// The common table expressions (without WITH) of the rule's candidate for `table`, ending in
// st: one row of n, the candidate, and top, the larger of a and b (both at least 1). An
// empty `keyField`: the table is not read, and its largest key counts as none. Binds the
// table name once; a, b and the row of k are read once.
QString KeyCandidateTables(const QString& table, const QString& keyField);

// Runs `fn`, one statement, as db::TryStatement does (on SQLite without a savepoint: a failed
// statement leaves the caller's transaction as it was); on SQLite a try that found the file
// busy is made again after a pause that grows (with some chance in it, so that waiting
// clients take turns), until KeyBusyTimeLimit has passed.
bool TryWaitingTurn(db::Connection& conn, const std::function<void()>& fn, QString* error = nullptr);

} // namespace tarn
