#include "PrintQt.h"
#include "platform/rpc/ArgReader.h"
#include "platform/rpc/Client.h"
#include "platform/rpc/Server.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

using namespace tarn::rpc;

namespace {

qint64 ThreadKey(QThread* thread) { return qint64(quintptr(thread)); }

bool OnWorker() { return QThread::currentThread()->objectName().startsWith(QLatin1String("rpc-worker-")); }

// What the handlers saw when their connections ended.
struct HandlerLog {
    std::mutex mutex;
    QList<quint64> closed;
    bool closedOnWorker = true;
    int statesFreedOnTheirThread = 0;
} handlerLog;

// What a worker thread keeps: the thread it was made on, and how many calls used it.
class CountingState : public WorkerState {
public:
    ~CountingState() override
    {
        std::lock_guard lock(handlerLog.mutex);
        if (QThread::currentThread() == home)
            ++handlerLog.statesFreedOnTheirThread;
    }
    QThread* home = QThread::currentThread();
    int uses = 0;
};

// Calls that hold their worker until the test lets them go, and calls begun with a delayed
// reply.
std::atomic<int> holding{0};
std::atomic<bool> holdReleased{false};
std::atomic<int> holdsEnded{0};
std::atomic<int> delaysBegun{0};

// A stand-in for the application server's interface object: one per connection.
class TestHandler : public Handler {
public:

    Reply call(const QString& method, const QVariantList& args) override
    {
        if (method == QLatin1String("Echo"))
            return Reply::Success(args, args);
        if (method == QLatin1String("Login")) {
            // in: UserName, PassWord; in/out: UserID, SAdmin
            ArgReader a(args);
            a.requireCount(4);
            const QString user = a.string(0);
            a.string(1);
            return Reply::Success(user.size(), {a.integer(2) + 1, QString(a.string(3) + QStringLiteral("已加密"))});
        }
        if (method == QLatin1String("Count"))
            return Reply::Success(++count_);
        if (method == QLatin1String("Thread"))
            return Reply::Success(ThreadKey(QThread::currentThread()), {OnWorker()});
        if (method == QLatin1String("ThreadState")) {
            std::unique_ptr<WorkerState>& slot = threadState();
            if (!slot)
                slot = std::make_unique<CountingState>();
            auto& state = static_cast<CountingState&>(*slot);
            return Reply::Success(ThreadKey(state.home), {++state.uses});
        }
        if (method == QLatin1String("LogIn") || method == QLatin1String("LogOut")) {
            loggedIn_ = method == QLatin1String("LogIn");
            return Reply::Success(loggedIn_);
        }
        if (method == QLatin1String("Peer"))
            return Reply::Success(connection().peerAddress.toString(), {connection().id});
        if (method == QLatin1String("Sleep")) {
            QThread::msleep(ArgReader(args).integer(0));
            return Reply::Success(QStringLiteral("awake"));
        }
        if (method == QLatin1String("Hold")) {
            ++holding;
            while (!holdReleased)
                QThread::msleep(2);
            ++holdsEnded;
            return Reply::Success(QStringLiteral("released"));
        }
        if (method == QLatin1String("Delay")) {
            Reply reply = Reply::Success(QStringLiteral("late"));
            reply.delayMs = ArgReader(args).integer(0);
            ++delaysBegun;
            return reply;
        }
        if (method == QLatin1String("Fail"))
            throw std::runtime_error("数据库不可用");
        if (method == QLatin1String("Refuse"))
            throw CallError(ErrorCode::Refused, QStringLiteral("not logged in"));
        return Reply::Failure(ErrorCode::UnknownMethod, QStringLiteral("unknown method ") + method);
    }

    void connectionClosed() override
    {
        std::lock_guard lock(handlerLog.mutex);
        handlerLog.closed.append(connection().id);
        handlerLog.closedOnWorker = handlerLog.closedOnWorker && OnWorker();
    }

