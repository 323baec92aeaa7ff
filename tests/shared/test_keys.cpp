// Key allocation through ID_PUBLISH, on both databases, including races between connections
// and keys taken inside a transaction that is still open.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/Transaction.h"
#include "shared/KeyReservation.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QThread>
#include <functional>
#include <set>

using namespace tarn;

namespace {

class Keys : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("CREATE TABLE kt (ID INTEGER PRIMARY KEY, doc INTEGER, line INTEGER)"));
    }
    // Reserves the keys from..to of kt in one statement.
    void reserve(int from, int to)
    {
        c().exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM s WHERE i < ?) "
                                "INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT 'kt', i FROM s"),
                 {from, to});
    }
    void rows(std::initializer_list<int> ids)
    {
        for (int id : ids)
            c().exec(QStringLiteral("INSERT INTO kt (ID) VALUES (?)"), {id});
    }
    int next() { return dm->GetNextID(QStringLiteral("kt"), QStringLiteral("ID")); }
    // A client of its own (module and connection) on a thread of its own.
    std::unique_ptr<QThread> client(const std::function<void(TdmUpdata&, test::ScriptedOperator&)>& work)
    {
        return std::unique_ptr<QThread>(QThread::create([this, work] {
            test::ScriptedOperator threadOp;
            TdmUpdata threadDm(threadOp, QDir::tempPath());
            threadDm.AttachConnection(db->connect());
            work(threadDm, threadOp);
        }));
    }
};

TEST_F(Keys, CandidatesFromReservationsAndTable)
{
    struct Case { const char* name; int reservedTo; std::vector<int> extraReserved; int tableMax; int expected; };
    const Case cases[] = {
        {"empty", 0, {}, 0, 1},
        {"reservations ahead", 100, {}, 50, 101},
        {"table ahead", 100, {}, 150, 151},
        {"gap above 30000 takes the smaller plus one", 0, {40000}, 4, 6},
        {"gap of exactly 30000 takes the larger", 0, {30004}, 4, 30005},
        {"no reservations", 0, {}, 77, 78},
    };
    for (const Case& k : cases) {
        c().exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = 'kt'"));
        c().exec(QStringLiteral("DELETE FROM kt"));
        if (k.reservedTo)
            reserve(1, k.reservedTo);
        for (int r : k.extraReserved)
            reserve(r, r);
        if (k.tableMax)
            rows({k.tableMax});
        EXPECT_EQ(dm->GetNextID(QStringLiteral("kt"), QStringLiteral("ID")), k.expected) << k.name;
    }
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Keys, TakenCandidateMovesOnToTheNextFreeKey)
{
    rows({4});
    reserve(40000, 40000);
    reserve(6, 7); // the smaller candidate 6 and the key after it are taken
    EXPECT_EQ(next(), 8);
    EXPECT_EQ(next(), 9);

    // Keys the table holds are skipped as well: reservations up to 10, the table's keys 12,
    // 13 and 40000 give the candidate 12.
    c().exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = 'kt'"));
    c().exec(QStringLiteral("DELETE FROM kt"));
    reserve(1, 10);
    rows({12, 13, 40000});
    EXPECT_EQ(next(), 14);

    // More than a thousand taken keys in a row after the candidate: the key after the larger
    // of the two, even though a free key (2500) lies further on.
    c().exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = 'kt'"));
    c().exec(QStringLiteral("DELETE FROM kt"));
    rows({5});
    reserve(1, 2499);
    reserve(2501, 35000);
    EXPECT_EQ(next(), 35001);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Keys, ReservationsFarAheadOfTheTableKeepGivingKeys)
{
    reserve(1, 40000);
    rows({5});
    // The candidate is 7 (40001 and 6 lie more than 30000 apart): the first free key after it.
    EXPECT_EQ(next(), 40001);
    EXPECT_EQ(next(), 40002);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Keys, NoKeyLeftShowsTheMessageAndGivesZero)
{
    rows({2147483647});
    EXPECT_EQ(next(), 0);
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("可能网络连接不稳")));

    // The reservation itself shows nothing: that is the caller's (the server shows none).
    EXPECT_EQ(ReserveKey(c(), QStringLiteral("kt"), QStringLiteral("ID")), 0);
    EXPECT_EQ(op.shown().size(), 1u);
}

TEST_F(Keys, LostRaceInsideCallersTransactionKeepsItUsable)
{
    rows({4});
    reserve(40000, 40000);
    reserve(6, 6);
    db::Transaction tx(c());
    c().exec(QStringLiteral("UPDATE kt SET doc = 1"));
    EXPECT_EQ(dm->GetNextID(QStringLiteral("kt"), QStringLiteral("ID")), 7);
    c().exec(QStringLiteral("INSERT INTO kt (ID) VALUES (7)"));
    tx.commit();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM kt WHERE doc = 1")).toInt(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM kt")).toInt(), 2);
}

TEST_F(Keys, NamesAreCheckedAndUnknownTablesFallBack)
{
    EXPECT_EQ(dm->GetNextID(QStringLiteral("kt; DROP TABLE kt"), QStringLiteral("ID")), 0);
    EXPECT_EQ(dm->GetNextID(QStringLiteral("kt"), QStringLiteral("ID)--")), 0);
    EXPECT_TRUE(c().tableExists(QStringLiteral("kt")));
    // A table that does not exist reads as empty: its first key is 1, then 2.
    EXPECT_EQ(dm->GetNextID(QStringLiteral("no_such_table"), QStringLiteral("ID")), 1);
    EXPECT_EQ(dm->GetNextID(QStringLiteral("no_such_table"), QStringLiteral("ID")), 2);
}

