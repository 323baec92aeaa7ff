// Operators for the login tests.
#pragma once
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::test {

// The start key of the credential cipher the tests use (the default setting).
inline constexpr quint16 Key = 73914 & 0xFFFF;

// The hash of "1234", made once per process (hashing is slow on purpose).
const QString& Hash1234();
// A row of Detail: code = the name upper-cased, English name = the name + " en".
void AddOperator(db::Connection& conn, int id, const QString& name, int dept, const QString& storedPassword,
                 const QString& isOperator);

} // namespace tarn::test
