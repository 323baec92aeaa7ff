#include "platform/db/Connection.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Query.h"
#include "platform/db/StatementCount.h"
#include "platform/db/TransactionEnd.h"
#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <bit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDb, "tarn.db", QtInfoMsg)
// Every statement run (with the microseconds until its first row, when bound), for finding
// where a piece of work spends its time (QT_LOGGING_RULES="tarn.db.sql.debug=true").
Q_LOGGING_CATEGORY(lcSql, "tarn.db.sql", QtWarningMsg)

namespace tarn::db {

namespace {

QAtomicInt connectionCounter;
std::atomic<quint64> statementsRun{0};
// Connections of this thread with a transaction open (a connection belongs to the thread that
// opened it): whichever holds rows, the program asks the operator nothing meanwhile.
thread_local int OpenOnThisThread = 0;

DbError ErrorOf(const QSqlError& e, const QString& sql)
{
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return DbError(text, sql, e.nativeErrorCode());
}

} // namespace

quint64 StatementsRun()
{
    return statementsRun.load(std::memory_order_relaxed);
}

ConnectionParams ConnectionParams::fromUrl(const QString& url)
{
    ConnectionParams p;
    if (url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"))) {
        const QUrl u(url);
        p.kind = Kind::PostgreSQL;
        p.host = u.host().isEmpty() ? QStringLiteral("127.0.0.1") : u.host();
        p.port = u.port(5432);
        p.database = u.path().mid(1);
        p.user = u.userName();
        p.password = u.password();
        return p;
    }
    p.kind = Kind::SQLite;
    p.path = url.startsWith(QLatin1String("sqlite:")) ? url.mid(7) : url;
    return p;
}

QString ConnectionParams::describe() const
{
    if (kind == Kind::SQLite)
        return QStringLiteral("sqlite:") + path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

QString ConnectionParams::url() const
{
    if (kind == Kind::SQLite)
        return path;
    QUrl u;
    u.setScheme(QStringLiteral("postgresql"));
    u.setHost(host);
    u.setPort(port);
    u.setPath(QLatin1Char('/') + database);
    u.setUserName(user);
    if (!password.isEmpty())
        u.setPassword(password);
    return u.toString();
}

Connection::Connection(const ConnectionParams& params)
    : params_(params), dialect_(Dialect::create(params.kind))
{
}

std::unique_ptr<Connection> Connection::open(const ConnectionParams& params)
{
    return openWith(params, false);
}

std::unique_ptr<Connection> Connection::openReadOnly(const ConnectionParams& params)
{
    return openWith(params, true);
}

std::unique_ptr<Connection> Connection::openWith(const ConnectionParams& params, bool readOnly)
{
    std::unique_ptr<Connection> c(new Connection(params));
    c->name_ = QStringLiteral("tarn_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    if (params.kind == Kind::SQLite) {
        c->db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->name_);
        if (readOnly) {
            // Looked at as an immutable file: no lock is taken and nothing is made beside it,
            // also when the file is in WAL mode (a plain read-only opening makes its -wal and
            // -shm files). A file another connection has open keeps its latest changes in the
            // -wal file beside it: that one is read through them, which makes nothing new.
            const QString path = QFileInfo(params.path).absoluteFilePath();
            const bool inUse = QFileInfo::exists(path + QLatin1String("-wal"))
                               && QFileInfo::exists(path + QLatin1String("-shm"));
            QUrl uri = QUrl::fromLocalFile(path);
            uri.setQuery(inUse ? QStringLiteral("mode=ro") : QStringLiteral("mode=ro&immutable=1"));
            c->db_.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            c->db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            c->db_.setDatabaseName(params.path);
            c->db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        }
    } else {
        c->db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c->name_);
        c->db_.setHostName(params.host);
        c->db_.setPort(params.port);
        c->db_.setDatabaseName(params.database);
        c->db_.setUserName(params.user);
        c->db_.setPassword(params.password);
        c->db_.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!c->db_.open()) {
        const QSqlError e = c->db_.lastError();
        // The message names the database, never the password.
        throw DbError(QStringLiteral("cannot open %1: %2").arg(params.describe(), e.text()), {},
                      e.nativeErrorCode());
    }
    if (params.kind == Kind::SQLite) {
        if (readOnly) {
            // Reading the schema tells a file that is no database (nothing else would).
            c->exec(QStringLiteral("PRAGMA schema_version"));
        } else {
            c->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            c->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
    } else {
        c->exec(QStringLiteral("SET client_min_messages TO WARNING"));
        if (readOnly)
            c->exec(QStringLiteral("SET default_transaction_read_only = on"));
    }
    return c;
}

Connection::~Connection()
{
    side_.reset();
    // Kept statements go before the connection closes; any still handed out are dropped
    // when they come back.
    statements_->clear();
    statements_.reset();
    schemaVersionQuery_.reset();
    if (depth_ > 0)
        --OpenOnThisThread;
    if (db_.isValid()) {
        if (depth_ > 0)
            db_.rollback();
        db_.close();
    }
    db_ = QSqlDatabase();
    if (!name_.isEmpty())
        QSqlDatabase::removeDatabase(name_);
}

// Whether binding `v` over `held` would change nothing: the same type and the same value to
// the bit (a null text binds NULL, an empty one '', though QVariant finds them equal; -0.0 is
// not 0.0). Only the plain types the statements bind are compared; any other is bound again.
static bool SameBinding(const QVariant& held, const QVariant& v)
{
    if (held.metaType() != v.metaType())
        return false;
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return true; // both NULL
    case QMetaType::QString: {
        const QString& a = *static_cast<const QString*>(held.constData());
        const QString& b = *static_cast<const QString*>(v.constData());
        return a.isNull() == b.isNull() && a == b;
    }
    case QMetaType::Int:
        return held.toInt() == v.toInt();
    case QMetaType::LongLong:
        return held.toLongLong() == v.toLongLong();
    case QMetaType::Double:
        return std::bit_cast<quint64>(held.toDouble()) == std::bit_cast<quint64>(v.toDouble());
    case QMetaType::Bool:
        return held.toBool() == v.toBool();
    default:
        return false;
    }
}

