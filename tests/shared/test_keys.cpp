// Key allocation through ID_PUBLISH, on both databases, including races between connections.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QThread>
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
    void reserve(int from, int to)
    {
        db::Transaction tx(c());
        for (int k = from; k <= to; ++k)
            c().exec(QStringLiteral("INSERT INTO ID_PUBLISH VALUES ('kt', ?)"), {k});
        tx.commit();
    }
    void rows(std::initializer_list<int> ids)
    {
        for (int id : ids)
            c().exec(QStringLiteral("INSERT INTO kt (ID) VALUES (?)"), {id});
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

TEST_F(Keys, TakenCandidateMovesOnOnceThenGivesUp)
{
    rows({4});
    reserve(40000, 40000);
    reserve(6, 6); // candidate 6 is taken: 7
    EXPECT_EQ(dm->GetNextID(QStringLiteral("kt"), QStringLiteral("ID")), 7);
    EXPECT_TRUE(op.shown().empty());
    // 6 and 7 taken now, and the smaller candidate is still 6 (max reservation 40000 vs 5): 0.
    c().exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME='kt' AND KEY_ID NOT IN (6, 7, 40000)"));
    EXPECT_EQ(dm->GetNextID(QStringLiteral("kt"), QStringLiteral("ID")), 0);
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("可能网络连接不稳")));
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

TEST_F(Keys, ConcurrentConnectionsNeverShareAKey)
{
    constexpr int Threads = 4, PerThread = 40;
    std::vector<std::vector<int>> got(Threads);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            test::ScriptedOperator threadOp;
            TdmUpdata threadDm(threadOp, QDir::tempPath());
            threadDm.AttachConnection(db->connect());
            for (int i = 0; i < PerThread; ++i)
                got[t].push_back(threadDm.GetNextID(QStringLiteral("kt"), QStringLiteral("ID")));
        }));
        threads.back()->start();
    }
    for (auto& th : threads)
        th->wait();
    std::set<int> seen;
    int nonZero = 0;
    for (const auto& list : got)
        for (int k : list)
            if (k != 0) {
                ++nonZero;
                EXPECT_TRUE(seen.insert(k).second) << "key " << k << " handed out twice";
            }
    EXPECT_GT(nonZero, Threads * PerThread / 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME='kt'")).toInt(), nonZero);
}

} // namespace