TEST_F(Keys, LastKeyAndLineNumbers)
{
    EXPECT_EQ(dm->GetLastKey(QStringLiteral("kt"), QStringLiteral("ID")), 0);
    rows({12});
    EXPECT_EQ(dm->GetLastKey(QStringLiteral("kt"), QStringLiteral("ID")), 12);
    reserve(30, 30);
    EXPECT_EQ(dm->GetLastKey(QStringLiteral("kt"), QStringLiteral("ID")), 30);
    EXPECT_EQ(dm->GetLastKey(QStringLiteral("kt'"), QStringLiteral("ID")), 0);

    c().exec(QStringLiteral("INSERT INTO kt (ID, doc, line) VALUES (1, 5, 1), (2, 5, 3), (3, 6, 9)"));
    EXPECT_EQ(dm->NextNumberWhere(QStringLiteral("line"), QStringLiteral("kt"), QStringLiteral("doc"), 5), 4);
    EXPECT_EQ(dm->NextNumberWhere(QStringLiteral("line"), QStringLiteral("kt"), QStringLiteral("doc"), 7), 1);
    EXPECT_THROW(dm->NextNumberWhere(QStringLiteral("line"), QStringLiteral("kt x"), QStringLiteral("doc"), 7),
                 db::DbError);
}

TEST_F(Keys, ManyClientsAtOnceEachGetTheirOwnKeys)
{
    constexpr int Clients = 16, PerClient = 500;
    // On a new table, and on one whose reservations ran more than 30000 ahead of its rows
    // (every candidate is taken then, and each key is found past them).
    for (const int reservedAhead : {0, 40000}) {
        SCOPED_TRACE(reservedAhead);
        c().exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = 'kt'"));
        if (reservedAhead)
            reserve(1, reservedAhead);
        std::vector<std::vector<int>> got(Clients);
        std::vector<size_t> messages(Clients);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < Clients; ++t) {
            threads.push_back(client([&, t](TdmUpdata& d, test::ScriptedOperator& o) {
                for (int i = 0; i < PerClient; ++i)
                    got[t].push_back(d.GetNextID(QStringLiteral("kt"), QStringLiteral("ID")));
                messages[t] = o.shown().size();
            }));
            threads.back()->start();
        }
        for (auto& th : threads)
            th->wait();
        std::set<int> seen;
        for (int t = 0; t < Clients; ++t) {
            EXPECT_EQ(messages[t], 0u) << "client " << t;
            for (int k : got[t]) {
                EXPECT_NE(k, 0) << "client " << t;
                EXPECT_GT(k, reservedAhead);
                seen.insert(k);
            }
        }
        EXPECT_EQ(seen.size(), size_t(Clients * PerClient));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME='kt'")).toInt(),
                  reservedAhead + Clients * PerClient);
    }
}

TEST_F(Keys, KeyTakenInsideAnOpenTransaction)
{
    rows({1});
    db::Transaction tx(c());
    const int mine = next();
    ASSERT_GT(mine, 0);
    c().exec(QStringLiteral("INSERT INTO kt (ID) VALUES (?)"), {mine});
    EXPECT_EQ(next(), mine + 1); // the same connection again, inside its own transaction

    if (c().dialect().isSQLite()) {
        // One writer at a time: the reservations belong to the transaction.
        tx.rollback();
        EXPECT_EQ(next(), mine);
        return;
    }
    // Another client is not held up by the open transaction.
    int other = 0;
    const auto th = client([&](TdmUpdata& d, test::ScriptedOperator&) {
        other = d.GetNextID(QStringLiteral("kt"), QStringLiteral("ID"));
    });
    th->start();
    const bool finished = th->wait(10000);
    tx.rollback();
    th->wait();
    EXPECT_TRUE(finished) << "the other client waited on the open transaction";
    EXPECT_EQ(other, mine + 2);
    // The rolled-back transaction's keys stay reserved: none is handed out again.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM kt")).toInt(), 1);
    EXPECT_EQ(next(), mine + 3);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Keys, KeyBeingReservedByAnotherClientIsPassedOver)
{
    if (!c().dialect().isPostgres())
        GTEST_SKIP() << "one writer at a time on SQLite: no reservation runs beside another";
    rows({4});
    // Another client in the middle of its reservation: it holds the key 5 (its lock and its row
    // not yet committed).
    auto other = db->connect();
    db::Transaction otherTx(*other);
    ASSERT_EQ(other->scalar(QStringLiteral("SELECT tarn_reserve_key('kt', 'ID', 4, 1000, 64)")).toInt(), 5);
    int got = 0;
    const auto th = client([&](TdmUpdata& d, test::ScriptedOperator&) {
        got = d.GetNextID(QStringLiteral("kt"), QStringLiteral("ID"));
    });
    th->start();
    const bool finished = th->wait(10000);
    otherTx.commit();
    th->wait();
    EXPECT_TRUE(finished) << "waited on the other client's reservation";
    EXPECT_EQ(got, 6);
    EXPECT_EQ(next(), 7);
}

} // namespace