    bool loggedIn() const override { return loggedIn_; }

private:
    int count_ = 0;
    bool loggedIn_ = false;
};

// Waits for something another thread does, letting this thread's events run meanwhile.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// The server runs on a thread of its own, as it does next to the server window, so that
// this thread may block in Client::call.
class RpcServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard lock(handlerLog.mutex);
            handlerLog.closed.clear();
            handlerLog.closedOnWorker = true;
            handlerLog.statesFreedOnTheirThread = 0;
        }
        holding = 0;
        holdReleased = false;
        holdsEnded = 0;
        delaysBegun = 0;
        server_ = new Server([] { return std::make_unique<TestHandler>(); }, limits());
        server_->moveToThread(&serverThread_);
        QObject::connect(server_, &Server::connectionOpened, server_,
                         [this](quint64 id, const QHostAddress& address, quint16) {
                             std::lock_guard lock(mutex_);
                             opened_.append(id);
                             openedFrom_.append(address.toString());
                         }, Qt::DirectConnection);
        QObject::connect(server_, &Server::connectionClosed, server_,
                         [this](quint64 id, const QHostAddress&, quint16) {
                             std::lock_guard lock(mutex_);
                             closed_.append(id);
                         }, Qt::DirectConnection);
        serverThread_.start();
        bool listening = false;
        QMetaObject::invokeMethod(server_, [&] {
            listening = server_->listen(QHostAddress::LocalHost, 0);
            port_ = server_->port();
        }, Qt::BlockingQueuedConnection);
        ASSERT_TRUE(listening);
        ASSERT_NE(port_, 0);
    }

    // The limits the server of a test runs with.
    virtual ServerLimits limits() const { return {}; }

    void TearDown() override
    {
        closeServer();
        serverThread_.quit();
        serverThread_.wait();
        delete server_;
    }

    void closeServer()
    {
        QMetaObject::invokeMethod(server_, [this] { server_->close(); }, Qt::BlockingQueuedConnection);
    }

    std::unique_ptr<Client> connectClient()
    {
        auto client = std::make_unique<Client>();
        EXPECT_TRUE(client->connectToHost(QStringLiteral("127.0.0.1"), port_)) << client->errorString().toStdString();
        return client;
    }

    // A client on a thread of its own whose call holds its worker until the test lets it go;
    // returns once the call runs.
    std::thread startHeldCall(Reply& held)
    {
        std::thread caller([this, &held] {
            Client c;
            ASSERT_TRUE(c.connectToHost(QStringLiteral("127.0.0.1"), port_));
            held = c.call(QStringLiteral("Hold"), {}, -1);
        });
        EXPECT_TRUE(WaitUntil([] { return holding.load() == 1; }));
        return caller;
    }

    // Server::stop with the grace; stopped() is counted in stops_, its answer kept in stopInTime_.
    void stopServer(int graceMs)
    {
        QObject::connect(server_, &Server::stopped, server_, [this](bool ok) { stopInTime_ = ok; ++stops_; },
                         Qt::DirectConnection);
        QMetaObject::invokeMethod(server_, [this, graceMs] { server_->stop(graceMs); }, Qt::BlockingQueuedConnection);
    }

    qsizetype openedCount() { std::lock_guard lock(mutex_); return opened_.size(); }
    qsizetype closedCount() { std::lock_guard lock(mutex_); return closed_.size(); }

    QThread serverThread_;
    Server* server_ = nullptr;
    quint16 port_ = 0;
    std::mutex mutex_;
    QList<quint64> opened_;
    QStringList openedFrom_;
    QList<quint64> closed_;
    std::atomic<int> stops_{0};
    std::atomic<bool> stopInTime_{false};
};

// Sends raw bytes and reads raw frames, the way a confused or hostile peer would.
class RawPeer {
public:
    explicit RawPeer(quint16 port)
    {
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(socket_.waitForConnected(5000));
    }
    void send(const QByteArray& bytes)
    {
        socket_.write(bytes);
        while (socket_.bytesToWrite() > 0 && socket_.waitForBytesWritten(5000)) {}
    }
    // The next reply, or nothing when the server closed the connection or stayed silent.
    std::optional<Reply> reply(qint64* id = nullptr)
    {
        QByteArray payload;
        while (reader_.next(payload) != FrameReader::Status::Frame) {
            if (!socket_.waitForReadyRead(5000))
                return std::nullopt;
            reader_.append(socket_.readAll());
        }
        qint64 replyId = 0;
        Reply reply;
        EXPECT_TRUE(DecodeReply(payload, replyId, reply)) << payload.toStdString();
        if (id)
            *id = replyId;
        return reply;
    }
    bool closedByServer()
    {
        while (socket_.state() == QAbstractSocket::ConnectedState && socket_.waitForReadyRead(5000))
            socket_.readAll();
        return socket_.state() != QAbstractSocket::ConnectedState;
    }
    QTcpSocket socket_;
    FrameReader reader_;
};

