// The data set's change log: edits, inserts and deletes applied by original key values.
#include "TestDb.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include <functional>
#include <optional>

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

// A name finds the first column that equals it regardless of case, spelt as a QString or as
// Latin-1; data sets with the same columns (which share their index) find the same.
TEST(DataSetColumns, FindTheFirstColumnRegardlessOfCase)
{
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("Item_Code"), QStringLiteral("item_code"),
                              QStringLiteral("Qty"), QStringLiteral("数量"), QStringLiteral("\u212A")}; // Kelvin sign
    db::DataSet a, b;
    a.setColumns(columns);
    b.setColumns(columns);
    const struct {
        const char* name;
        int column;
    } cases[] = {{"ID", 0}, {"id", 0}, {"iD", 0}, {"ITEM_CODE", 1}, {"item_code", 1}, {"Item_Code", 1},
                 {"qty", 3}, {"k", 5}, {"K", 5}, {"Qt", -1}, {"Qtyy", -1}, {"", -1}, {"item code", -1}};
    for (const auto& c : cases) {
        for (const db::DataSet* d : {&a, &b}) {
            EXPECT_EQ(d->columnIndex(QString::fromLatin1(c.name)), c.column) << c.name;
            EXPECT_EQ(d->columnIndex(QLatin1StringView(c.name)), c.column) << c.name;
        }
    }
    EXPECT_EQ(a.columnIndex(QStringLiteral("数量")), 4);
    EXPECT_EQ(a.columnIndex(QStringLiteral("\u212A")), 5);
    EXPECT_EQ(a.columnIndex(QLatin1StringView("\xC4")), -1);
    const int r = a.appendRow();
    a.setValue(r, QLatin1StringView("qTY"), 3.5);
    EXPECT_EQ(a.value(r, QStringLiteral("QTY")).toDouble(), 3.5);
    EXPECT_EQ(a.value(r, 3).toDouble(), 3.5);
    EXPECT_THROW(a.value(r, QLatin1StringView("nope")), db::DbError);
    EXPECT_EQ(db::DataSet().columnIndex(QStringLiteral("ID")), -1);
    // Many columns: every one is found, each by its own name.
    QStringList wide;
    for (int i = 0; i < 300; ++i)
        wide << QStringLiteral("Col_%1").arg(i);
    db::DataSet w;
    w.setColumns(wide);
    for (int i = 0; i < wide.size(); ++i)
        ASSERT_EQ(w.columnIndex(wide.at(i).toUpper()), i);
}

// Inserted rows go in multi-row INSERTs: each run of consecutive rows that give values to the
// same columns is one statement (chunked), written in the rows' order, all or nothing.
class InsertRunTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        // seq numbers the rows in the order they went in; code is unique.
        const QString seq = conn->dialect().isPostgres() ? QStringLiteral("SERIAL PRIMARY KEY")
                                                         : QStringLiteral("INTEGER PRIMARY KEY");
        conn->exec(QStringLiteral("CREATE TABLE line (seq %1, code VARCHAR(20) NOT NULL UNIQUE, qty DOUBLE PRECISION, "
                                  "state VARCHAR(4) DEFAULT 'NEW')")
                       .arg(seq));
        conn->columnFacts().columns(QStringLiteral("line")); // read once, before any count
        ds.load(*conn, QStringLiteral("SELECT seq, code, qty, state FROM line"));
    }
    void add(const QString& code, const QVariant& qty = {}, const QVariant& state = {})
    {
        const int r = ds.appendRow();
        ds.setValue(r, QStringLiteral("code"), code);
        ds.setValue(r, QStringLiteral("qty"), qty);
        ds.setValue(r, QStringLiteral("state"), state);
    }
    // The rows as stored, in the order they went in: code/qty/state.
    QStringList stored()
    {
        QStringList out;
        auto q = conn->query(QStringLiteral("SELECT code, qty, state FROM line ORDER BY seq"));
        while (q.next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q.text(QStringLiteral("code")),
                            q.value(1).isNull() ? QStringLiteral("-") : QString::number(q.value(1).toDouble()),
                            q.text(QStringLiteral("state")));
        return out;
    }
    quint64 statementsOf(const std::function<void()>& fn)
    {
        const quint64 before = db::StatementsRun();
        fn();
        return db::StatementsRun() - before;
    }
    void apply() { ds.applyUpdates(*conn, QStringLiteral("line"), {QStringLiteral("seq")}); }
    db::DataSet ds;
};

