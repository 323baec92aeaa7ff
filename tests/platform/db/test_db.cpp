// The database layer on both databases: bound values, dates, transactions and savepoints,
// the dialect's date arithmetic, identifiers, the schema installer, the prepared statements
// each connection keeps, and its side connection.
#include "TestDb.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace tarn;
using tarn::db::DbError;

namespace {

// Exercises a connection against a real database, from single bound values up to statements kept
// between runs. SetUp creates the table t for each DbLayer test; the day number and connection
// parameter tests need no database and use plain TEST. The transaction tests rely on scope: a
// Transaction that ends without commit undoes its work, and a nested one undoes only its own part.
// The later tests run the same SQL text repeatedly, because a kept statement must behave like a
// new one after other values, nested reads and schema changes. Where the two databases differ, a
// test branches or skips by the dialect.
class DbLayer : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        // The tests of schema changes count on exactly these five columns: SELECT * gives 5 here,
        // then 6 and 7 as columns are added.
        conn->execScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(50), "
                                  "at TIMESTAMP, qty DOUBLE PRECISION, pic BLOB)"));
    }
};

TEST_F(DbLayer, BoundValuesAreStoredAsGivenQuotesIncluded)
{
    const QString tricky = QStringLiteral("O'Brien\"; DROP TABLE t; -- 张三");
    // The explicit length 3 is needed because the bytes begin with a zero, at which a plain C
    // string would end.
    conn->exec(QStringLiteral("INSERT INTO t (id, name, qty, pic) VALUES (?, ?, ?, ?)"),
               {1, tricky, 2.5, QByteArray("\x00\x01\xff", 3)});
    auto q = conn->query(QStringLiteral("SELECT name, qty, pic FROM t WHERE name = ?"), {tricky});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("NAME")), tricky); // column names regardless of case
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("qty")), 2.5);
    EXPECT_EQ(q.value(QStringLiteral("pic")).toByteArray(), QByteArray("\x00\x01\xff", 3));
}

TEST_F(DbLayer, DateTimesCompareCorrectlyWithBoundValues)
{
    const QDateTime t1(QDate(2024, 3, 5), QTime(8, 7, 9));
    conn->exec(QStringLiteral("INSERT INTO t (id, at) VALUES (1, ?)"), {t1});
    conn->exec(QStringLiteral("INSERT INTO t (id, at) VALUES (2, ?)"), {t1.addDays(1)});
    // One second before t1 both rows are later, at t1 itself only the row of the next day is. The
    // equality below holds only if a bound time takes the same form as the stored one.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE at > ?"), {t1.addSecs(-1)}).toInt(), 2);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE at > ?"), {t1}).toInt(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE at = ?"), {t1}).toInt(), 1);
    EXPECT_EQ(db::ToDateTime(conn->scalar(QStringLiteral("SELECT at FROM t WHERE id = 1"))), t1);
    // There is no row 3: a scalar without a row is a null value, not an error.
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT at FROM t WHERE id = 3")).isNull());
}

