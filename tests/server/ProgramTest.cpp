// The real programs: the application server started on a free loopback port on a test
// database and used over TCP, the single-instance lock, its log, its limits under a flood of
// connections, and the push of an update package through the sender (drovane) to the
// receiver (quellan).
#include "ServerFixture.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Client.h"
#include "shared/Cipher.h"
#include "shared/DbParams.h"
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace tarn::test {
namespace {



QString Sha(const QByteArray& content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

void Write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class Programs : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        AddOperators(*conn);
        for (const char* sub : {"lock", "config", "prog", "client"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    }
    void TearDown() override
    {
        for (auto& p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
        processes.clear();
        DbTest::TearDown();
    }
    QString Path(const char* sub) const { return dir.filePath(QString::fromLatin1(sub)); }

    // `fileHandles` above 0: the server may open no more files than that.
    QProcess* StartServer(const QStringList& extra = {}, int fileHandles = 0)
    {
        auto* p = new QProcess;
        processes.emplace_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), Path("lock")); // this test's own instance lock
        env.insert(QStringLiteral("TARN_PROGRAM_DIR"), Path("prog"));
        p->setProcessEnvironment(env);
        if (fileHandles > 0)
            p->setChildProcessModifier([fileHandles] {
                const rlimit limit{rlim_t(fileHandles), rlim_t(fileHandles)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        p->start(QStringLiteral(TARN_APPSERVER_PATH),
                 QStringList{QStringLiteral("--headless"), QStringLiteral("--db"), db->params().url(), QStringLiteral("--port"),
                             QStringLiteral("0"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--config-dir"), Path("config")} + extra);
        return p;
    }
    QString LogText() const
    {
        QFile f(QDir(Path("config")).filePath(QStringLiteral("tarn_appserver.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The port the server announced, 0 when it ended or said nothing in time.
    quint16 WaitForPort(QProcess* p)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            if (p->canReadLine()) {
                const QString line = QString::fromUtf8(p->readLine()).trimmed();
                if (line.startsWith(QLatin1String("Tarn_AppServer listening on ")))
                    return quint16(line.section(u':', -1).toUInt());
                continue;
            }
            if (p->state() == QProcess::NotRunning)
                return 0;
            p->waitForReadyRead(200);
        }
        return 0;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(Programs, LoginOverTcpWithManyClientsEachInTheirOwnSession)
{
    QProcess* server = StartServer();
    const quint16 port = WaitForPort(server);
    ASSERT_NE(0, port) << server->readAllStandardError().toStdString();

    rpc::Client client;
    ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), port));
    rpc::Reply r = client.call(QStringLiteral("LoginMe_TestVision"),
                               TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("1234"), QStringLiteral("PC-0")));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_GT(r.result.toInt(), 0);
    const auto params = DbParamsFromLoginReply(r.out[3].toString(), r.out[6].toString(), r.out[4].toString(),
                                               r.out[1].toString(), r.out[2].toString(), Key);
    EXPECT_EQ(db->params().describe(), params.describe());
    EXPECT_EQ(-11, client.call(QStringLiteral("LoginMe_TestVision"),
                               TestVisionArgs(QStringLiteral("nobody"), QStringLiteral("1234"), QStringLiteral("PC-0")))
                       .result.toInt());
    EXPECT_EQ(-3, client.call(QStringLiteral("LoginMe_TestVision"),
                              TestVisionArgs(QStringLiteral("wangwu"), QStringLiteral("1234"), QStringLiteral("PC-0")))
                      .result.toInt());

    // A connection of its own that has not logged in is refused.
    rpc::Client stranger;
    ASSERT_TRUE(stranger.connectToHost(QStringLiteral("127.0.0.1"), port));
    EXPECT_EQ(rpc::ErrorCode::Refused, stranger.call(QStringLiteral("GetNext_id"), {QStringLiteral("LoginLog"), QStringLiteral("ID")}).code);

    // Many clients at once, each with its own session.
    constexpr int Clients = 12;
    std::mutex mutex;
    std::vector<int> loginIds, keys;
    int failures = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&, i] {
            rpc::Client c;
            const bool connected = c.connectToHost(QStringLiteral("127.0.0.1"), port);
            const QString name = i % 2 ? QStringLiteral("lisi") : QStringLiteral("zhangsan");
            const rpc::Reply login = c.call(QStringLiteral("LoginMe_TestVision"),
                                            TestVisionArgs(name, QStringLiteral("1234"), QStringLiteral("PC-%1").arg(i + 1)));
            const rpc::Reply key = c.call(QStringLiteral("GetNext_id"), {QStringLiteral("LoginLogDetail"), QStringLiteral("LoginID")});
            std::lock_guard lock(mutex);
            if (!connected || !login.ok() || login.result.toInt() <= 0 || !key.ok())
                ++failures;
            loginIds.push_back(login.result.toInt());
            keys.push_back(key.result.toInt());
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, failures);
    EXPECT_EQ(size_t(Clients), std::set<int>(loginIds.begin(), loginIds.end()).size());
    EXPECT_EQ(Clients + 1, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());

    // One session cannot end another's.
    EXPECT_EQ(rpc::ErrorCode::Refused, client.call(QStringLiteral("UserLoginEnd"), {loginIds.front()}).code);
    EXPECT_TRUE(client.call(QStringLiteral("UserLoginEnd"), {r.result.toInt()}).ok());

    client.disconnect();
    server->terminate();
    ASSERT_TRUE(server->waitForFinished(10000));
    const QString log = QString::fromUtf8(server->readAllStandardError());
    EXPECT_EQ(Clients + 1, log.count(QStringLiteral("在线客户:"))) << log.toStdString();
    EXPECT_EQ(1, log.count(QStringLiteral("离线:")));
    EXPECT_FALSE(log.contains(EncryptPassword(QStringLiteral("1234"), Key)));
}

TEST_F(Programs, DemoCompanyOperatorsLogIn)
{
    conn->exec(QStringLiteral("DELETE FROM Detail WHERE ID > 1"));
    QProcess admin;
    admin.start(QStringLiteral(TARN_ADMIN_PATH), {QStringLiteral("create-demo"), db->params().url()});
    ASSERT_TRUE(admin.waitForFinished(180000));   // a guard against a hang, not a time limit
    ASSERT_EQ(0, admin.exitCode()) << admin.readAllStandardError().toStdString();
    QProcess* server = StartServer();
    const quint16 port = WaitForPort(server);
    ASSERT_NE(0, port) << server->readAllStandardError().toStdString();
    const std::tuple<const char*, const char*, int> cases[] = {
        {"admin", "admin", 1}, {"zhangsan", "1234", 1}, {"lisi", "1234", 1}, {"wangwu", "1234", 1}, {"zhaoliu", "1234", 1}, {"admin", "1234", 0}};
    for (const auto& [name, password, expected] : cases) {
        SCOPED_TRACE(name);
        rpc::Client client;
        ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), port));
        const rpc::Reply r = client.call(QStringLiteral("LoginMe_TestVision"),
                                         TestVisionArgs(QString::fromLatin1(name), QString::fromLatin1(password), QStringLiteral("PC")));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(expected, expected == 1 ? int(r.result.toInt() > 0) : r.result.toInt());
    }
}

TEST_F(Programs, OneServerPerComputerAndTheLockOfAKilledOneIsTakenOver)
{
    QProcess* first = StartServer();
    const quint16 port = WaitForPort(first);
    ASSERT_NE(0, port) << first->readAllStandardError().toStdString();
    QProcess* second = StartServer();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(1, second->exitCode());
    const QString refusal = QString::fromUtf8(second->readAllStandardError());
    EXPECT_TRUE(refusal.contains(QStringLiteral("TarnERP应用服务器已经运行！"))) << refusal.toStdString();
    // Which server holds the computer: its port, its database and its process.
    EXPECT_TRUE(refusal.contains(QStringLiteral("端口 %1").arg(port))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("公司数据库 ") + db->params().describe())) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("进程 %1").arg(first->processId()))) << refusal.toStdString();
    EXPECT_TRUE(LogText().contains(QStringLiteral("TarnERP应用服务器已经运行！"))); // in the server's log too
    EXPECT_EQ(QProcess::Running, first->state());

    first->kill(); // SIGKILL: no chance to release the lock
    ASSERT_TRUE(first->waitForFinished(10000));
    QProcess* third = StartServer();
    const quint16 thirdPort = WaitForPort(third);
    ASSERT_NE(0, thirdPort) << third->readAllStandardError().toStdString();
    rpc::Client client;
    ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), thirdPort));
    EXPECT_GT(client.call(QStringLiteral("LoginMe_TestVision"),
                          TestVisionArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC")))
                  .result.toInt(), 0);
}

