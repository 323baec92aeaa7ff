// RAII transactions: rolled back in the destructor unless committed.
//
// A Transaction on a connection that already has one open becomes a savepoint, so services
// can always open one and still take part in their caller's transaction.
// On PostgreSQL a failed statement aborts the whole transaction; every place that runs a
// statement expecting it may fail (and goes on after that) wraps it in a Savepoint.
#pragma once
#include "platform/db/DbError.h"
#include <QString>
#include <functional>

namespace tarn::db {

class Connection;

// Thrown where the program would ask the operator a question while a connection of its thread
// holds a transaction: every other client would wait on the rows held for as long as the
// question stays open. A fault of the program, reported as such (ReportProgramFault); the work
// is refused, its transaction rolled back as the exception leaves it. TryStatement lets it pass.
class AskedInTransaction : public DbError {
public:
    using DbError::DbError;
};

class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool isSavepoint() const { return !savepoint_.isEmpty(); }
    // Ends a transaction no Transaction owns any more (a failure left it open) as one ends: rolled
    // back whole with every savepoint in it, the connection counting none, and what waits for the
    // end of the thread's transactions run. Nothing when none is open.
    static void RollBackStray(Connection& conn);

private:
    void rollbackNow(bool unwinding);
    Connection& conn_;
    QString savepoint_;
    bool open_ = true;
    // Exceptions in flight when it began: more at its end means it ends by unwinding.
    int uncaught_;
};

class Savepoint {
public:
    explicit Savepoint(Connection& conn);   // a plain transaction when none is open
    ~Savepoint();
    void release();
    void rollback();
private:
    Transaction tx_;
};

// Runs fn so that a DbError it raises leaves the connection usable and any caller's
// transaction intact; returns false (the error swallowed) when it failed.
bool TryStatement(Connection& conn, const std::function<void()>& fn, QString* error = nullptr);

} // namespace tarn::db
