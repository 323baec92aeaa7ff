// Multi-row statements of the imports: many rows of a wide table go in blocks that bind no more
// values than the database takes, a block size of the caller's is kept, and a text longer than
// its column is refused before it is written.
#include "TestDb.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <gtest/gtest.h>

using namespace tarn;

namespace {

class BulkInsertTest : public test::DbTest {};

TEST_F(BulkInsertTest, RowsOfAWideTableGoInBlocksUnderTheBindLimit)
{
    TARN_REQUIRE_DB();
    constexpr int Width = 400; // SQLite's 32,766 values take 81 rows of it
    QStringList columns, definitions;
    for (int i = 0; i < Width; ++i) {
        columns << QStringLiteral("c%1").arg(i);
        definitions << columns.last() + QStringLiteral(" INTEGER");
    }
    conn->exec(QStringLiteral("CREATE TABLE bulk_wide (%1)").arg(definitions.join(QLatin1Char(','))));
    struct Case {
        int maxRows, rows;
    };
    for (const Case k : {Case{0, 250}, Case{3, 7}, Case{0, 1}}) {
        conn->exec(QStringLiteral("DELETE FROM bulk_wide"));
        basedata::BulkInsert insert(*conn, QStringLiteral("bulk_wide"), columns, k.maxRows);
        EXPECT_LE(insert.rowsPerStatement() * Width, basedata::BulkInsert::BindLimit(*conn));
        if (k.maxRows > 0) {
            EXPECT_EQ(insert.rowsPerStatement(), k.maxRows);
        }
        int statements = 0;
        qint64 reported = 0;
        insert.onWritten([&](qint64 written) {
            ++statements;
            reported = written;
        });
        for (int r = 0; r < k.rows; ++r) {
            QVariantList values;
            for (int i = 0; i < Width; ++i)
                values << r * Width + i;
            insert.add(values);
        }
        insert.flush();
        const int per = insert.rowsPerStatement();
        EXPECT_EQ(statements, (k.rows + per - 1) / per) << k.rows;
        EXPECT_EQ(reported, k.rows);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM bulk_wide")).toInt(), k.rows);
        // Every value in its row and column: the last column holds r * Width + Width - 1.
        const qint64 last = qint64(k.rows) * (k.rows - 1) / 2 * Width + qint64(k.rows) * (Width - 1);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT SUM(c399) FROM bulk_wide")).toLongLong(), last) << k.rows;
    }
}

// SQLite would keep the longer text whole: it is refused on both databases, also after a full
// block went in, and the caller's transaction takes back what was written.
TEST_F(BulkInsertTest, ATextLongerThanItsColumnIsRefusedBeforeItIsWritten)
{
    TARN_REQUIRE_DB();
    conn->exec(QStringLiteral("CREATE TABLE bulk_named (id INTEGER, name VARCHAR(5))"));
    try {
        db::Transaction tx(*conn);
        basedata::BulkInsert insert(*conn, QStringLiteral("bulk_named"), {QStringLiteral("id"), QStringLiteral("name")}, 2);
        insert.add({1, QStringLiteral("甲乙丙丁戊")});
        insert.add({2, QStringLiteral("ab   ")});
        insert.add({3, QStringLiteral("abcdef")});
        insert.flush();
        tx.commit();
        ADD_FAILURE() << "a text of 6 characters went into a column of 5";
    } catch (const db::ValueTooLong& e) {
        EXPECT_EQ(e.tooLong().column, QStringLiteral("name"));
        EXPECT_EQ(e.tooLong().maxLength, 5);
        EXPECT_EQ(e.tooLong().length, 6);
    }
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM bulk_named")).toInt(), 0);
}

} // namespace