QByteArray RequestFrame(qint64 id, const char* method, const QVariantList& args = {})
{
    return EncodeFrame(*EncodeRequest(Request{id, QString::fromLatin1(method), args}));
}

TEST_F(RpcServerTest, ValuesAndOutParametersMakeTheRoundTrip)
{
    auto client = connectClient();
    const QVariantList args{QStringLiteral("操作员 王五"), 0, -11, qlonglong(1) << 40, 2.5, true,
                            QVariant(), QByteArray("\x00\xff\x7f", 3), QString()};
    const Reply echo = client->call(QStringLiteral("Echo"), args);
    ASSERT_TRUE(echo.ok()) << echo.message.toStdString();
    EXPECT_EQ(echo.result.toList(), args);
    EXPECT_EQ(echo.out, args);

    // The shape of the login methods: in/out arguments come back in argument order.
    const Reply login = client->call(QStringLiteral("Login"),
                                     {QStringLiteral("张三"), QStringLiteral("密文"), 7, QStringLiteral("sa")});
    ASSERT_TRUE(login.ok()) << login.message.toStdString();
    EXPECT_EQ(login.result, QVariant(2));
    EXPECT_EQ(login.out, (QVariantList{8, QStringLiteral("sa已加密")}));

    const Reply peer = client->call(QStringLiteral("Peer"));
    EXPECT_EQ(peer.result, QVariant(QStringLiteral("127.0.0.1")));
}

TEST_F(RpcServerTest, FailedCallsAnswerWithTheirCodeAndTheConnectionGoesOn)
{
    auto client = connectClient();
    struct Case { const char* method; QVariantList args; ErrorCode code; const char* inMessage; };
    const Case cases[] = {
        {"NoSuchMethod", {}, ErrorCode::UnknownMethod, "NoSuchMethod"},
        {"Login", {QStringLiteral("张三")}, ErrorCode::BadArguments, "4"},
        {"Login", {1, QStringLiteral("p"), 7, QStringLiteral("sa")}, ErrorCode::BadArguments, "1"},
        {"Refuse", {}, ErrorCode::Refused, "not logged in"},
        {"Fail", {}, ErrorCode::Internal, "数据库不可用"},
        {"Echo", {QDateTime::currentDateTime()}, ErrorCode::BadArguments, "Echo"}, // refused by the client
    };
    for (const Case& c : cases) {
        const Reply reply = client->call(QString::fromLatin1(c.method), c.args);
        EXPECT_EQ(reply.code, c.code) << c.method;
        EXPECT_TRUE(reply.message.contains(QString::fromUtf8(c.inMessage))) << reply.message.toStdString();
        EXPECT_TRUE(client->isConnected());
    }
    EXPECT_EQ(client->call(QStringLiteral("Count")).result, QVariant(1));
}

