// RAII transactions: rolled back in the destructor unless committed.
//
// A Transaction on a connection that already has one open becomes a savepoint, so services
// can always open one and still take part in their caller's transaction.
// On PostgreSQL a failed statement aborts the whole transaction; every place that runs a
// statement expecting it may fail (and goes on after that) wraps it in a Savepoint.
#pragma once
#include <QString>
#include <functional>

namespace tarn::db {

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool isSavepoint() const { return !savepoint_.isEmpty(); }

private:
    Connection& conn_;
    QString savepoint_;
    bool open_ = true;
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