// SIGTERM while 50 clients log in: every login the server has read is answered (a login, or
// "server stopping" for one read after the signal), the process ends with 0 and its log with
// the stop line, and a new server starts at once on the same port and lock.
TEST_F(Programs, SigtermAnswersWhatWasReadThenEndsCleanly)
{
    QProcess* server = StartServer();
    const quint16 port = WaitForPort(server);
    ASSERT_NE(0, port) << server->readAllStandardError().toStdString();

    constexpr int Clients = 50;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<rpc::FrameReader> readers(Clients);
    auto send = [&](int i, const QString& method, const QVariantList& args) {
        sockets[i]->write(rpc::EncodeFrame(*rpc::EncodeRequest(rpc::Request{i + 1, method, args})));
        while (sockets[i]->bytesToWrite() > 0)
            ASSERT_TRUE(sockets[i]->waitForBytesWritten(30000));
    };
    auto reply = [&](int i) {
        QByteArray payload;
        while (readers[i].next(payload) != rpc::FrameReader::Status::Frame) {
            if (!sockets[i]->waitForReadyRead(60000))
                return rpc::Reply::Failure(rpc::ErrorCode::ConnectionLost, sockets[i]->errorString());
            readers[i].append(sockets[i]->readAll());
        }
        qint64 id = 0;
        rpc::Reply r;
        EXPECT_TRUE(rpc::DecodeReply(payload, id, r));
        EXPECT_EQ(id, i + 1);
        return r;
    };
    // Each client is served once (its connection taken and set up), then sends its login
    // without waiting for the answer.
    for (int i = 0; i < Clients; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets[i]->connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(sockets[i]->waitForConnected(30000));
        send(i, QStringLiteral("LoginMe_FN"), {QString(), QString(), QString(), QString(), QString(), 0, QString(),
                                               QString(), QString(), QString(), QString()});
        ASSERT_NE(rpc::ErrorCode::ConnectionLost, reply(i).code);
    }
    for (int i = 0; i < Clients; ++i)
        send(i, QStringLiteral("LoginMe_TestVision"),
             TestVisionArgs(i % 2 ? QStringLiteral("lisi") : QStringLiteral("zhangsan"), QStringLiteral("1234"),
                            QStringLiteral("PC-%1").arg(i)));
    const qint64 pid = server->processId();
    server->terminate(); // SIGTERM
    int loggedIn = 0, refused = 0;
    for (int i = 0; i < Clients; ++i) {
        const rpc::Reply r = reply(i);
        if (r.ok() && r.result.toInt() > 0)
            ++loggedIn;
        else if (r.code == rpc::ErrorCode::Refused && r.message == QStringLiteral("server stopping"))
            ++refused;
        else
            ADD_FAILURE() << "client " << i << ": " << int(r.code) << " " << r.message.toStdString();
    }
    EXPECT_EQ(Clients, loggedIn + refused);
    ASSERT_TRUE(server->waitForFinished(-1));
    EXPECT_EQ(QProcess::NormalExit, server->exitStatus());
    EXPECT_EQ(0, server->exitCode());
    const QStringList lines = LogText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("tarn.server: stopped, process %1").arg(pid)))
        << lines.last().toStdString();
    // The stop's timers live on the thread of what they time: Qt has nothing to say.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1String("different thread")) || line.contains(QLatin1String("another thread")))
            << line.toStdString();
    EXPECT_EQ(loggedIn, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt());

    QProcess* next = StartServer({QStringLiteral("--port"), QString::number(port)});
    ASSERT_EQ(port, WaitForPort(next)) << next->readAllStandardError().toStdString();
    rpc::Client client;
    ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), port));
    EXPECT_GT(client.call(QStringLiteral("LoginMe_TestVision"),
                          TestVisionArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC")))
                  .result.toInt(), 0);
}