// A kept statement still holds the values of its last run: a value that would bind the same
// is left as it is, for Qt's binding of a value costs far more than comparing it, and the
// large inserts repeat most of their values run after run.
static void BindAll(QSqlQuery& q, const Dialect& d, const QVariantList& values, bool reused)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = d.bindValue(values.at(i));
        if (reused && SameBinding(q.boundValue(i), v))
            continue;
        q.bindValue(i, v);
    }
}

// Schema changes made by any connection of this program: a kept statement of another
// connection must be prepared again.
static std::atomic<quint64> SchemaChanges{0};

void Connection::FollowSchemaChanges()
{
    const quint64 changes = SchemaChanges.load(std::memory_order_acquire);
    const bool changedHere = changes != schemaChangesSeen_;
    if (changedHere) {
        schemaChangesSeen_ = changes;
        statements_->clear();
    }
    if (!dialect_->isSQLite())
        return;
    // SQLite compiles a statement against the schema this connection last read, and finds a
    // change made elsewhere (another connection, another program upgrading the file) only when
    // the statement runs: it then compiles it again by itself, but Qt's driver has sized its
    // row buffer by the old column count and writes the new columns past its end. So the
    // file's schema version is read before a statement runs, and after a change the schema is
    // read again (by a statement that checks it) and no kept statement is reused. A
    // transaction holds the write lock from its start: one reading serves all of it.
    if (!changedHere && depth_ > 0 && schemaCheckedInTransaction_)
        return;
    schemaCheckedInTransaction_ = depth_ > 0;
    if (!schemaVersionQuery_) {
        schemaVersionQuery_ = std::make_unique<QSqlQuery>(db_);
        schemaVersionQuery_->setForwardOnly(true);
        if (!schemaVersionQuery_->prepare(QStringLiteral("PRAGMA schema_version"))) {
            schemaVersionQuery_.reset();
            return;
        }
    }
    QSqlQuery& q = *schemaVersionQuery_;
    if (!q.exec() || !q.next())
        return;
    const qint64 version = q.value(0).toLongLong();
    q.finish(); // holds no read snapshot open
    if (changedHere || (schemaVersion_ >= 0 && version != schemaVersion_)) {
        statements_->clear();
        QSqlQuery reread(db_);
        reread.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    }
    schemaVersion_ = version;
}

