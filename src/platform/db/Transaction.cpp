#include "platform/db/Transaction.h"
#include "platform/db/Connection.h"
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace tarn::db {

Transaction::Transaction(Connection& conn) : conn_(conn)
{
    if (conn_.transactionDepth() > 0) {
        savepoint_ = conn_.nextSavepointName();
        conn_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
        ++conn_.depth_;
    } else {
        conn_.beginRaw();
    }
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        rollback();
    } catch (const DbError& e) {
        qCWarning(lcDb) << "rollback failed:" << e.message();
    }
}

void Transaction::commit()
{
    if (!open_)
        return;
    if (isSavepoint()) {
        conn_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        --conn_.depth_;
    } else {
        conn_.commitRaw();
    }
    open_ = false;
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    if (isSavepoint()) {
        --conn_.depth_;
        conn_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
        conn_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    } else {
        conn_.rollbackRaw();
    }
}

Savepoint::Savepoint(Connection& conn) : tx_(conn) {}
Savepoint::~Savepoint() = default;
void Savepoint::release() { tx_.commit(); }
void Savepoint::rollback() { tx_.rollback(); }

bool TryStatement(Connection& conn, const std::function<void()>& fn, QString* error)
{
    if (conn.transactionDepth() == 0) {
        // Outside a transaction a failed statement leaves nothing behind.
        try {
            fn();
            return true;
        } catch (const DbError& e) {
            if (error)
                *error = e.message();
            return false;
        }
    }
    Savepoint sp(conn);
    try {
        fn();
        sp.release();
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        sp.rollback();
        return false;
    }
}

} // namespace tarn::db