// A call that does not end (its statement waits for a lock that another connection holds) is
// cut off once the stop grace has passed: its client sees the connection close without an
// answer, the log says so and ends with the stop line, and the process ends with 0 while the
// call still waits. Only PostgreSQL lets a statement wait for as long as the test wants.
TEST_F(Programs, SigtermCutsOffACallStillRunningAfterTheStopGrace)
{
    TARN_REQUIRE_DB();
    if (CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "SQLite gives up a lock after its busy timeout";
    Write(QDir(Path("config")).filePath(QStringLiteral("Tarn_AppServer.conf")), "[Limits]\nStopGrace=1\n");
    QProcess* server = StartServer();
    const quint16 port = WaitForPort(server);
    ASSERT_NE(0, port) << server->readAllStandardError().toStdString();

    auto holder = db->connect();
    holder->exec(QStringLiteral("BEGIN"));
    holder->exec(QStringLiteral("LOCK TABLE LoginLog IN ACCESS EXCLUSIVE MODE"));
    rpc::Reply held;
    std::thread caller([&] {
        rpc::Client c;
        if (c.connectToHost(QStringLiteral("127.0.0.1"), port))
            held = c.call(QStringLiteral("LoginMe_TestVision"),
                          TestVisionArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC")), -1);
    });
    // The login's statement waits for the lock: the call has been read and runs.
    QElapsedTimer t;
    t.start();
    while (conn->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                       "AND wait_event_type = 'Lock'"))
               .toInt() == 0) {
        ASSERT_LT(t.elapsed(), 60000) << "the login never waited for the lock";
        QThread::msleep(20);
    }
    const qint64 pid = server->processId();
    server->terminate(); // SIGTERM
    ASSERT_TRUE(server->waitForFinished(-1));
    caller.join();
    EXPECT_EQ(QProcess::NormalExit, server->exitStatus());
    EXPECT_EQ(0, server->exitCode());
    EXPECT_EQ(rpc::ErrorCode::ConnectionLost, held.code) << held.message.toStdString();
    const QString log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("are cut off"))) << log.toStdString();
    const QStringList lines = log.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("tarn.server: stopped, process %1").arg(pid))) << lines.last().toStdString();
    holder->exec(QStringLiteral("ROLLBACK"));
}

