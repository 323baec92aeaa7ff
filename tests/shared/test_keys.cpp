// Key allocation through ID_PUBLISH, on both databases, including races between connections
// and keys taken inside a transaction that is still open.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/KeyReservation.h"
#include "shared/TdmUpdata.h"
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <atomic>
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
    // A client in a process of its own (this test program started again, KeysChild below),
    // reserving `count` keys of kt; its keys come back through readKeys.
    std::unique_ptr<QProcess> processClient(int count)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARN_KEYS_CHILD"), db->params().url() + u'|' + QString::number(count));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KeysChild.*")});
        return p;
    }
    static std::vector<int> readKeys(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        std::vector<int> keys;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (line.startsWith("key "))
                keys.push_back(line.mid(4).trimmed().toInt());
        return keys;
    }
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
    // Clients on threads of this program, and in programs of their own (client and server are
    // separate programs on one file).
    constexpr int Clients = 16, Processes = 2, PerClient = 500;
    // On a new table, and on one whose reservations ran more than 30000 ahead of its rows
    // (every candidate is taken then, and each key is found past them).
    for (const int reservedAhead : {0, 40000}) {
        SCOPED_TRACE(reservedAhead);
        c().exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = 'kt'"));
        if (reservedAhead)
            reserve(1, reservedAhead);
        std::vector<std::vector<int>> got(Clients);
        std::vector<size_t> messages(Clients);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int p = 0; p < Processes; ++p)
            processes.push_back(processClient(PerClient));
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
        for (auto& p : processes) {
            const std::vector<int> keys = readKeys(*p);
            EXPECT_EQ(keys.size(), size_t(PerClient));
            got.push_back(keys);
            messages.push_back(0);
        }
        std::set<int> seen;
        for (int t = 0; t < Clients + Processes; ++t) {
            EXPECT_EQ(messages[t], 0u) << "client " << t;
            for (int k : got[t]) {
                EXPECT_NE(k, 0) << "client " << t;
                EXPECT_GT(k, reservedAhead);
                seen.insert(k);
            }
        }
        EXPECT_EQ(seen.size(), size_t((Clients + Processes) * PerClient));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME='kt'")).toInt(),
                  reservedAhead + (Clients + Processes) * PerClient);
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

// Blocks of keys and single keys taken at once by several clients: none fails, none is
// taken twice.
TEST_F(Keys, BlocksAndSingleKeysAtOnceNeverCollide)
{
    rows({4});
    constexpr int BlockClients = 2, Blocks = 20, Size = 100, KeyClients = 2, Keys = 200;
    std::vector<std::vector<int>> firsts(BlockClients), singles(KeyClients);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < BlockClients; ++t)
        threads.push_back(client([&, t](TdmUpdata& d, test::ScriptedOperator&) {
            for (int i = 0; i < Blocks; ++i)
                firsts[t].push_back(ReserveKeyBlock(d.Data_01(), QStringLiteral("kt"), QStringLiteral("ID"), Size));
        }));
    for (int t = 0; t < KeyClients; ++t)
        threads.push_back(client([&, t](TdmUpdata& d, test::ScriptedOperator&) {
            for (int i = 0; i < Keys; ++i)
                singles[t].push_back(d.GetNextID(QStringLiteral("kt"), QStringLiteral("ID")));
        }));
    for (auto& th : threads)
        th->start();
    for (auto& th : threads)
        th->wait();
    std::set<int> seen;
    for (const auto& blocks : firsts)
        for (int first : blocks) {
            ASSERT_GT(first, 4);
            for (int k = first; k < first + Size; ++k)
                EXPECT_TRUE(seen.insert(k).second) << k;
        }
    for (const auto& keys : singles)
        for (int k : keys) {
            ASSERT_GT(k, 4);
            EXPECT_TRUE(seen.insert(k).second) << k;
        }
    EXPECT_EQ(seen.size(), size_t(BlockClients * Blocks * Size + KeyClients * Keys));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME='kt'")).toInt(), int(seen.size()));
}

// On PostgreSQL a block passes over the keys another client is reserving at that moment, and
// a single key over a block being reserved, neither waiting on the other's rows (a wait would
// end in the lock timeout set here and fail the reservation).
TEST_F(Keys, BlocksAndSingleKeysPassOverReservationsInProgress)
{
    if (!c().dialect().isPostgres())
        GTEST_SKIP() << "one writer at a time on SQLite: no reservation runs beside another";
    rows({4});
    auto mine = db->connect();
    mine->exec(QStringLiteral("SET lock_timeout = '60s'"));

    // Another client in the middle of reserving the key 5: the block starts past its run.
    auto other = db->connect();
    db::Transaction otherTx(*other);
    ASSERT_EQ(other->scalar(QStringLiteral("SELECT tarn_reserve_key('kt', 'ID', 4, 1000, 64)")).toInt(), 5);
    EXPECT_EQ(ReserveKeyBlock(*mine, QStringLiteral("kt"), QStringLiteral("ID"), 100), KeyLockRun);

    // Another client in the middle of reserving a block after it: a single key passes over
    // its run, and so does another block.
    auto third = db->connect();
    db::Transaction thirdTx(*third);
    ASSERT_EQ(third->scalar(QStringLiteral("SELECT tarn_reserve_key_block('kt', 'ID', 4, 100, 64)")).toInt(),
              KeyLockRun + 100);
    EXPECT_EQ(ReserveKey(*mine, QStringLiteral("kt"), QStringLiteral("ID")), 2 * KeyLockRun);
    EXPECT_EQ(ReserveKeyBlock(*mine, QStringLiteral("kt"), QStringLiteral("ID"), 100), 2 * KeyLockRun + 1);
    otherTx.commit();
    thirdTx.commit();
    std::set<int> keys;
    db::Query q = c().query(QStringLiteral("SELECT KEY_ID FROM ID_PUBLISH WHERE TABLENAME = 'kt'"));
    while (q.next())
        keys.insert(q.value(0).toInt());
    EXPECT_EQ(keys.size(), size_t(1 + 100 + 100 + 1 + 100));
}