TEST_F(RpcServerTest, EachConnectionHasItsOwnHandlerAndCallsRunOnTheWorkers)
{
    auto first = connectClient();
    auto second = connectClient();
    for (int expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(first->call(QStringLiteral("Count")).result, QVariant(expected));
    EXPECT_EQ(second->call(QStringLiteral("Count")).result, QVariant(1));

    for (Client* c : {first.get(), second.get()}) {
        const Reply t = c->call(QStringLiteral("Thread"));
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(t.out.value(0), QVariant(true)); // a worker, not the I/O thread
        EXPECT_NE(t.result.toLongLong(), ThreadKey(QThread::currentThread()));
        EXPECT_NE(t.result.toLongLong(), ThreadKey(&serverThread_));
    }
}

TEST_F(RpcServerTest, ASlowCallHoldsUpOnlyItsOwnConnection)
{
    auto other = connectClient();
    std::atomic<bool> sleeping{false};
    std::thread sleeper([&] {
        Client slow; // a client belongs to the thread that uses it
        ASSERT_TRUE(slow.connectToHost(QStringLiteral("127.0.0.1"), port_));
        sleeping = true;
        EXPECT_EQ(slow.call(QStringLiteral("Sleep"), {1500}).result, QVariant(QStringLiteral("awake")));
    });
    ASSERT_TRUE(WaitUntil([&] { return sleeping.load(); }));
    QThread::msleep(100);
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(other->call(QStringLiteral("Count")).result, QVariant(i));
    EXPECT_LT(timer.elapsed(), 1000);
    sleeper.join();
}

// What a worker opens for one call (a database connection) serves the calls of every
// connection it runs, and is freed on that thread when the server closes.
TEST_F(RpcServerTest, WorkerStateServesEveryConnectionAndIsFreedOnItsThread)
{
    std::map<qint64, int> usesByThread;
    for (int i = 0; i < 12; ++i) {
        auto client = connectClient();
        const Reply r = client->call(QStringLiteral("ThreadState"));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        usesByThread[r.result.toLongLong()] = std::max(usesByThread[r.result.toLongLong()], r.out.value(0).toInt());
    }
    EXPECT_LE(usesByThread.size(), size_t(server_->limits().workers));
    int uses = 0;
    for (const auto& [thread, n] : usesByThread)
        uses += n;
    EXPECT_EQ(uses, 12); // every call found the state its thread's earlier calls left
    closeServer();
    std::lock_guard lock(handlerLog.mutex);
    EXPECT_EQ(handlerLog.statesFreedOnTheirThread, int(usesByThread.size()));
}

TEST_F(RpcServerTest, ManyClientsAtOnce)
{
    constexpr int Clients = 20;
    constexpr int Calls = 25;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < Clients; ++k) {
        threads.emplace_back([this, k, &good] {
            Client client;
            if (!client.connectToHost(QStringLiteral("127.0.0.1"), port_))
                return;
            bool allRight = true;
            for (int i = 0; i < Calls; ++i) {
                const QVariantList args{QStringLiteral("客户%1-%2").arg(k).arg(i), k * 1000 + i};
                const Reply reply = client.call(QStringLiteral("Echo"), args);
                allRight = allRight && reply.ok() && reply.out == args;
            }
            allRight = allRight && client.call(QStringLiteral("Count")).result == QVariant(1);
            if (allRight)
                ++good;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), Clients);
    EXPECT_TRUE(WaitUntil([&] { return closedCount() == Clients; }));
    EXPECT_EQ(openedCount(), Clients);
}

TEST_F(RpcServerTest, HostileInputEndsOnlyThatConnection)
{
    // Lengths beyond the limit: the server hangs up at once instead of buffering.
    for (const char* header : {"\xff\xff\xff\xff", "\x01\x00\x00\x01"}) {
        RawPeer peer(port_);
        peer.send(QByteArray(header, 4));
        EXPECT_TRUE(peer.closedByServer());
    }

    // A readable frame with unreadable content: an error reply, and the connection serves on.
    {
        RawPeer peer(port_);
        peer.send(EncodeFrame("{\"id\": 1, \"method\": ") + EncodeFrame(QByteArray(100, '\0')));
        for (int i = 0; i < 2; ++i) {
            const auto reply = peer.reply();
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(reply->code, ErrorCode::Protocol);
        }
        peer.send(RequestFrame(2, "Count"));
        const auto reply = peer.reply();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->result, QVariant(1));
    }

    // A peer that leaves halfway through a frame.
    {
        RawPeer peer(port_);
        peer.send(RequestFrame(1, "Count").left(10));
        peer.socket_.abort();
    }

    auto client = connectClient();
    EXPECT_EQ(client->call(QStringLiteral("Count")).result, QVariant(1));
    EXPECT_TRUE(WaitUntil([&] { return closedCount() == 4; }));
}

TEST_F(RpcServerTest, PipelinedRequestsAreAnsweredInOrder)
{
    RawPeer peer(port_);
    peer.send(RequestFrame(10, "Sleep", {200}) + RequestFrame(11, "Count") + RequestFrame(12, "Count"));
    const qint64 expectedIds[] = {10, 11, 12};
    const QVariant expectedResults[] = {QStringLiteral("awake"), 1, 2};
    for (int i = 0; i < 3; ++i) {
        qint64 id = 0;
        const auto reply = peer.reply(&id);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(id, expectedIds[i]);
        EXPECT_EQ(reply->result, expectedResults[i]);
    }
}