// The log goes on where the last run stopped; a refused login is written with the name,
// computer, address and reason, never with the password.
TEST_F(Programs, LogIsAppendedAndNamesRefusedLogins)
{
    for (int run = 0; run < 2; ++run) {
        QProcess* server = StartServer();
        const quint16 port = WaitForPort(server);
        ASSERT_NE(0, port) << server->readAllStandardError().toStdString();
        rpc::Client client;
        ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), port));
        EXPECT_EQ(0, client.call(QStringLiteral("LoginMe_TestVision"),
                                 TestVisionArgs(QStringLiteral("zhangsan"), QStringLiteral("s3cr3t"), QStringLiteral("PC-9")))
                         .result.toInt());
        EXPECT_EQ(-11, client.call(QStringLiteral("LoginMe_TestVision"),
                                   TestVisionArgs(QStringLiteral("nobody\nforged line"), QStringLiteral("s3cr3t"),
                                                  QStringLiteral("PC-9")))
                           .result.toInt());
        server->terminate();
        ASSERT_TRUE(server->waitForFinished(10000));
    }
    const QString log = LogText();
    EXPECT_EQ(2, log.count(QStringLiteral("tarn.server: started, process"))) << log.toStdString();
    EXPECT_EQ(2, log.count(QStringLiteral("login refused (wrong password): name \"zhangsan\", computer \"PC-9\", address 127.0.0.1:")))
        << log.toStdString();
    EXPECT_EQ(2, log.count(QStringLiteral("login refused (no operator of that name): name \"nobody\\nforged line\"")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("s3cr3t")));
    EXPECT_FALSE(log.contains(EncryptPassword(QStringLiteral("s3cr3t"), Key)));
}