TEST_F(DbLayer, DialectDateArithmetic)
{
    const auto& d = conn->dialect();
    const QDateTime a(QDate(2024, 2, 28), QTime(23, 59, 0));
    const QDateTime b(QDate(2024, 3, 1), QTime(0, 1, 0));
    // Binds a to the first marker and b to the second, so the differences below run from a to b.
    auto scalar = [&](const QString& expr) {
        return conn->scalar(QStringLiteral("SELECT ") + expr, {a, b});
    };
    // Days are counted by midnights crossed, not by 24 hours elapsed: from 28 February 23:59 to 1
    // March 00:01 is only 24 hours and 2 minutes, but two dates on.
    EXPECT_EQ(scalar(d.diffDays(QStringLiteral("?"), QStringLiteral("?"))).toInt(), 2); // leap day
    // Hours also count boundaries: from the hour 23 on the 28th to the hour 0 on the 1st is 24 + 1
    // = 25, although only 24 full hours have passed.
    EXPECT_EQ(scalar(d.diffHours(QStringLiteral("?"), QStringLiteral("?"))).toInt(), 25);
    EXPECT_EQ(scalar(d.diffMinutes(QStringLiteral("?"), QStringLiteral("?"))).toInt(), 1442);
    const QVariant plus = conn->scalar(QStringLiteral("SELECT ") + d.addDays(QStringLiteral("?"), QStringLiteral("?")),
                                       {a, 2});
    EXPECT_EQ(db::ToDateTime(plus), a.addDays(2));
    const QDateTime now = conn->serverNow();
    // Allows the clocks of server and client to differ by up to two minutes, in either direction.
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(DbLayer, DialectTextPositionCountsCharactersFromOne)
{
    const auto& d = conn->dialect();
    const auto position = [&](const QString& text, const QString& needle) {
        return conn->scalar(QStringLiteral("SELECT ") + d.textPosition(QStringLiteral("?"), QStringLiteral("?")), {text, needle})
            .toInt();
    };
    EXPECT_EQ(position(QStringLiteral("A01"), QStringLiteral("01")), 2);
    EXPECT_EQ(position(QStringLiteral("01A01"), QStringLiteral("01")), 1);
    // The match starts at the third character; counted in UTF-8 bytes it would start at 7.
    EXPECT_EQ(position(QStringLiteral("上海电机厂"), QStringLiteral("电机")), 3);
    // 0 means not found, which is free for that use because positions start at 1.
    EXPECT_EQ(position(QStringLiteral("A01"), QStringLiteral("10")), 0);
}

TEST_F(DbLayer, TransactionRollsBackUnlessCommitted)
{
    {
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (1)"));
    }
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    {
        db::Transaction tx(*conn);
        // The same id as before goes in only because the first block's row was rolled back.
        conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (1)"));
        tx.commit();
    }
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    EXPECT_EQ(conn->transactionDepth(), 0);
}

TEST_F(DbLayer, FailedStatementInsideTransactionLeavesItUsable)
{
    // On PostgreSQL a failed statement aborts the whole transaction unless it ran in a savepoint.
    db::Transaction tx(*conn);
    conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (1)"));
    QString error;
    // The id is already taken by the row above, so the statement fails inside the open
    // transaction; the insert of id 2 further down shows that the transaction can still be used.
    EXPECT_FALSE(db::TryStatement(*conn, [&] { conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (1)")); },
                                  &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(db::TryStatement(*conn, [&] { conn->exec(QStringLiteral("SELECT nope FROM missing")); }));
    conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (2)"));
    {
        db::Transaction inner(*conn); // nested: a savepoint, rolled back alone
        EXPECT_TRUE(inner.isSavepoint());
        conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (3)"));
    }
    tx.commit();
    // Rows 1 and 2 are committed; row 3 went with the inner savepoint.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
}

TEST_F(DbLayer, UniqueViolationIsRecognised)
{
    conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (1)"));
    try {
        conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {1});
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
}

TEST_F(DbLayer, TableAndColumnLookupAndIdentifiers)
{
    EXPECT_TRUE(conn->tableExists(QStringLiteral("T")));
    EXPECT_TRUE(conn->tableExists(QStringLiteral("SAMPLE_ITEM"))); // from the installed schema
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT NAME FROM sample_item")).toString(), QStringLiteral("样品"));
    EXPECT_FALSE(conn->tableExists(QStringLiteral("nothing")));
    // A view is no table: the settings wipes must not empty one.
    conn->exec(QStringLiteral("CREATE VIEW t_view AS SELECT id FROM t"));
    EXPECT_FALSE(conn->tableExists(QStringLiteral("t_view")));
    EXPECT_TRUE(conn->columnExists(QStringLiteral("t"), QStringLiteral("QTY")));
    EXPECT_FALSE(conn->columnExists(QStringLiteral("t"), QStringLiteral("zzz")));

    for (const char* good : {"ID_PUBLISH", "_x", "a1"})
        EXPECT_TRUE(db::IsIdentifier(QString::fromLatin1(good))) << good;
    // A name qualified with a dot is refused as well: an identifier is a single name, so schema
    // and table can't be passed as one.
    for (const char* bad : {"", "1a", "t; DROP TABLE t", "a b", "t--", "dbo.Detail", "a'"})
        EXPECT_FALSE(db::IsIdentifier(QString::fromLatin1(bad))) << bad;
    EXPECT_THROW(db::CheckIdentifier(QStringLiteral("x y")), DbError);
}

TEST_F(DbLayer, SchemaUpgradeRunsOnlyMissingSteps)
{
    const auto steps = db::SchemaInstaller::availableSteps();
    ASSERT_FALSE(steps.isEmpty());
    db::SchemaInstaller installer(*conn);
    // The return value is 0 when no step was left to run.
    EXPECT_EQ(installer.upgrade(), 0); // the test database is fully installed already
    // Takes away only the record of the step, not what the step created. The installer already
    // exists at this point, so isInstalled must see the table as it is now and not as it was at
    // the upgrade.
    conn->exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"),
               {steps.last().module, steps.last().number});
    EXPECT_FALSE(installer.isInstalled(steps.last()));
}

TEST(DayNumber, StoredValuesNullIsDayZero)
{
    // A null and a null text both become 0.0, the same number as 30 December 1899, so the result
    // alone does not tell a missing date from that day.
    EXPECT_EQ(db::ToDayNumber(QVariant()), 0.0);
    EXPECT_EQ(db::ToDayNumber(QVariant(QString())), 0.0);
    EXPECT_EQ(db::ToDayNumber(QVariant(QStringLiteral("1927-05-18 00:00:00"))), 10000.0);
    EXPECT_DOUBLE_EQ(db::ToDayNumber(QVariant(QDateTime(QDate(2024, 3, 5), QTime(12, 0)))), 45356.5);
    // A value that is already a number is taken as a day number and passed on unchanged.
    EXPECT_EQ(db::ToDayNumber(QVariant(40000.0)), 40000.0);
}

TEST(DayNumber, EpochAndFractions)
{
    EXPECT_EQ(db::ToDayNumber(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(db::ToDayNumber(QDate(1927, 5, 18)), 10000.0);
    EXPECT_DOUBLE_EQ(db::ToDayNumber(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), 45356.5);
    // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(db::FromDayNumber(45356.75), QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
    // Negative numbers are valid and count back from the epoch.
    EXPECT_EQ(db::FromDayNumber(-1.0).date(), QDate(1899, 12, 29));
    const QDateTime t(QDate(2024, 3, 5), QTime(8, 7, 9));
    // 08:07:09 is 29229 of 86400 seconds, a fraction a double can't hold exactly, so the way back
    // has to round to give the same time.
    EXPECT_EQ(db::FromDayNumber(db::ToDayNumber(t)), t);
}

TEST(ConnectionParams, UrlsAndDescriptionsHideThePassword)
{
    const auto pg = db::ConnectionParams::fromUrl(QStringLiteral("postgresql://u:secret@h:5544/erp"));
    EXPECT_EQ(pg.kind, db::Kind::PostgreSQL);
    EXPECT_EQ(pg.host, QStringLiteral("h"));
    EXPECT_EQ(pg.port, 5544);
    EXPECT_EQ(pg.database, QStringLiteral("erp"));
    EXPECT_EQ(pg.password, QStringLiteral("secret"));
    EXPECT_FALSE(pg.describe().contains(QStringLiteral("secret")));
    // The password survives this round trip, so url() carries it while describe() leaves it out:
    // only the latter is meant for display.
    const auto back = db::ConnectionParams::fromUrl(pg.url());
    EXPECT_EQ(back.user, QStringLiteral("u"));
    EXPECT_EQ(back.password, QStringLiteral("secret"));
    EXPECT_EQ(back.port, 5544);
    EXPECT_EQ(back.database, QStringLiteral("erp"));
    // A plain path without a scheme is read as an SQLite file.
    const auto lite = db::ConnectionParams::fromUrl(QStringLiteral("/tmp/a.db"));
    EXPECT_EQ(lite.kind, db::Kind::SQLite);
    EXPECT_EQ(lite.path, QStringLiteral("/tmp/a.db"));
}

TEST_F(DbLayer, RepeatedStatementIsPreparedOnceAndExecutedEachTime)
{
    conn->exec(QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"), {1, QStringLiteral("a")});
    conn->exec(QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"), {2, QStringLiteral("b")});
    const QString sql = QStringLiteral("SELECT name FROM t WHERE id = ?");
    // Counted after the inserts, so that the difference found below comes from the SELECT alone.
    const size_t kept = conn->keptStatements();
    // The ids alternate 1, 2, 1, 2, 1, so a run that kept the previous run's value would return
    // the wrong name.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(conn->scalar(sql, {1 + i % 2}).toString(), i % 2 ? QStringLiteral("b") : QStringLiteral("a"));
    EXPECT_EQ(conn->keptStatements(), kept + 1);
    if (conn->dialect().isPostgres()) {
        // On the server: prepared once, executed five times, never deallocated in between.
        db::Query q = conn->query(QStringLiteral("SELECT generic_plans + custom_plans FROM pg_prepared_statements "
                                                 "WHERE statement LIKE ?"),
                                  {QStringLiteral("%SELECT name FROM t WHERE id = $1")});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 5);
        // A second row would mean that the same text had been prepared twice. The query on the
        // catalogue does not find itself, as its own text ends in LIKE and not in the pattern
        // looked for.
        EXPECT_FALSE(q.next());
    }
}

// A kept statement binds again only what changed: values QVariant finds equal but that are
// stored differently (a null and an empty text, 0 and -0, an integer and a double) must still
// be stored as given, run after run.
TEST_F(DbLayer, KeptStatementStoresEachRunsValuesAsGiven)
{
    const QString insert = QStringLiteral("INSERT INTO t (id, name, qty) VALUES (?, ?, ?)");
    const struct {
        // The order matters, since each run is compared with the one before it: a null name is
        // followed by an empty one, 0.0 by -0.0, the integer 2 by the double 2.0.
        QVariant name, qty;
    } runs[] = {{QString(), 1.5},
                {QStringLiteral(""), 1.5},
                {QString(), 1.5 + 1e-12},
                {QStringLiteral("x"), 0.0},
                {QStringLiteral("x"), -0.0},
                {QStringLiteral("x"), QVariant()},
                {QVariant(), 2},
                {QStringLiteral("x"), 2.0}};
    int id = 0;
    // All runs are inserted before anything is read back, so the kept INSERT goes from one set of
    // values straight to the next.
    for (const auto& run : runs)
        conn->exec(insert, {++id, run.name, run.qty});
    id = 0;
    for (const auto& run : runs) {
        // The database itself says whether a value is null, since a null and an empty text both
        // read as an empty string.
        db::Query q = conn->query(QStringLiteral("SELECT name, qty, CASE WHEN name IS NULL THEN 1 ELSE 0 END, "
                                                 "CASE WHEN qty IS NULL THEN 1 ELSE 0 END FROM t WHERE id = ?"),
                                  {++id});
        ASSERT_TRUE(q.next());
        SCOPED_TRACE(id);
        // In Qt 6 a QVariant holding a null QString is not null itself, so the text inside has to
        // be asked too.
        const bool nullName = run.name.isNull() || run.name.toString().isNull();
        EXPECT_EQ(q.value(2).toInt(), nullName ? 1 : 0);
        if (!nullName) {
            EXPECT_EQ(q.value(0).toString(), run.name.toString());
        }
        EXPECT_EQ(q.value(3).toInt(), run.qty.isNull() ? 1 : 0);
        if (!run.qty.isNull()) {
            EXPECT_EQ(q.value(1).toDouble(), run.qty.toDouble());
        }
    }
}

TEST_F(DbLayer, NestedUseOfTheSameStatementReadsBothResults)
{
    for (int i = 1; i <= 3; ++i)
        conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {i});
    const QString sql = QStringLiteral("SELECT id FROM t WHERE id >= ? ORDER BY id");
    auto readAll = [&](db::Query& q) {
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    };
    // This query stays open while the same SQL runs again below. The inner one needs a statement
    // of its own: sharing this one would bind it to 2 and read it to its end, leaving nothing for
    // the outer loop.
    db::Query outer = conn->query(sql, {1});
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.value(0).toInt(), 1);
    {
        // While the outer query holds its statement, a statement per row read.
        db::Query inner = conn->query(sql, {2});
        EXPECT_EQ(readAll(inner), (QList<int>{2, 3}));
        conn->exec(QStringLiteral("UPDATE t SET name = ? WHERE id = ?"), {QStringLiteral("x"), 1});
    }
    // Row 1 was read before the inner block, so 2 and 3 are what is left.
    EXPECT_EQ(readAll(outer), (QList<int>{2, 3}));
}

TEST_F(DbLayer, KeptStatementLeavesNoReadSnapshotOpen)
{
    if (!conn->dialect().isSQLite())
        GTEST_SKIP() << "a read snapshot that blocks checkpoints is SQLite's";
    for (int i = 1; i <= 3; ++i)
        conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {i});
    {
        // In SQLite a SELECT that is not read to its end holds its read snapshot. When q goes out
        // of scope the statement stays prepared, but it has to be reset, or the snapshot would
        // stay open with it.
        db::Query q = conn->query(QStringLiteral("SELECT id FROM t WHERE id > ?"), {0});
        ASSERT_TRUE(q.next()); // read in part only
    }
    auto other = db->connect();
    other->exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {4});
    // A full checkpoint gets through only when no connection reads an older snapshot.
    db::Query checkpoint = other->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(checkpoint.next());
    EXPECT_EQ(checkpoint.value(0).toInt(), 0) << "the checkpoint was blocked";
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE id > ?"), {0}).toInt(), 4);
}

TEST_F(DbLayer, KeptStatementFollowsSchemaChanges)
{
    conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {1});
    const QString sql = QStringLiteral("SELECT * FROM t WHERE id = ?");
    // The star is resolved to columns when the statement is prepared, so a kept one must be
    // prepared again after an ALTER. The query is a temporary that ends with this line, so no read
    // is open when the table changes.
    EXPECT_EQ(conn->query(sql, {1}).columnCount(), 5);
    auto other = db->connect();
    other->exec(QStringLiteral("ALTER TABLE t ADD COLUMN extra INTEGER"));
    EXPECT_EQ(conn->query(sql, {1}).columnCount(), 6); // changed by another connection
    conn->exec(QStringLiteral("ALTER TABLE t ADD COLUMN extra2 INTEGER"));
    EXPECT_EQ(conn->query(sql, {1}).columnCount(), 7); // and by this one
}

TEST_F(DbLayer, KeptStatementFollowsSchemaChangesOfAnotherProgram)
{
    if (!conn->dialect().isSQLite())
        GTEST_SKIP() << "PostgreSQL refuses a changed kept statement itself (tested above)";
    conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {1});
    const QString sql = QStringLiteral("SELECT * FROM t WHERE id = ?");
    EXPECT_EQ(conn->query(sql, {1}).columnCount(), 5);
    {
        // Not through this program's connections: a plain driver connection of its own.
        QSqlDatabase outside = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        // Opens the same database file past the connection class, so conn can learn of the change
        // only from the database.
        outside.setDatabaseName(conn->params().path);
        ASSERT_TRUE(outside.open());
        QSqlQuery alter(outside);
        ASSERT_TRUE(alter.exec(QStringLiteral("ALTER TABLE t ADD COLUMN extra INTEGER")));
    }
    // Qt wants every QSqlDatabase and QSqlQuery of a connection gone before it is removed, which
    // is why they live in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    EXPECT_EQ(conn->query(sql, {1}).columnCount(), 6);
}

TEST_F(DbLayer, SideConnectionCommitsWhateverTheTransactionDoes)
{
    if (!conn->dialect().isPostgres())
        GTEST_SKIP() << "SQLite has one writer at a time: its side connection would wait on the transaction";
    db::Transaction tx(*conn);
    conn->exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {1});
    // The id must differ from the one above: PostgreSQL would make an insert of the same key wait
    // for the open transaction, which this same thread could then never end.
    conn->sideConnection().exec(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {2});
    EXPECT_EQ(&conn->sideConnection(), &conn->sideConnection()); // opened once, kept
    tx.rollback();
    // A highest id of 2 and a count of 1 together show that only the side connection's row is
    // left.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT MAX(id) FROM t")).toInt(), 2);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

} // namespace
