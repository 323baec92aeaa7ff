// Keys over the server's protocol: GetNext_id reserves through the same rule as the client's
// GetNextID, so many clients that take keys without inserting rows all get keys of their own.
#include "ServerFixture.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Client.h"
#include "platform/rpc/Server.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <set>
#include <thread>

namespace tarn::test {
namespace {

// Runs a real server and real clients in one process to check key reservation under load and that
// waiting downloads do not hold workers. In both tests the server accepts on the test's own
// thread, so the blocking clients sit on std::threads while that thread pumps the Qt event loop
// until an atomic variable says they are done. Client threads store what they saw and leave the
// checks to the main thread, which reads the results after joining them. The order of closing and
// joining differs between the tests and matters in the second.
class Keys : public ServerTest {};

TEST_F(Keys, ManyClientsTakeKeysWithoutInsertingRows)
{
    conn->exec(QStringLiteral("CREATE TABLE srv_keys (ID INTEGER PRIMARY KEY, NAME VARCHAR(10))"));
    rpc::Server server([s = state] { return std::make_unique<TTarnAppServer>(s); });
    // Port 0 lets the system pick a free port, so parallel runs do not collide; the clients get
    // the number from server.port().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)) << server.errorString().toStdString();
    const quint16 port = server.port();

    constexpr int Clients = 16, PerClient = 200;
    // Sized before any thread starts: each thread writes to its own element i and the vectors
    // never grow, so no lock is needed.
    std::vector<std::vector<int>> keys(Clients);
    std::vector<QString> failures(Clients);
    // Counts down from the full number. A counter raised by the threads themselves could still be
    // 0 when the loop below first tests it, ending that loop at once.
    std::atomic<int> running{Clients};
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&, i] {
            rpc::Client c;
            if (!c.connectToHost(QStringLiteral("127.0.0.1"), port)) {
                // Failures are stored rather than asserted here, so that the thread still reaches
                // --running; leaving early would keep the main loop waiting for ever.
                failures[i] = c.errorString();
            } else if (const rpc::Reply login = c.call(
                           QStringLiteral("LoginMe_TestVision"),
                           TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC-%1").arg(i)));
                       !login.ok() || login.result.toInt() <= 0) {
                failures[i] = QStringLiteral("login refused: ") + login.message;
            } else {
                for (int k = 0; k < PerClient && failures[i].isEmpty(); ++k) {
                    const rpc::Reply r = c.call(QStringLiteral("GetNext_id"), {QStringLiteral("srv_keys"), QStringLiteral("ID")});
                    if (r.ok())
                        keys[i].push_back(r.result.toInt());
                    else
                        failures[i] = r.message;
                }
            }
            --running;
        });
    // The server accepts on this thread.
    while (running > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // Joined only once the count is 0: a join before that would stop the event loop, and clients
    // not yet accepted would be left waiting.
    for (auto& t : threads)
        t.join();
    server.close();

    std::set<int> distinct;
    int zeros = 0;
    for (int i = 0; i < Clients; ++i) {
        EXPECT_TRUE(failures[i].isEmpty()) << "client " << i << ": " << failures[i].toStdString();
        for (int k : keys[i]) {
            // Adds 1 for a key of 0, which is also what toInt() gives for a reply that is not a
            // number.
            zeros += k == 0;
            distinct.insert(k);
        }
    }
    EXPECT_EQ(0, zeros);
    distinct.erase(0);
    // 16 clients times 200 keys is 3200; a single key handed out twice would leave 3199 in the
    // set.
    EXPECT_EQ(size_t(Clients * PerClient), distinct.size());
    EXPECT_EQ(0, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM srv_keys")).toInt());
}

// A download answers after its wait without holding a worker: with eight of them waiting (twice
// the workers) a login beside them is answered at once. The wait here is far longer than the
// login's time limit, so a login that waited for a worker would fail.
TEST_F(Keys, DownloadsWaitingForTheirReplyLeaveTheWorkersFree)
{
    QFile package(QDir(dir.path()).filePath(QStringLiteral("Brisken.rar")));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("package");
    package.close();
    // The program `true` exits at once with success, so sending takes no time and only the wait
    // set below delays the reply.
    state->setSenderProgram(QStandardPaths::findExecutable(QStringLiteral("true")));
    state->setDownloadWaitMs(3600 * 1000);
    rpc::ServerLimits limits;
    limits.workers = 4;
    rpc::Server server([s = state] { return std::make_unique<TTarnAppServer>(s); }, limits);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)) << server.errorString().toStdString();
    const quint16 port = server.port();

    constexpr int Downloads = 8;
    std::atomic<int> asked{0};
    std::vector<rpc::Reply> downloads(Downloads);
    std::vector<std::thread> threads;
    for (int i = 0; i < Downloads; ++i)
        threads.emplace_back([&, i] {
            rpc::Client c;
            if (c.connectToHost(QStringLiteral("127.0.0.1"), port)
                && c.call(QStringLiteral("LoginMe_TestVision"),
                          TestVisionArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC-%1").arg(i)))
                           .result.toInt() > 0) {
                // Counted before the download call, because that call blocks until the server
                // closes; counting afterwards would keep the login beside it from ever starting.
                ++asked;
                downloads[i] = c.call(QStringLiteral("DownLoadFile"),
                                      {QStringLiteral("127.0.0.1"), 61618, QStringLiteral("Brisken.rar")}, -1);
            } else {
                // A client that could not log in is counted too, or the thread beside would wait
                // for ever.
                ++asked;
            }
        });
    rpc::Reply login;
    std::atomic<bool> answered{false};
    std::thread beside([&] {
        while (asked < Downloads)
            QThread::msleep(1);
        rpc::Client c;
        if (c.connectToHost(QStringLiteral("127.0.0.1"), port))
            login = c.call(QStringLiteral("LoginMe_TestVision"),
                           TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC-X")));
        answered = true;
    });
    while (!answered) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    beside.join();
    EXPECT_TRUE(login.ok()) << login.message.toStdString();
    EXPECT_GT(login.result.toInt(), 0);

    // Closing has to come before the joins here: the download threads return from their calls only
    // when their connections end.
    server.close(); // the downloads' replies are still waiting: their connections end
    for (auto& t : threads)
        t.join();
    for (const rpc::Reply& r : downloads)
        EXPECT_EQ(rpc::ErrorCode::ConnectionLost, r.code) << r.message.toStdString();
}

} // namespace
} // namespace tarn::test
