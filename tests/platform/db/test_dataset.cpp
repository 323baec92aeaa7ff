// The data set's change log: edits, inserts and deletes applied by original key values.
#include "TestDb.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class DataSetTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        conn->exec(QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY, code VARCHAR(20), qty DOUBLE PRECISION)"));
        for (int i = 1; i <= 3; ++i)
            conn->exec(QStringLiteral("INSERT INTO item VALUES (?, ?, ?)"), {i, QStringLiteral("C%1").arg(i), i * 1.0});
        ds.load(*conn, QStringLiteral("SELECT id, code, qty FROM item ORDER BY id"));
    }
    QString codes()
    {
        QStringList out;
        auto q = conn->query(QStringLiteral("SELECT code, qty FROM item ORDER BY id"));
        while (q.next())
            out << QStringLiteral("%1=%2").arg(q.text(QStringLiteral("code"))).arg(q.number(QStringLiteral("qty")));
        return out.join(QLatin1Char(','));
    }
    db::DataSet ds;
};

TEST_F(DataSetTest, AppliesEditsInsertsAndDeletes)
{
    ASSERT_EQ(ds.rowCount(), 3);
    ds.setValue(0, QStringLiteral("QTY"), 10.0);
    ds.setValue(0, QStringLiteral("id"), 11); // a changed key is found by its original value
    EXPECT_EQ(ds.originalValue(0, 0).toInt(), 1);
    ds.deleteRow(1);
    const int r = ds.appendRow();
    ds.setValue(r, QStringLiteral("id"), 4);
    ds.setValue(r, QStringLiteral("code"), QStringLiteral("新"));
    EXPECT_TRUE(ds.hasChanges());
    ds.applyUpdates(*conn, QStringLiteral("item"), {QStringLiteral("id")});
    ds.mergeChangeLog();
    EXPECT_FALSE(ds.hasChanges());
    EXPECT_EQ(codes(), QStringLiteral("C3=3,新=0,C1=10"));
}

TEST_F(DataSetTest, RowChangedByAnotherOperatorRollsBackEverything)
{
    ds.setValue(0, QStringLiteral("qty"), 5.0);
    ds.setValue(2, QStringLiteral("qty"), 7.0);
    conn->exec(QStringLiteral("DELETE FROM item WHERE id = 3")); // someone else
    EXPECT_THROW(ds.applyUpdates(*conn, QStringLiteral("item"), {QStringLiteral("id")}), db::DbError);
    EXPECT_EQ(codes(), QStringLiteral("C1=1,C2=2"));
    EXPECT_EQ(conn->transactionDepth(), 0);
}

TEST_F(DataSetTest, CancelRestoresTheValuesAsRead)
{
    ds.setValue(0, QStringLiteral("code"), QStringLiteral("X"));
    ds.deleteRow(1);
    ds.appendRow();
    ds.cancelUpdates();
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_FALSE(ds.hasChanges());
    EXPECT_EQ(ds.value(0, QStringLiteral("code")).toString(), QStringLiteral("C1"));
    EXPECT_THROW(ds.value(0, QStringLiteral("nope")), db::DbError);
    EXPECT_THROW(ds.applyUpdates(*conn, QStringLiteral("item; DROP TABLE item"), {QStringLiteral("id")}),
                 db::DbError);
}

} // namespace