TEST_F(RpcServerTest, SlowCallTimesOutAndItsLateReplyIsSkipped)
{
    auto client = connectClient();
    QElapsedTimer timer;
    timer.start();
    const Reply slow = client->call(QStringLiteral("Sleep"), {1500}, 200);
    EXPECT_EQ(slow.code, ErrorCode::Timeout);
    EXPECT_LT(timer.elapsed(), 1400);
    EXPECT_TRUE(client->isConnected());

    const Reply next = client->call(QStringLiteral("Count"), {}, 10000);
    EXPECT_EQ(next.result, QVariant(1));
}

TEST(RpcClient, SilentServerGivesTimeout)
{
    QTcpServer silent; // accepts at the socket level but never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Client client;
    ASSERT_TRUE(client.connectToHost(QStringLiteral("127.0.0.1"), silent.serverPort()));
    QElapsedTimer timer;
    timer.start();
    const Reply reply = client.call(QStringLiteral("LoginMe_TestVision"), {}, 300);
    EXPECT_EQ(reply.code, ErrorCode::Timeout);
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST(RpcClient, NoConnectionGivesAnErrorNotAHang)
{
    Client client;
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.call(QStringLiteral("Count")).code, ErrorCode::ConnectionLost);

    QTcpServer probe; // find a port nobody listens on
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    EXPECT_FALSE(client.connectToHost(QStringLiteral("127.0.0.1"), port, 2000));
    EXPECT_FALSE(client.errorString().isEmpty());
    EXPECT_EQ(client.call(QStringLiteral("Count")).code, ErrorCode::ConnectionLost);
}

TEST_F(RpcServerTest, ServerShutdownBreaksCallsAndReportsClosedConnections)
{
    auto client = connectClient();
    ASSERT_TRUE(client->call(QStringLiteral("Count")).ok());
    ASSERT_TRUE(WaitUntil([&] { return openedCount() == 1; }));

    closeServer();
    EXPECT_EQ(closedCount(), 1); // reported by close() itself
    {
        std::lock_guard lock(handlerLog.mutex);
        EXPECT_EQ(handlerLog.closed.size(), 1);
    }
    const Reply reply = client->call(QStringLiteral("Count"), {}, 5000);
    EXPECT_EQ(reply.code, ErrorCode::ConnectionLost);
    EXPECT_FALSE(client->isConnected());
    Client late;
    EXPECT_FALSE(late.connectToHost(QStringLiteral("127.0.0.1"), port_, 2000)); // no longer listening
}