// A block starts at the candidate of a single key unless a key inside it is taken, then at the
// key after the larger of the two largest keys; past the range of INTEGER there is none.
TEST_F(Keys, BlockStartsAtTheCandidateOrAboveTakenKeys)
{
    struct Case { const char* name; std::vector<int> reserved; std::vector<int> table; int expected; };
    const Case cases[] = {
        {"empty", {}, {}, 1},
        {"reservations ahead", {100}, {50}, 101},
        {"free block at the smaller candidate", {40000}, {4}, 6},
        {"a reservation inside the block", {40000, 9}, {4}, 40001},
        {"a key of the table inside the block", {3}, {7, 40000}, 40001},
        {"used up", {}, {2147483640}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = 'kt'"));
        c().exec(QStringLiteral("DELETE FROM kt"));
        for (int r : k.reserved)
            reserve(r, r);
        for (int t : k.table)
            rows({t});
        EXPECT_EQ(ReserveKeyBlock(c(), QStringLiteral("kt"), QStringLiteral("ID"), 10), k.expected);
        const int added = k.expected ? 10 : 0;
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'kt' AND KEY_ID >= ? "
                                            "AND KEY_ID < ?"),
                             {k.expected, k.expected + 10})
                      .toInt(),
                  added);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'kt'")).toInt(),
                  int(k.reserved.size()) + added);
    }
}

// Inside a posting's transaction a single key and a block each cost one statement.
TEST_F(Keys, AReservationIsOneStatement)
{
    rows({4});
    db::Transaction tx(c());
    ASSERT_EQ(next(), 5); // the side connection (PostgreSQL) is open from here on
    auto statementsOf = [](const std::function<void()>& fn) {
        const quint64 before = db::StatementsRun();
        fn();
        return db::StatementsRun() - before;
    };
    EXPECT_EQ(statementsOf([&] { EXPECT_EQ(next(), 6); }), 1u);
    EXPECT_EQ(statementsOf([&] { EXPECT_EQ(ReserveKeyBlock(c(), QStringLiteral("kt"), QStringLiteral("ID"), 20), 7); }),
              1u);
    tx.commit();
    EXPECT_EQ(next(), 27);
}

// On SQLite a reservation that finds the file busy longer than its connection's busy wait
// waits its turn: it gets its keys once the writer commits, after the writer's.
TEST_F(Keys, BusyFileIsWaitedForNotAFailure)
{
    if (!c().dialect().isSQLite())
        GTEST_SKIP() << "SQLite's writer lock";
    rows({4});
    db::Transaction writer(c());
    const int writersBlock = ReserveKeyBlock(c(), QStringLiteral("kt"), QStringLiteral("ID"), 100);
    ASSERT_EQ(writersBlock, 5);
    std::atomic<bool> started{false};
    int block = 0, key = 0;
    const auto th = client([&](TdmUpdata& d, test::ScriptedOperator&) {
        d.Data_01().exec(QStringLiteral("PRAGMA busy_timeout = 1")); // SQLite gives up at once
        started = true;
        block = ReserveKeyBlock(d.Data_01(), QStringLiteral("kt"), QStringLiteral("ID"), 100);
        key = d.GetNextID(QStringLiteral("kt"), QStringLiteral("ID"));
    });
    th->start();
    while (!started)
        QThread::msleep(1);
    QThread::msleep(100); // most often the other client finds the file busy now
    writer.commit();
    th->wait();
    EXPECT_EQ(block, 105);
    EXPECT_EQ(key, 205);
}

// The client of ManyClientsAtOnce in a process of its own: reserves the keys of kt on the
// database TARN_KEYS_CHILD names ("<url>|<count>") and prints them.
TEST(KeysChild, ReservesAndPrints)
{
    const QString spec = qEnvironmentVariable("TARN_KEYS_CHILD");
    if (spec.isEmpty())
        GTEST_SKIP() << "started by Keys.ManyClientsAtOnceEachGetTheirOwnKeys";
    auto conn = db::Connection::open(db::ConnectionParams::fromUrl(spec.section(u'|', 0, 0)));
    QTextStream out(stdout);
    const int count = spec.section(u'|', 1, 1).toInt();
    for (int i = 0; i < count; ++i)
        out << "key " << ReserveKey(*conn, QStringLiteral("kt"), QStringLiteral("ID")) << '\n';
}

} // namespace
