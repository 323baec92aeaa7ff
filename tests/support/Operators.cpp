/*
 * Supplies login rows whose password column takes the given string unchanged, so a test wanting a
 * stored hash passes one itself, such as the cached one here; dept is bound to PARENT.
 */
#include "Operators.h"
#include "platform/db/Connection.h"
#include "shared/PasswordHash.h"

namespace tarn::test {

const QString& Hash1234()
{
    static const QString hash = HashPassword(QStringLiteral("1234"));
    return hash;
}

void AddOperator(db::Connection& conn, int id, const QString& name, int dept, const QString& storedPassword,
                 const QString& isOperator)
{
    conn.exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, English_NAME, Password, IsOperator) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {id, dept, name, name.toUpper(), QString(name + QStringLiteral(" en")), storedPassword, isOperator});
}

} // namespace tarn::test