TEST_F(RpcServerTest, ConnectionOpenedAndClosedAreSignalled)
{
    auto client = connectClient();
    ASSERT_TRUE(WaitUntil([&] { return openedCount() == 1; }));
    const Reply peer = client->call(QStringLiteral("Peer"));
    {
        std::lock_guard lock(mutex_);
        EXPECT_EQ(openedFrom_.value(0), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(peer.out.value(0).toULongLong(), opened_.value(0)); // the handler knows its id
    }
    client->disconnect();
    ASSERT_TRUE(WaitUntil([&] { return closedCount() == 1; }));
    std::lock_guard lock(mutex_);
    EXPECT_EQ(closed_, opened_);
    std::lock_guard handlerLock(handlerLog.mutex);
    EXPECT_EQ(handlerLog.closed, opened_);
    EXPECT_TRUE(handlerLog.closedOnWorker);
}

// Until it has logged in, a connection may send only short frames; then long ones too.
TEST_F(RpcServerTest, LongFramesOnlyAfterLogin)
{
    const QString text(100 * 1024, u'x');
    {
        auto client = connectClient();
        EXPECT_EQ(client->call(QStringLiteral("Echo"), {text}).code, ErrorCode::ConnectionLost);
    }
    auto client = connectClient();
    ASSERT_EQ(client->call(QStringLiteral("LogIn")).result, QVariant(true));
    const Reply echo = client->call(QStringLiteral("Echo"), {text});
    ASSERT_TRUE(echo.ok()) << echo.message.toStdString();
    EXPECT_EQ(echo.out, QVariantList{text});
}

template <int MaxConnections, int LoginMs, int IdleMs, int RequestKiB>
class LimitedServer : public RpcServerTest {
protected:
    ServerLimits limits() const override
    {
        ServerLimits l;
        l.maxConnections = MaxConnections;
        l.loginTimeoutMs = LoginMs;
        l.idleTimeoutMs = IdleMs;
        l.maxRequestBytes = qint64(RequestKiB) * 1024;
        l.workers = 2;
        return l;
    }
    // Whether the server closes the peer's connection within the time.
    static bool ClosedWithin(RawPeer& peer, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (peer.socket_.state() == QAbstractSocket::ConnectedState && t.elapsed() < ms)
            if (peer.socket_.waitForReadyRead(std::max<qint64>(1, ms - t.elapsed())))
                peer.socket_.readAll();
        return peer.socket_.state() != QAbstractSocket::ConnectedState;
    }
};

using CappedServer = LimitedServer<4, 0, 0, 64 * 1024>;

TEST_F(CappedServer, ConnectionsBeyondTheLimitAreRefusedAndTheOthersServed)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(connectClient());
        ASSERT_EQ(clients.back()->call(QStringLiteral("Count")).result, QVariant(1));
    }
    for (int i = 0; i < 3; ++i) {
        RawPeer refused(port_);
        EXPECT_TRUE(ClosedWithin(refused, 5000));
    }
    EXPECT_EQ(server_->refusedCount(), 3u);
    for (auto& c : clients)
        EXPECT_EQ(c->call(QStringLiteral("Count")).result, QVariant(2));

    clients.front()->disconnect(); // a place comes free
    ASSERT_TRUE(WaitUntil([&] { return server_->connectionCount() == 3; }));
    auto late = connectClient();
    EXPECT_EQ(late->call(QStringLiteral("Count")).result, QVariant(1));
}

using TimedServer = LimitedServer<0, 300, 3000, 64 * 1024>;

TEST_F(TimedServer, ConnectionsWithoutLoginOrIdleAreClosed)
{
    RawPeer silent(port_); // never logs in
    auto loggedIn = connectClient();
    auto loggedOut = connectClient();
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(loggedIn->call(QStringLiteral("LogIn")).result, QVariant(true));
    ASSERT_EQ(loggedOut->call(QStringLiteral("LogIn")).result, QVariant(true));
    ASSERT_EQ(loggedOut->call(QStringLiteral("LogOut")).result, QVariant(false)); // the login clock starts again

    EXPECT_TRUE(ClosedWithin(silent, 5000));
    EXPECT_GE(t.elapsed(), 250);
    QThread::msleep(700);
    EXPECT_EQ(loggedOut->call(QStringLiteral("Count")).code, ErrorCode::ConnectionLost);
    EXPECT_EQ(loggedIn->call(QStringLiteral("Count")).result, QVariant(1)); // logged in: served on

    QThread::msleep(4000); // no call for longer than the idle limit
    EXPECT_EQ(loggedIn->call(QStringLiteral("Count")).code, ErrorCode::ConnectionLost);
    EXPECT_TRUE(WaitUntil([&] { return server_->connectionCount() == 0; }));
}

using SmallMemoryServer = LimitedServer<0, 0, 0, 256>;

// Eight peers each hold most of a 60,000-byte request without finishing it: together more
// than the 256 KiB all connections may hold. The server closes some of them and serves on.
TEST_F(SmallMemoryServer, RequestsBeingReadAreCappedAsAWhole)
{
    std::vector<std::unique_ptr<RawPeer>> peers;
    QByteArray header(4, '\0');
    qToBigEndian<quint32>(60000, header.data());
    for (int i = 0; i < 8; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port_));
        peers.back()->send(header + QByteArray(50000, '{'));
    }
    int closed = 0;
    QElapsedTimer t;
    t.start();
    while (closed < 3 && t.elapsed() < 10000) { // five of them fit, six do not
        closed = 0;
        for (auto& p : peers)
            closed += ClosedWithin(*p, 20) ? 1 : 0;
    }
    EXPECT_GE(closed, 3);
    EXPECT_LE(closed, 7);
    auto client = connectClient();
    EXPECT_EQ(client->call(QStringLiteral("Count")).result, QVariant(1));
}