// A client that opens thousands of connections and never logs in: the server refuses those
// beyond its limit (or beyond its file handles), keeps running, closes the rest when their
// time to log in is up, and a real login goes through at once.
TEST_F(Programs, FloodOfConnectionsWithoutLoginLeavesTheServerServing)
{
    rlimit limit{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &limit));
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const int flood = int(std::min<rlim_t>(5000, limit.rlim_cur - 300));
    ASSERT_GE(flood, 1500) << "the test needs more file handles";

    struct Case { const char* what; int maxConnections; int serverHandles; };
    const Case cases[] = {
        {"at the connection limit", 1000, 0},
        {"out of file handles", 5000, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess* server = StartServer({QStringLiteral("--max-connections"), QString::number(c.maxConnections),
                                        QStringLiteral("--login-timeout"), QStringLiteral("3")},
                                       c.serverHandles);
        const quint16 port = WaitForPort(server);
        ASSERT_NE(0, port) << server->readAllStandardError().toStdString();

        std::vector<int> fds;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < flood; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ASSERT_GE(fd, 0);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address); // EINPROGRESS
            fds.push_back(fd);
        }
        // Connections the server still keeps open (connected, not closed by it). A connection
        // whose last handshake step the system dropped while its queue was full looks
        // established to the client for ever; one byte sent on it draws a reset from the
        // server's system (or completes the handshake, and the login time then closes it).
        std::vector<bool> probed(fds.size(), false);
        auto stillOpen = [&] {
            std::vector<pollfd> polls;
            for (int fd : fds)
                polls.push_back({fd, POLLIN | POLLOUT, 0});
            ::poll(polls.data(), polls.size(), 0);
            int open = 0;
            for (size_t i = 0; i < polls.size(); ++i) {
                const pollfd& p = polls[i];
                char byte;
                const bool closed = (p.revents & (POLLHUP | POLLERR))
                                    || ((p.revents & POLLIN) && ::recv(p.fd, &byte, 1, MSG_PEEK) <= 0);
                if (closed || !(p.revents & POLLOUT))
                    continue;
                ++open;
                if (!probed[i]) {
                    probed[i] = true;
                    ::send(p.fd, "", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                }
            }
            return open;
        };
        // The client goes on holding them; the server refuses what it cannot take and closes
        // the rest as their time to log in is up. (A connection the system could not queue
        // is retried by the client's system for about two minutes, six tries with growing
        // pauses; the last one may connect late on a busy machine and is closed after it.)
        QElapsedTimer t;
        t.start();
        while (stillOpen() > 0 && t.elapsed() < 240000)
            QThread::msleep(200);
        EXPECT_EQ(0, stillOpen());
        ASSERT_EQ(QProcess::Running, server->state());
        {
            rpc::Client client;
            ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), port));
            const rpc::Reply r = client.call(QStringLiteral("LoginMe_TestVision"),
                                             TestVisionArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC")));
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
            EXPECT_GT(r.result.toInt(), 0);
        }
        for (int fd : fds)
            ::close(fd);
        server->terminate();
        ASSERT_TRUE(server->waitForFinished(20000));
        const QString log = QString::fromUtf8(server->readAllStandardError());
        // Out of handles, whether a waiting connection is refused or simply left queued until a
        // handle is free depends on which thread of the server takes the freed handle first;
        // either way the server lives on and serves, as checked above.
        if (c.serverHandles == 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("refused: 1000 connections are open, the limit")))
                << log.right(3000).toStdString();
        }
        EXPECT_TRUE(log.contains(QStringLiteral("not logged in within 3 s"))) << log.right(3000).toStdString();
    }
}

