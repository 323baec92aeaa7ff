#include "platform/db/Transaction.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionEnd.h"
#include <QAbstractEventDispatcher>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QTimer>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace tarn::db {

namespace {

// A connection belongs to the thread that opened it: so do these listeners.
thread_local QHash<const void*, std::function<void()>> EndListeners;
thread_local bool EndQueued = false;

// Also reached from a destructor: nothing may leave it.
void RunEndListeners()
{
    if (OpenTransactions() != 0)
        return;
    // A listener may add or take away one.
    const QList<std::function<void()>> listeners = EndListeners.values();
    for (const std::function<void()>& listener : listeners) {
        try {
            listener();
        } catch (const std::exception& e) {
            qCWarning(lcDb) << "after the transaction:" << e.what();
        }
    }
}

// The last transaction of the thread may have ended. While an exception unwinds the stack
// nothing is said from a destructor: the listeners run at the thread's next event, or earlier
// when their owner is told something (it says what it held first).
void TransactionEnded(bool unwinding)
{
    if (OpenTransactions() != 0 || EndListeners.isEmpty())
        return;
    if (!unwinding) {
        RunEndListeners();
        return;
    }
    if (EndQueued || !QAbstractEventDispatcher::instance())
        return;
    EndQueued = true;
    QTimer::singleShot(0, [] {
        EndQueued = false;
        RunEndListeners();
    });
}

} // namespace

void OnTransactionsEnded(const void* owner, std::function<void()> listener)
{
    if (listener)
        EndListeners.insert(owner, std::move(listener));
    else
        EndListeners.remove(owner);
}

Transaction::Transaction(Connection& conn) : conn_(conn), uncaught_(std::uncaught_exceptions())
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
        rollbackNow(std::uncaught_exceptions() > uncaught_);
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
    if (!isSavepoint())
        TransactionEnded(false);
}

void Transaction::rollback()
{
    rollbackNow(false);
}

void Transaction::rollbackNow(bool unwinding)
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
        TransactionEnded(unwinding);
    }
}

void Transaction::RollBackStray(Connection& conn)
{
    if (conn.depth_ == 0)
        return;
    conn.depth_ = 1; // the savepoints end with the transaction
    conn.rollbackRaw();
    TransactionEnded(false);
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
        } catch (const AskedInTransaction&) {
            throw;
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
    } catch (const AskedInTransaction&) {
        throw;
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        sp.rollback();
        return false;
    }
}

} // namespace tarn::db