// A clean stop: the call already read is answered, a request that comes after it is refused,
// a new connection is closed at once, and stopped() follows only when nothing is left.
TEST_F(RpcServerTest, StopAnswersWhatWasReadAndRefusesTheRest)
{
    Reply held;
    std::thread holder = startHeldCall(held);
    RawPeer idle(port_);
    ASSERT_TRUE(WaitUntil([&] { return openedCount() == 2; }));
    stopServer(0);

    idle.send(RequestFrame(41, "Count"));
    qint64 id = 0;
    const std::optional<Reply> refused = idle.reply(&id);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(id, 41);
    EXPECT_EQ(refused->code, ErrorCode::Refused);
    EXPECT_EQ(refused->message, QStringLiteral("server stopping"));

    RawPeer late(port_);
    EXPECT_TRUE(late.closedByServer());
    EXPECT_EQ(stops_.load(), 0); // the held call is still running

    holdReleased = true;
    holder.join();
    EXPECT_TRUE(held.ok()) << held.message.toStdString();
    EXPECT_EQ(held.result, QVariant(QStringLiteral("released")));
    ASSERT_TRUE(WaitUntil([&] { return stops_.load() == 1; }));
    EXPECT_TRUE(stopInTime_.load());
}

// Past the stop grace a call that does not end is cut off: stopped(false) follows the grace,
// close() returns without waiting for the call and says so, the call's client sees its
// connection close without an answer, and the other connection ends as usual. The call may
// return afterwards: nothing of the server is touched then.
TEST_F(RpcServerTest, ACallStillRunningAfterTheStopGraceIsCutOff)
{
    Reply held;
    std::thread holder = startHeldCall(held);
    auto other = connectClient();
    ASSERT_TRUE(other->call(QStringLiteral("Count")).ok());
    ASSERT_TRUE(WaitUntil([&] { return openedCount() == 2; }));
    stopInTime_ = true;
    stopServer(50);
    ASSERT_TRUE(WaitUntil([&] { return stops_.load() == 1; }, 120000));
    EXPECT_FALSE(stopInTime_.load());

    bool ended = true;
    QMetaObject::invokeMethod(server_, [&] { ended = server_->close(); }, Qt::BlockingQueuedConnection);
    EXPECT_FALSE(ended);
    holder.join();
    EXPECT_EQ(held.code, ErrorCode::ConnectionLost);
    EXPECT_EQ(closedCount(), 2);
    {
        std::lock_guard lock(handlerLog.mutex);
        EXPECT_EQ(handlerLog.closed.size(), 1); // the other's handler; the held one is left to its call
    }
    EXPECT_EQ(other->call(QStringLiteral("Count"), {}, 5000).code, ErrorCode::ConnectionLost);
    holdReleased = true; // the cut-off call returns to a server that has gone
    EXPECT_TRUE(WaitUntil([] { return holdsEnded.load() == 1; }));
}

using TwoWorkerServer = LimitedServer<0, 0, 0, 0>;

// A reply that waits for its time holds no worker: with both workers' calls waiting, another
// connection is answered at once.
TEST_F(TwoWorkerServer, DelayedRepliesHoldNoWorker)
{
    constexpr int Waiting = 3;
    std::vector<std::thread> waiting;
    std::vector<Reply> late(Waiting);
    for (int i = 0; i < Waiting; ++i)
        waiting.emplace_back([&, i] {
            Client c;
            ASSERT_TRUE(c.connectToHost(QStringLiteral("127.0.0.1"), port_));
            late[i] = c.call(QStringLiteral("Delay"), {3600 * 1000}, -1);
        });
    ASSERT_TRUE(WaitUntil([] { return delaysBegun.load() == Waiting; }));
    auto other = connectClient();
    EXPECT_EQ(other->call(QStringLiteral("Count")).result, QVariant(1));

    closeServer(); // the waiting replies are never sent
    for (auto& t : waiting)
        t.join();
    for (const Reply& r : late)
        EXPECT_EQ(r.code, ErrorCode::ConnectionLost);
}

} // namespace
