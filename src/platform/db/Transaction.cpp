#include "platform/db/Transaction.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionEnd.h"
#include <QHash>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace tarn::db {

namespace {

// A connection belongs to the thread that opened it: so do its listeners.
thread_local QHash<const Connection*, std::function<void()>> EndListeners;

// Also reached from a destructor: nothing may leave it.
void TransactionEnded(const Connection& conn)
{
    if (conn.transactionDepth() != 0)
        return;
    const auto it = EndListeners.constFind(&conn);
    if (it == EndListeners.constEnd())
        return;
    const std::function<void()> listener = *it;
    try {
        listener();
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "after the transaction:" << e.what();
    }
}

} // namespace

void OnTransactionEnded(const Connection& conn, std::function<void()> listener)
{
    if (listener)
        EndListeners.insert(&conn, std::move(listener));
    else
        EndListeners.remove(&conn);
}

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
    TransactionEnded(conn_);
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
        TransactionEnded(conn_);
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
