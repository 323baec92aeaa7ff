// The prepared statements of one connection, kept by their SQL text so that a statement run
// again is executed at once (on PostgreSQL one round trip instead of prepare, execute and
// deallocate).
//
// A statement is handed out to one user at a time (CachedStatement); a nested use of the same
// text while the first still holds it prepares another. Given back, it is reset first, so it
// keeps no result and no read snapshot open (SQLite would otherwise hold back writers and
// checkpoints). The cache keeps at most MaxKept statements, dropping the least recently used.
#pragma once
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <unordered_map>

namespace tarn::db {

class StatementCache;

// A statement taken from a connection's cache; goes back to it when destroyed.
class CachedStatement {
public:
    CachedStatement() = default;
    CachedStatement(std::weak_ptr<StatementCache> cache, QString sql, std::unique_ptr<QSqlQuery> query,
                    quint64 generation);
    ~CachedStatement();
    CachedStatement(CachedStatement&& other) noexcept = default;
    CachedStatement& operator=(CachedStatement&& other) noexcept;
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;

    QSqlQuery& query() { return *query_; }
    const QSqlQuery& query() const { return *query_; }
    // Gives the statement back now (the object is empty afterwards).
    void release();

private:
    std::weak_ptr<StatementCache> cache_;
    QString sql_;
    std::unique_ptr<QSqlQuery> query_;
    quint64 generation_ = 0;
};

class StatementCache {
public:
    static constexpr size_t MaxKept = 128;

    // A kept statement of this text, or nothing.
    std::unique_ptr<QSqlQuery> take(const QString& sql);
    // Keeps a statement after its use (reset); one prepared before the last clear() is dropped.
    void give(const QString& sql, std::unique_ptr<QSqlQuery> query, quint64 generation);
    // Drops every kept statement, and those handed out when they come back.
    void clear();
    quint64 generation() const { return generation_; }
    size_t size() const { return kept_.size(); }

private:
    struct Kept {
        std::unique_ptr<QSqlQuery> query;
        quint64 lastUse = 0;
    };
    std::unordered_multimap<QString, Kept> kept_;
    quint64 uses_ = 0;
    quint64 generation_ = 0;
};

} // namespace tarn::db