static bool ChangesSchema(const QString& sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

int Connection::exec(const QString& sql, const QVariantList& values)
{
    if (!values.isEmpty())
        return run(sql, values).query().numRowsAffected();
    // Without values: run as it is (transaction control and DDL cannot be prepared on
    // PostgreSQL). A schema change may change what a kept statement returns.
    statementsRun.fetch_add(1, std::memory_order_relaxed);
    qCDebug(lcSql).noquote() << sql;
    const bool ddl = ChangesSchema(sql);
    if (ddl)
        statements_->clear();
    QSqlQuery q(db_);
    if (!q.exec(sql))
        throw ErrorOf(q.lastError(), sql);
    if (ddl)
        SchemaChanges.fetch_add(1, std::memory_order_release);
    return q.numRowsAffected();
}

CachedStatement Connection::run(const QString& sql, const QVariantList& values)
{
    FollowSchemaChanges();
    statementsRun.fetch_add(1, std::memory_order_relaxed);
    QElapsedTimer took;
    if (lcSql().isDebugEnabled())
        took.start();
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<QSqlQuery> q = statements_->take(sql);
        // A kept statement bound with another number of values is not reused: prepared anew,
        // the driver reports the mismatch as it would the first time.
        const bool reused = q && q->boundValues().size() == values.size();
        if (!reused) {
            q = std::make_unique<QSqlQuery>(db_);
            // Rows are read forward only. On SQLite that keeps Qt from caching the rows read;
            // PostgreSQL hands the whole result over at once, and Qt's forward-only mode
            // there streams it instead, losing the rest of it as soon as another statement
            // runs on the connection (a statement per row read would end the reading).
            q->setForwardOnly(dialect_->isSQLite());
            if (!q->prepare(sql))
                throw ErrorOf(q->lastError(), sql);
        }
        BindAll(*q, *dialect_, values, reused);
        const quint64 generation = statements_->generation();
        if (q->exec()) {
            if (took.isValid())
                qCDebug(lcSql).noquote() << took.nsecsElapsed() / 1000 << "us:" << sql;
            return CachedStatement(statements_, sql, std::move(q), generation);
        }
        DbError error = ErrorOf(q->lastError(), sql);
        // PostgreSQL refuses a kept statement whose result columns changed with the table
        // ("cached plan must not change result type"); outside a transaction it is prepared
        // again once. Inside one the transaction is already aborted: the error stands.
        if (reused && attempt == 0 && depth_ == 0 && dialect_->isPostgres()
            && error.nativeCode() == QLatin1String("0A000"))
            continue;
        // The statement itself is still good (a refused row, a lock, a lost connection).
        statements_->give(sql, std::move(q), generation);
        throw error;
    }
}

Connection& Connection::sideConnection()
{
    if (!side_) {
        side_ = open(params_);
        // The lock it waits for may be held by this connection, on the same thread: such a
        // wait would never end, so a lock is waited for 2 seconds at most.
        if (dialect_->isPostgres())
            side_->exec(QStringLiteral("SET lock_timeout = 2000"));
    }
    return *side_;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    Query q(*this, sql, values);
    if (!q.next())
        return {};
    return q.value(0);
}

Query Connection::query(const QString& sql, const QVariantList& values)
{
    return Query(*this, sql, values);
}

void Connection::execScript(const QString& script)
{
    // Statements end with ';' at the end of a line; '--' starts a comment line. Inside a body
    // quoted by $$ (a PostgreSQL function) neither counts.
    QString current;
    bool quoted = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!quoted && (line.isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        current += raw + QLatin1Char('\n');
        if (line.count(QLatin1String("$$")) % 2 == 1)
            quoted = !quoted;
        if (!quoted && line.endsWith(QLatin1Char(';'))) {
            QString stmt = current.trimmed();
            stmt.chop(1);
            exec(dialect_->translateDdl(stmt));
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        exec(dialect_->translateDdl(current.trimmed()));
}

bool Connection::tableExists(const QString& table)
{
    if (dialect_->isSQLite())
        return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                      {table}).toInt() > 0;
    // information_schema.tables lists views too; a view is not a table to empty.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                 "table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                 "AND table_name = lower(?)"),
                  {table}).toInt() > 0;
}

