// A connection to the company database, with bound statements only.
#pragma once
#include "platform/db/Dialect.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/StatementCache.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

namespace tarn::db {

class ColumnFacts;
class Query;

struct ConnectionParams {
    Kind kind = Kind::SQLite;
    QString path;        // SQLite: the database file
    QString host;        // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString password;

    // "sqlite:/path/file.db" or "postgresql://user:password@host:port/database" (password
    // optional); a bare path is a SQLite file.
    static ConnectionParams fromUrl(const QString& url);
    QString describe() const; // for logs: never contains the password
    QString url() const;      // the form fromUrl reads, password included
};

class Connection {
public:
    // Opens the connection on the calling thread (a connection belongs to the thread that
    // opened it); throws DbError when it cannot be opened.
    static std::unique_ptr<Connection> open(const ConnectionParams& params);
    // A connection that only reads and changes nothing, not even how a SQLite file keeps
    // its journal (open switches it to WAL): for looking at a database before it is taken.
    // A SQLite file is read as immutable (nothing is made beside it, in WAL mode too) unless
    // another connection has it open, when it is read through the -wal file already there.
    static std::unique_ptr<Connection> openReadOnly(const ConnectionParams& params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Dialect& dialect() const { return *dialect_; }
    const ConnectionParams& params() const { return params_; }
    QSqlDatabase& qdb() { return db_; }

    // Runs a statement with the values bound in order to its '?' placeholders; returns the
    // number of rows it changed.
    int exec(const QString& sql, const QVariantList& values = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // A prepared query for reading rows (see Query).
    Query query(const QString& sql, const QVariantList& values = {});
    // A statement with values runs through the connection's prepared statements: taken from
    // its cache by the SQL text (or prepared and kept), bound and executed; throws DbError.
    // Statements without values that change the schema (CREATE, ALTER, DROP) empty the cache.
    CachedStatement run(const QString& sql, const QVariantList& values);
    // How many prepared statements the connection keeps for the next use.
    size_t keptStatements() const { return statements_->size(); }

    // A second connection to the same database, opened on the first call (on the calling
    // thread, which must be this connection's) and kept while this one is open. Nothing opens
    // a transaction on it, so every statement it runs commits at once, whatever transaction
    // this connection holds. On PostgreSQL a statement there waits 2 seconds at most for a
    // lock (which this connection might hold).
    Connection& sideConnection();

    // Runs several statements separated by ';' at line ends (DDL scripts).
    void execScript(const QString& script);

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    // The types and sizes of the columns, read from the catalogue on first use (ColumnFacts.h).
    ColumnFacts& columnFacts();

    // Transactions: use Transaction and Savepoint (Transaction.h) rather than these.
    int transactionDepth() const { return depth_; }
    void beginRaw();
    void commitRaw();
    void rollbackRaw();
    QString nextSavepointName();

    // The database server's current local date-time.
    QDateTime serverNow();

private:
    Connection(const ConnectionParams& params);
    static std::unique_ptr<Connection> openWith(const ConnectionParams& params, bool readOnly);
    // Drops the kept statements when the schema changed since they were prepared.
    void FollowSchemaChanges();
    friend class Transaction;
    friend class Savepoint;

    ConnectionParams params_;
    std::unique_ptr<Dialect> dialect_;
    std::shared_ptr<StatementCache> statements_ = std::make_shared<StatementCache>();
    std::unique_ptr<Connection> side_;
    std::unique_ptr<ColumnFacts> columnFacts_;
    QSqlDatabase db_;
    QString name_;
    int depth_ = 0;
    int savepointCounter_ = 0;
    quint64 schemaChangesSeen_ = 0; // this program's schema changes, as last seen
    qint64 schemaVersion_ = -1;     // SQLite: the file's schema version, as last read
    std::unique_ptr<QSqlQuery> schemaVersionQuery_;
    bool schemaCheckedInTransaction_ = false;
};

// True when the text is a plain SQL identifier (letters, digits, '_', not starting with a
// digit, at most 63 characters); names that reach SQL as text are checked with it.
bool IsIdentifier(const QString& name);
// Throws DbError when the name is not a plain identifier; returns it otherwise.
const QString& CheckIdentifier(const QString& name);

} // namespace tarn::db
