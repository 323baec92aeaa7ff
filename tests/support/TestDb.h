// Fresh company databases for data tests, on SQLite or on PostgreSQL.
//
// ctest runs every data test twice, with TARN_TEST_DB=sqlite and TARN_TEST_DB=pg. The
// PostgreSQL server comes from TARN_TEST_PG ("postgresql://user@host:port/db"), which the
// test script sets after starting its private server; without it the PostgreSQL run skips.
#pragma once
#include "AllocationCheck.h"
#include "platform/db/Connection.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace tarn::test {

db::Kind CurrentKind();
bool PostgresConfigured();
// The server of TARN_TEST_PG (its maintenance database).
db::ConnectionParams PostgresServer();

// A loopback port that nothing listens on (free when the call returns).
quint16 FreeLoopbackPort();

// Drops the per-process PostgreSQL template, and the databases given to KeepUntilEnd; main()
// calls it after the tests.
void DropTemplates();
// Points local settings back at this run's own folder (set by main) after a test used another.
void RestoreSettingsDir();

// A new database with the schema of every module linked into the test program installed.
// Built from a per-process template, so each test starts from the same fresh state.
class TestDb {
public:
    explicit TestDb(db::Kind kind = CurrentKind());
    // A copy of the database `source` (a file copy, or a database made from it as template on
    // PostgreSQL, which must then have no open connection).
    explicit TestDb(const db::ConnectionParams& source);
    ~TestDb();
    const db::ConnectionParams& params() const { return params_; }
    std::unique_ptr<db::Connection> connect() const;
private:
    db::ConnectionParams params_;
};

// A database that lives until DropTemplates (a fixture's own template, made once per process).
void KeepUntilEnd(std::unique_ptr<TestDb> database);

// A fixture's connection to its database, opened when the test first uses it: many tests work
// through connections of their own, and on PostgreSQL each connection costs a server process.
// It connects to the database the fixture holds at that moment.
class FixtureConnection {
public:
    explicit FixtureConnection(const std::unique_ptr<TestDb>& database) : db_(database) {}
    db::Connection* get() const;
    db::Connection* operator->() const { return get(); }
    db::Connection& operator*() const { return *get(); }
    FixtureConnection& operator=(std::unique_ptr<db::Connection> opened)
    {
        conn_ = std::move(opened);
        return *this;
    }
    // Closes it; the next use opens it again.
    void reset() { conn_.reset(); }
private:
    const std::unique_ptr<TestDb>& db_;
    mutable std::unique_ptr<db::Connection> conn_;
};

// Base fixture: a fresh database and a connection `conn` to it. Every test ends with the
// allocation check (AllocationCheck.h): each item's stored allocation equals what its open rows
// hold, or, after DeclareAllocationBaseline, differs from it by what it did then.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The test's database: a copy of the schema's template, unless a fixture gives another.
    virtual std::unique_ptr<TestDb> newDb() { return std::make_unique<TestDb>(); }
    // For a fixture that seeds bare figures (what other orders hold, with no rows behind them)
    // or a test that plays another client's bare write: checks what came before (the end check
    // now), runs `bareWrites`, and from then on expects each item's figure less its rows
    // unchanged (AllocationBaseline::Declare). The baseline taken is returned for a check of
    // the flow before the test's end.
    AllocationBaseline DeclareAllocationBaseline(const std::function<void()>& bareWrites);
    // After a step that sets the figures from the rows (an upgrade): expects each figure equal
    // to its rows now, and from then on, whatever baseline was declared before.
    void DeclareAllocationsMatchRows();
    // The end check now.
    void CheckAllocations();
    std::unique_ptr<TestDb> db;
    FixtureConnection conn{db};
};

} // namespace tarn::test

// Skips the PostgreSQL run of a test when no test server is configured.
#define TARN_REQUIRE_DB()                                                                        \
    do {                                                                                         \
        if (::tarn::test::CurrentKind() == ::tarn::db::Kind::PostgreSQL                          \
            && !::tarn::test::PostgresConfigured())                                              \
            GTEST_SKIP() << "no PostgreSQL test server (TARN_TEST_PG)";                          \
    } while (0)