bool Connection::columnExists(const QString& table, const QString& column)
{
    if (dialect_->isSQLite()) {
        CheckIdentifier(table);
        Query q(*this, QStringLiteral("PRAGMA table_info(%1)").arg(table), {});
        while (q.next())
            if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                 "table_schema = current_schema() AND table_name = lower(?) "
                                 "AND column_name = lower(?)"),
                  {table, column}).toInt() > 0;
}

ColumnFacts& Connection::columnFacts()
{
    if (!columnFacts_)
        columnFacts_ = std::make_unique<ColumnFacts>(*this);
    return *columnFacts_;
}

void Connection::beginRaw()
{
    if (dialect_->isSQLite())
        exec(QStringLiteral("BEGIN IMMEDIATE")); // take the write lock now, not at the first write
    else
        exec(QStringLiteral("BEGIN"));
    if (depth_++ == 0)
        ++OpenOnThisThread;
    schemaCheckedInTransaction_ = false;
}

void Connection::commitRaw()
{
    exec(QStringLiteral("COMMIT"));
    if (--depth_ == 0)
        --OpenOnThisThread;
}

void Connection::rollbackRaw()
{
    if (--depth_ == 0)
        --OpenOnThisThread;
    exec(QStringLiteral("ROLLBACK"));
}

int OpenTransactions()
{
    return OpenOnThisThread;
}

QString Connection::nextSavepointName()
{
    return QStringLiteral("tarn_sp_%1").arg(++savepointCounter_);
}

QDateTime Connection::serverNow()
{
    return ToDateTime(scalar(QStringLiteral("SELECT ") + dialect_->now()));
}

// ---- Prepared statements ----

CachedStatement::CachedStatement(std::weak_ptr<StatementCache> cache, QString sql, std::unique_ptr<QSqlQuery> query,
                                 quint64 generation)
    : cache_(std::move(cache)), sql_(std::move(sql)), query_(std::move(query)), generation_(generation)
{
}

CachedStatement::~CachedStatement()
{
    release();
}

CachedStatement& CachedStatement::operator=(CachedStatement&& other) noexcept
{
    if (this != &other) {
        release();
        cache_ = std::move(other.cache_);
        sql_ = std::move(other.sql_);
        query_ = std::move(other.query_);
        generation_ = other.generation_;
    }
    return *this;
}

void CachedStatement::release()
{
    if (!query_)
        return;
    if (const auto cache = cache_.lock())
        cache->give(sql_, std::move(query_), generation_);
    query_.reset();
}

std::unique_ptr<QSqlQuery> StatementCache::take(const QString& sql)
{
    const auto it = kept_.find(sql);
    if (it == kept_.end())
        return {};
    std::unique_ptr<QSqlQuery> q = std::move(it->second.query);
    kept_.erase(it);
    return q;
}

void StatementCache::give(const QString& sql, std::unique_ptr<QSqlQuery> query, quint64 generation)
{
    query->finish(); // no result, no read snapshot left open
    if (generation != generation_)
        return;
    if (kept_.size() >= MaxKept) {
        auto oldest = kept_.begin();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        kept_.erase(oldest);
    }
    kept_.emplace(sql, Kept{std::move(query), ++uses_});
}

void StatementCache::clear()
{
    kept_.clear();
    ++generation_;
}

bool IsIdentifier(const QString& name)
{
    // [A-Za-z_][A-Za-z0-9_]{0,62}, checked by hand: every write of a data set asks for each column.
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

const QString& CheckIdentifier(const QString& name)
{
    if (!IsIdentifier(name))
        throw DbError(QStringLiteral("not a valid table or column name: \"%1\"").arg(name));
    return name;
}

} // namespace tarn::db
