// The session check: one computer at a time per operator login, with the database server's
// time deciding when another computer may take the login over.
#include "ShellFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LongRun.h"
#include "shell/TSessionCheck.h"
#include "shared/TGlobalParams.h"
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <atomic>

using namespace tarn;

namespace {

// Every case works on operator ID 2: HeldBy writes which computer holds that login and how old its
// heartbeat is, On sets the computer the session runs as, and LoginPC reads back who holds the
// login afterwards. Because On only changes a global parameter, one TSessionCheck can play both
// computers in turn.
class Session : public test::ShellTest {
protected:
    void SetUp() override
    {
        test::ShellTest::SetUp();
        // The base class leaves before creating dm when the test is skipped, so dm must not be
        // touched here in that case.
        if (IsSkipped())
            return;
        dm->AttachConnection(db->connect());
        dm->GlobalParams().SetUserID(2);
    }
    // Computer `pc` had its last heartbeat `minutes` ago by the database server's clock.
    void HeldBy(const QString& pc, int minutes)
    {
        // The age is counted back from the server's clock, so a different clock on the test
        // computer cannot shift it. For 5 minutes this is addSecs(-300).
        const QDateTime at = conn->serverNow().addSecs(-60 * minutes);
        conn->exec(QStringLiteral("UPDATE Detail SET loginPC = ?, Login_LAST_time = ?, LAST_UPDATE_DATE = ? WHERE ID = 2"),
                   {pc, at, at});
    }
    void On(const char* pc) { dm->GlobalParams().SetComputerName(QString::fromLatin1(pc)); }
    QString LoginPC() { return conn->scalar(QStringLiteral("SELECT loginPC FROM Detail WHERE ID = 2")).toString(); }
};

TEST_F(Session, AnotherComputerTakesTheLoginOverOnlyAfterTenMinutes)
{
    TARN_REQUIRE_DB();
    TSessionCheck check(*dm);
    HeldBy(QStringLiteral("A"), 5);
    On("B");
    EXPECT_FALSE(check.CheckBeforeOpen());
    // The refusal is put together from two message parts with the holder's name between them.
    EXPECT_EQ(QStringList{Msg("frmMain", "MSG16") + u'A' + Msg("frmMain", "MSG17")}, op.texts());
    EXPECT_EQ(QStringLiteral("A"), dm->GlobalParams().GetOtherLoginPC());
    EXPECT_EQ(QStringLiteral("A"), LoginPC()); // A keeps the login
    // Guards the comparison of the texts above: with an absent message both sides could shrink to
    // the bare name and still agree.
    EXPECT_FALSE(Msg("frmMain", "MSG16").isEmpty());

    HeldBy(QStringLiteral("A"), 11);
    op.clear();
    EXPECT_TRUE(check.CheckBeforeOpen());
    EXPECT_TRUE(op.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("B"), LoginPC());
    // The takeover must leave a heartbeat time behind. The refusal of A below also needs that time
    // to be fresh, since with the old 11-minute stamp A would be let in again.
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE ID = 2 AND Login_LAST_time IS NULL")).toInt());

    // Now A is refused the same way, naming B.
    On("A");
    EXPECT_FALSE(check.CheckBeforeOpen());
    EXPECT_EQ(Msg("frmMain", "MSG16") + u'B' + Msg("frmMain", "MSG17"), op.lastText());
}

TEST_F(Session, HeartbeatCases)
{
    TARN_REQUIRE_DB();
    struct Case { const char* holder; int minutes; bool nullTime; const char* self; bool passes; };
    // The limit is inclusive: 8 minutes is refused and 10 passes, and time spent between HeldBy
    // and the check only adds to the age.
    const Case cases[] = {
        {"A", 8, false, "B", false},
        {"A", 10, false, "B", true},
        {"A", 0, true, "B", false},     // no heartbeat time yet counts as just now
        {"B", 1, false, "B", true},     // its own heartbeat
        {"a", 1, false, "A", false},    // names compare exactly
        {"", 0, true, "B", true},       // nobody holds the login
    };
    TSessionCheck check(*dm);
    for (const Case& c : cases) {
        // The row is rewritten for each case, so a takeover in one case does not leak into the
        // next. The NULL has to come after this call, which sets the time itself.
        HeldBy(QString::fromLatin1(c.holder), c.minutes);
        if (c.nullTime)
            conn->exec(QStringLiteral("UPDATE Detail SET Login_LAST_time = NULL WHERE ID = 2"));
        On(c.self);
        EXPECT_EQ(c.passes, check.SessionHeartbeat()) << c.holder << " " << c.minutes << " " << c.self;
        // A pass leaves this computer as the holder, while a refusal must leave the earlier holder
        // in place.
        EXPECT_EQ(QString::fromLatin1(c.passes ? c.self : c.holder), LoginPC().trimmed());
    }
}

TEST_F(Session, WhileALongRunWritesOnSQLiteTheHeartbeatWritesNothing)
{
    TARN_REQUIRE_DB();
    HeldBy(QStringLiteral("B"), 3);
    On("B");
    const QDateTime stamped = conn->scalar(QStringLiteral("SELECT Login_LAST_time FROM Detail WHERE ID = 2")).toDateTime();
    QWidget host;
    ui::LongRun run(&host, conn->params());
    // Set by the test's thread and read by the run's, hence atomic. It keeps the transaction open
    // for as long as the test needs it.
    std::atomic<bool> release{false};
    ASSERT_TRUE(run.start<int>(QStringLiteral("过账"), ui::RunAccess::Write,
                               [&release](ui::RunContext& ctx) {
                                   db::Transaction tx(ctx.conn());
                                   // The run changes row 1 and the heartbeat stamps row 2.
                                   // PostgreSQL locks single rows, so the two do not meet, while
                                   // SQLite allows one writer for the whole database.
                                   ctx.conn().exec(QStringLiteral("UPDATE Detail SET POSITION = 'x' WHERE ID = 1"));
                                   while (!release)
                                       QThread::msleep(5);
                                   tx.commit();
                                   return 0;
                               },
                               {}));
    TSessionCheck check(*dm);
    QElapsedTimer timer;
    timer.start();
    // The heartbeat still reports success, because B holds the login itself even when its stamp
    // cannot be written.
    EXPECT_TRUE(check.SessionHeartbeat());
    EXPECT_LT(timer.elapsed(), 2000) << "no wait on the run's lock";
    const QDateTime during = conn->scalar(QStringLiteral("SELECT Login_LAST_time FROM Detail WHERE ID = 2")).toDateTime();
    if (conn->params().kind == db::Kind::SQLite)
        EXPECT_EQ(during, stamped) << "the stamp waits for the next heartbeat";
    else
        EXPECT_GT(during, stamped) << "PostgreSQL writes beside the run";
    // The run's loop ends only on this flag, so it has to be set before waiting for the run.
    release = true;
    ASSERT_TRUE(run.wait());
    EXPECT_TRUE(check.SessionHeartbeat());
    // With the run finished, the next heartbeat replaces the three-minute-old stamp on either
    // database.
    EXPECT_GT(conn->scalar(QStringLiteral("SELECT Login_LAST_time FROM Detail WHERE ID = 2")).toDateTime(), stamped);
}

} // namespace