TEST_F(InsertRunTest, RowsWithTheSameColumnsAreOneStatementInTheirOrder)
{
    add(QStringLiteral("A"), 1.5);
    add(QStringLiteral("B"), 2.0);
    add(QStringLiteral("C"), 3.0);
    // One INSERT, without a transaction of its own, and without a savepoint inside the caller's.
    EXPECT_EQ(statementsOf([&] { apply(); }), 1u);
    ds.mergeChangeLog();
    add(QStringLiteral("D"), 4.0);
    add(QStringLiteral("E"), 5.0);
    db::Transaction tx(*conn);
    EXPECT_EQ(statementsOf([&] { apply(); }), 1u);
    tx.commit();
    EXPECT_EQ(stored(), (QStringList{"A/1.5/NEW", "B/2/NEW", "C/3/NEW", "D/4/NEW", "E/5/NEW"}));
    EXPECT_EQ(ds.rowCount(), 5);
    EXPECT_EQ(ds.value(3, QStringLiteral("code")).toString(), QStringLiteral("D"));
}

TEST_F(InsertRunTest, NullsLeaveTheColumnDefault)
{
    add(QStringLiteral("A"), 1.0);
    add(QStringLiteral("B"));                            // no qty
    add(QStringLiteral("C"));
    add(QStringLiteral("D"), 4.0, QStringLiteral("DONE")); // a state of its own
    add(QStringLiteral("E"), 5.0);
    // PostgreSQL takes DEFAULT among the values: one statement. On SQLite the rows that name
    // the same columns: A | B C | D | E, in one transaction.
    EXPECT_EQ(statementsOf([&] { apply(); }), conn->dialect().isPostgres() ? 1u : 4u + 2u);
    EXPECT_EQ(stored(), (QStringList{"A/1/NEW", "B/-/NEW", "C/-/NEW", "D/4/DONE", "E/5/NEW"}));
}

TEST_F(InsertRunTest, ChangedRowsAreWrittenInTheirPlace)
{
    add(QStringLiteral("X"), 1.0);
    add(QStringLiteral("W"), 2.0);
    ds.setValue(0, QStringLiteral("seq"), 1); // the keys the changes are found by
    ds.setValue(1, QStringLiteral("seq"), 2);
    apply();
    ds.mergeChangeLog();
    // The stored X becomes Y before a new X goes in (the code is unique); W goes.
    ds.setValue(0, QStringLiteral("code"), QStringLiteral("Y"));
    ds.deleteRow(1);
    add(QStringLiteral("X"), 3.0);
    add(QStringLiteral("V"), 4.0);
    ds.setValue(1, QStringLiteral("seq"), 3);
    ds.setValue(2, QStringLiteral("seq"), 4);
    apply();
    EXPECT_EQ(stored(), (QStringList{"Y/1/NEW", "X/3/NEW", "V/4/NEW"}));
}

TEST_F(InsertRunTest, AFailingRowWritesNothing)
{
    add(QStringLiteral("A"), 1.0);
    apply();
    ds.mergeChangeLog();
    struct Case { const char* name; bool change; bool inTransaction; };
    for (const Case& k : {Case{"one insert", false, false}, Case{"one insert in the caller's transaction", false, true},
                          Case{"a change and an insert", true, false}}) {
        SCOPED_TRACE(k.name);
        if (k.change)
            ds.setValue(0, QStringLiteral("qty"), 9.0);
        add(QStringLiteral("B"), 2.0);
        add(QStringLiteral("A"), 3.0); // the code is taken
        add(QStringLiteral("C"), 4.0);
        std::optional<db::Transaction> tx;
        if (k.inTransaction)
            tx.emplace(*conn);
        EXPECT_THROW(apply(), db::DbError);
        tx.reset();
        EXPECT_EQ(conn->transactionDepth(), 0);
        EXPECT_EQ(stored(), QStringList{"A/1/NEW"});
        ds.cancelUpdates();
    }
}

TEST_F(InsertRunTest, ALargeBatchGoesInChunksAllOrNothing)
{
    constexpr int Rows = 1200; // 2400 values: more than one statement's worth
    for (int i = 0; i < Rows; ++i)
        add(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), i);
    // The last row repeats the first code: no chunk stays written.
    add(QStringLiteral("K0000"), 0.5);
    EXPECT_THROW(apply(), db::DbError);
    EXPECT_TRUE(stored().isEmpty());

    ds.deleteRow(Rows);
    const quint64 statements = statementsOf([&] { apply(); });
    EXPECT_GT(statements, 3u);       // chunks, in a transaction
    EXPECT_LT(statements, 3u + 10u);
    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), Rows);
    for (int i = 0; i < Rows; ++i)
        ASSERT_EQ(rows.at(i), QStringLiteral("K%1/%2/NEW").arg(i, 4, 10, QLatin1Char('0')).arg(i)) << i;
}

} // namespace