TEST_F(Programs, DownLoadFilePushesThePackageToTheReceiver)
{
    const QByteArray package = QByteArray("Brisken 1.0.1 ").repeated(20000);
    Write(QDir(Path("prog")).filePath(QStringLiteral("Brisken.rar")), package);
    QProcess* server = StartServer();
    const quint16 port = WaitForPort(server);
    ASSERT_NE(0, port) << server->readAllStandardError().toStdString();

    const quint16 receiverPort = FreeLoopbackPort();
    auto* receiver = new QProcess;
    processes.emplace_back(receiver);
    receiver->start(QStringLiteral(QUELLAN_PATH),
                    {QString::number(receiverPort), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--sha256"), Sha(package), QStringLiteral("--dir"), Path("client"),
                     QStringLiteral("--timeout"), QStringLiteral("60")});
    ASSERT_TRUE(receiver->waitForReadyRead(10000));

    rpc::Client client;
    ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), port));
    ASSERT_GT(client.call(QStringLiteral("LoginMe_TestVision"),
                          TestVisionArgs(QStringLiteral("lisi"), QStringLiteral("1234"), QStringLiteral("PC")))
                  .result.toInt(), 0);
    EXPECT_EQ(-1, client.call(QStringLiteral("DownLoadFile"), {QStringLiteral("127.0.0.1"), int(receiverPort), QStringLiteral("none.rar")})
                      .result.toInt());
    const rpc::Reply r = client.call(QStringLiteral("DownLoadFile"), {QStringLiteral("127.0.0.1"), int(receiverPort), QStringLiteral("Brisken.rar")});
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(0, r.result.toInt());
    ASSERT_TRUE(receiver->waitForFinished(30000));
    EXPECT_EQ(0, receiver->exitCode()) << receiver->readAllStandardError().toStdString();
    QFile installed(QDir(Path("client")).filePath(QStringLiteral("Brisken.rar")));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(package, installed.readAll());
}

TEST_F(Programs, ReceiverInstallsOnlyThePublishedPackageFromTheServer)
{
    const QString file = QDir(Path("prog")).filePath(QStringLiteral("Brisken.rar"));
    Write(file, "a client package");
    struct Case { QString server; QString sha; int receiverExit; int senderExit; };
    const Case cases[] = {
        {QStringLiteral("127.0.0.1"), Sha("another package"), 3, 3}, // not the published content
        {QStringLiteral("192.0.2.1"), Sha("a client package"), 4, 1}, // not from the server
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        const quint16 receiverPort = FreeLoopbackPort();
        QProcess receiver;
        receiver.start(QStringLiteral(QUELLAN_PATH), {QString::number(receiverPort), QStringLiteral("--server"), c.server,
                                                      QStringLiteral("--sha256"), c.sha, QStringLiteral("--dir"),
                                                      Path("client"), QStringLiteral("--timeout"), QStringLiteral("3")});
        ASSERT_TRUE(receiver.waitForReadyRead(10000));
        QProcess sender;
        sender.setWorkingDirectory(Path("prog"));
        sender.start(QStringLiteral(DROVANE_PATH), {QStringLiteral("127.0.0.1"), QString::number(receiverPort), QStringLiteral("Brisken.rar")});
        ASSERT_TRUE(sender.waitForFinished(20000));
        EXPECT_EQ(c.senderExit, sender.exitCode()) << sender.readAllStandardError().toStdString();
        ASSERT_TRUE(receiver.waitForFinished(20000));
        EXPECT_EQ(c.receiverExit, receiver.exitCode()) << receiver.readAllStandardError().toStdString();
        EXPECT_TRUE(QDir(Path("client")).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
} // namespace tarn::test
