#include "platform/rpc/ServerConnection.h"
#include "platform/rpc/RpcLog.h"
#include "platform/rpc/WorkerPool.h"
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <vector>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarn::rpc {

namespace {
// Bytes Qt takes from the kernel for one socket ahead of our reading them; beyond it the
// peer waits (TCP flow control). Our own reading is counted against the request memory.
constexpr qint64 SocketBufferBytes = 64 << 10;
// Replies the peer has not read yet: past this the connection takes no further request.
constexpr qint64 PendingReplyBytes = 1 << 20;
// How long the server stops accepting after running out of file handles.
constexpr int ResumeAfterMs = 100;

QString PeerOf(qintptr socketDescriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return QStringLiteral("?");
    QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
    const quint16 port = address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                                       : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return host.toString() + u':' + QString::number(port);
}

QString Seconds(int ms)
{
    return QString::number(ms / 1000.0, 'g', 4) + QStringLiteral(" s");
}

Reply Dispatch(Handler& handler, const Request& request)
{
    try {
        return handler.call(request.method, request.args);
    } catch (const CallError& e) {
        return Reply::Failure(e.code(), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        qCWarning(lcRpc) << "method" << request.method << "failed:" << e.what();
        return Reply::Failure(ErrorCode::Internal, QString::fromUtf8(e.what()));
    } catch (...) {
        qCWarning(lcRpc) << "method" << request.method << "failed with an unknown exception";
        return Reply::Failure(ErrorCode::Internal, QStringLiteral("unexpected failure in the server"));
    }
}

} // namespace

// ---- FloodLog ----

void FloodLog::note(const std::string& kind, const QString& line)
{
    if (!clock_.isValid())
        clock_.start();
    Entry& e = entries_[kind];
    const qint64 now = clock_.elapsed();
    if (e.since >= 0 && now - e.since < 1000) {
        ++e.held;
        return;
    }
    if (e.held > 0)
        qCWarning(lcRpc).noquote() << QStringLiteral("... and %1 more (%2)").arg(e.held).arg(QString::fromStdString(kind));
    qCWarning(lcRpc).noquote() << line;
    e.since = now;
    e.held = 0;
}

void FloodLog::flush()
{
    if (!clock_.isValid())
        return;
    const qint64 now = clock_.elapsed();
    for (auto& [kind, e] : entries_)
        if (e.held > 0 && now - e.since >= 1000) {
            qCWarning(lcRpc).noquote() << QStringLiteral("... and %1 more (%2)").arg(e.held).arg(QString::fromStdString(kind));
            e.held = 0;
        }
}

// ---- ServerCore ----

class ServerCore::Listener : public QTcpServer {
public:
    explicit Listener(ServerCore* core) : QTcpServer(core), core_(core) {}
protected:
    void incomingConnection(qintptr socketDescriptor) override { core_->accept(socketDescriptor); }
private:
    ServerCore* core_;
};

ServerCore::ServerCore(Server& server, HandlerFactory factory, const ServerLimits& limits, WorkerPool& pool)
    : server_(server), factory_(std::move(factory)), limits_(limits), pool_(pool)
{
    clock_.start();
    sweepTimer_.setParent(this);
    resumeTimer_.setParent(this);
    // A child, so that it moves to the I/O thread with the core.
    graceTimer_.setParent(this);
    graceTimer_.setSingleShot(true);
    connect(&graceTimer_, &QTimer::timeout, this, [this] {
        graceOver_ = true;
        if (quiet_)
            std::exchange(quiet_, nullptr)(false);
    });
    resumeTimer_.setSingleShot(true);
    resumeTimer_.setInterval(ResumeAfterMs);
    connect(&resumeTimer_, &QTimer::timeout, this, [this] {
        if (listener_ && listener_->isListening())
            listener_->resumeAccepting();
    });
    // The limits are checked a few times within the shortest of them, at most every second.
    int shortest = 1000;
    for (int ms : {limits_.loginTimeoutMs, limits_.idleTimeoutMs})
        if (ms > 0)
            shortest = std::min(shortest, std::max(20, ms / 4));
    sweepTimer_.setInterval(shortest);
    connect(&sweepTimer_, &QTimer::timeout, this, &ServerCore::sweep);
}

ServerCore::~ServerCore()
{
    if (spareHandle_ >= 0)
        ::close(spareHandle_);
}

bool ServerCore::listen(const QHostAddress& address, quint16 port, quint16& boundPort, QString& error)
{
    if (!listener_) {
        listener_ = new Listener(this);
        connect(listener_, &QTcpServer::acceptError, this, &ServerCore::acceptFailed);
        // Connections the system completes while we are busy wait in its queue: room for as
        // many as may be open (the system caps it), so that a burst is accepted or refused
        // at once rather than left to retry.
        const int open = limits_.maxConnections > 0 ? limits_.maxConnections : 4096;
        listener_->setListenBacklogSize(std::clamp(open, 128, 4096));
    }
    if (spareHandle_ < 0)
        spareHandle_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (!listener_->listen(address, port)) {
        error = listener_->errorString();
        return false;
    }
    boundPort = listener_->serverPort();
    sweepTimer_.start();
    return true;
}

void ServerCore::shutdown(std::function<void(int)> drained)
{
    shuttingDown_ = true;
    quiet_ = nullptr;
    graceTimer_.stop();
    if (listener_)
        listener_->close();
    sweepTimer_.stop();
    resumeTimer_.stop();
    floodLog_.flush();
    drained_ = std::move(drained);
    const auto connections = connections_; // close() may finish one at once
    std::vector<ServerConnection*> running;
    for (auto& [id, conn] : connections)
        if (conn->taskRunning())
            running.push_back(conn);
    for (auto& [id, conn] : connections)
        conn->close();
    if (graceOver_ && !running.empty()) {
        // Past the stop grace a call that has not ended is not waited for: its connection is
        // closed without an answer and left to the call. When no worker is free, the last
        // step of the other handlers cannot run either.
        if (int(running.size()) >= pool_.size()) {
            running.clear();
            for (auto& [id, conn] : connections_)
                running.push_back(conn);
        }
        for (ServerConnection* conn : running)
            cutOff(*conn);
    }
    finishShutdown();
}

void ServerCore::cutOff(ServerConnection& conn)
{
    const quint64 id = conn.id();
    if (connections_.erase(id) == 0)
        return;
    --server_.open_;
    ++cutOff_;
    qCWarning(lcRpc) << "connection" << id << "from" << conn.peer() << "closed with its call still running";
    if (conn.abandon())
        QMetaObject::invokeMethod(&server_, [server = &server_, id] { server->onClosed(id); }, Qt::QueuedConnection);
}

void ServerCore::finishShutdown()
{
    if (shuttingDown_ && connections_.empty() && drained_)
        std::exchange(drained_, nullptr)(cutOff_);
}

void ServerCore::beginStop(int graceMs, std::function<void(bool)> quiet)
{
    stopping_ = true;
    quiet_ = std::move(quiet);
    if (graceMs > 0)
        graceTimer_.start(graceMs);
    checkQuiet();
}

void ServerCore::checkQuiet()
{
    if (!stopping_ || !quiet_)
        return;
    for (const auto& [id, conn] : connections_)
        if (!conn->quiet())
            return;
    graceTimer_.stop();
    std::exchange(quiet_, nullptr)(true);
}

void ServerCore::accept(qintptr socketDescriptor)
{
    if (shuttingDown_) {
        ::close(int(socketDescriptor));
        return;
    }
    if (stopping_) {
        refuse(socketDescriptor, "connections refused while stopping",
               QStringLiteral("connection from %1 refused: the server is stopping").arg(PeerOf(socketDescriptor)));
        return;
    }
    if (limits_.maxConnections > 0 && int(connections_.size()) >= limits_.maxConnections) {
        refuse(socketDescriptor, "connections refused at the limit",
               QStringLiteral("connection from %1 refused: %2 connections are open, the limit")
                   .arg(PeerOf(socketDescriptor)).arg(connections_.size()));
        return;
    }
    const quint64 id = ++lastId_;
    auto* conn = new ServerConnection(socketDescriptor, id, *this);
    connections_[id] = conn;
    ++server_.open_;
    conn->start();
}

void ServerCore::refuse(qintptr socketDescriptor, const char* kind, const QString& why)
{
    ++server_.refused_;
    floodLog_.note(kind, why);
    ::close(int(socketDescriptor));
}

// With every file handle in use the listening socket keeps reporting the waiting
// connection and accept keeps failing. Qt stops accepting then; the spare handle is given
// back for a moment to take the waiting connections off the queue and close them, and
// accepting resumes shortly after.
void ServerCore::acceptFailed(QAbstractSocket::SocketError error)
{
    if (shuttingDown_ || !listener_)
        return;
    if (error == QAbstractSocket::SocketResourceError) {
        if (spareHandle_ >= 0) {
            ::close(spareHandle_);
            spareHandle_ = -1;
        }
        const int listening = int(listener_->socketDescriptor());
        for (int i = 0; i < 256; ++i) {
            const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                break;
            refuse(fd, "connections refused without file handles",
                   QStringLiteral("connection from %1 refused: out of file handles (%2 connections open)")
                       .arg(PeerOf(fd)).arg(connections_.size()));
        }
        spareHandle_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    } else {
        floodLog_.note("accept failures", QStringLiteral("accepting a connection failed: %1").arg(listener_->errorString()));
    }
    resumeTimer_.start();
}

bool ServerCore::reserve(ServerConnection& conn, qint64 bytes)
{
    if (limits_.maxRequestBytes <= 0) {
        requestBytes_ += bytes;
        return true;
    }
    while (requestBytes_ + bytes > limits_.maxRequestBytes) {
        ServerConnection* largest = nullptr;
        for (auto& [id, c] : connections_)
            if (!c->closing() && c->held() > 0 && (!largest || c->held() > largest->held()))
                largest = c;
        if (!largest || (largest != &conn && largest->held() < conn.held() + bytes))
            largest = &conn; // the one asking would hold the most
        largest->close("connections closed at the request memory limit",
                       QStringLiteral("connection %1 from %2 closed: it holds %3 bytes of requests being read, "
                                      "over the limit of %4 bytes for all connections")
                           .arg(largest->id()).arg(largest->peer())
                           .arg(largest == &conn ? conn.held() + bytes : largest->held())
                           .arg(limits_.maxRequestBytes));
        if (largest == &conn)
            return false;
    }
    requestBytes_ += bytes;
    return true;
}

void ServerCore::release(qint64 bytes)
{
    requestBytes_ -= bytes;
}

void ServerCore::opened(const ConnectionInfo& info)
{
    QMetaObject::invokeMethod(&server_, [server = &server_, info] { server->onOpened(info); }, Qt::QueuedConnection);
}

void ServerCore::finished(ServerConnection& conn, bool reportedOpen)
{
    const quint64 id = conn.id();
    if (connections_.erase(id) == 0)
        return;
    --server_.open_;
    conn.deleteLater();
    if (reportedOpen)
        QMetaObject::invokeMethod(&server_, [server = &server_, id] { server->onClosed(id); }, Qt::QueuedConnection);
    finishShutdown();
    checkQuiet();
}

void ServerCore::sweep()
{
    const qint64 t = now();
    const auto connections = connections_; // a check may close one
    for (auto& [id, conn] : connections)
        conn->checkTimeouts(t);
    floodLog_.flush();
}

// ---- ServerConnection ----

ServerConnection::ServerConnection(qintptr socketDescriptor, quint64 id, ServerCore& core)
    : QObject(&core), core_(core), socketDescriptor_(socketDescriptor)
{
    info_.id = id;
    reader_.setLimit(MaxLoginFrameSize);
}

ServerConnection::~ServerConnection() = default;

QString ServerConnection::peer() const
{
    return info_.peerAddress.toString() + u':' + QString::number(info_.peerPort);
}

void ServerConnection::start()
{
    lastCall_ = loginSince_ = core_.now();
    socket_ = new QTcpSocket(this);
    if (!socket_->setSocketDescriptor(socketDescriptor_)) {
        qCWarning(lcRpc) << "connection" << info_.id << "could not take its socket:" << socket_->errorString();
        ::close(int(socketDescriptor_));
        close();
        return;
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket_->setReadBufferSize(SocketBufferBytes);
    info_.peerAddress = socket_->peerAddress();
    info_.peerPort = socket_->peerPort();
    connect(socket_, &QTcpSocket::readyRead, this, &ServerConnection::readFrames);
    connect(socket_, &QTcpSocket::bytesWritten, this, &ServerConnection::readFrames);
    // The socket may be inside its own code when it reports these: closing waits for the
    // event loop.
    connect(socket_, &QTcpSocket::disconnected, this, [this] { close(); }, Qt::QueuedConnection);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] { close(); }, Qt::QueuedConnection);
    qCDebug(lcRpc) << "connection" << info_.id << "from" << peer();

    taskRunning_ = true;
    core_.pool().post([this, factory = core_.factory(), info = info_] {
        bool ok = false;
        try {
            handler_ = factory();
            if (handler_) {
                handler_->connection_ = info;
                handler_->connectionOpened();
                ok = true;
            }
        } catch (const std::exception& e) {
            qCWarning(lcRpc) << "connection" << info.id << "handler failed to start:" << e.what();
        }
        if (!ok)
            handler_.reset();
        QMetaObject::invokeMethod(this, [this, ok] { opened(ok); }, Qt::QueuedConnection);
    });
}

bool ServerConnection::abandon()
{
    abandoned_ = true;
    setParent(nullptr); // outlives the core: the call still holds it
    delete socket_;
    socket_ = nullptr;
    return reportedOpen_;
}

void ServerConnection::opened(bool ok)
{
    taskRunning_ = false;
    if (abandoned_)
        return;
    if (ok) { // reported even when the peer has gone already: its closing follows
        reportedOpen_ = true;
        core_.opened(info_);
    }
    if (phase_ == Phase::Closing) {
        runClosing();
        return;
    }
    if (!ok) {
        close();
        return;
    }
    phase_ = Phase::Ready;
    readFrames(); // bytes may have arrived meanwhile
}

void ServerConnection::readFrames()
{
    if (phase_ == Phase::Closing)
        return;
    for (;;) {
        // Take what the socket holds, unless a whole request already waits here.
        while (!reader_.hasFrame() && socket_->bytesAvailable() > 0) {
            const qint64 bytes = socket_->bytesAvailable();
            if (!core_.reserve(*this, bytes))
                return; // closed to keep within the request memory
            reader_.append(socket_->read(bytes));
            held_ += bytes;
        }
        if (phase_ != Phase::Ready || socket_->bytesToWrite() > PendingReplyBytes)
            break; // the answer, or bytesWritten, brings us back
        QByteArray payload;
        switch (reader_.next(payload)) {
        case FrameReader::Status::NeedMore:
            break;
        case FrameReader::Status::Oversized:
            close("oversized frames", QStringLiteral("connection %1 from %2 announced a frame over %3 bytes; closed")
                                          .arg(info_.id).arg(peer()).arg(loggedIn_ ? MaxFrameSize : MaxLoginFrameSize));
            return;
        case FrameReader::Status::Frame:
            syncHeld();
            if (!core_.stopping()) {
                dispatch(payload);
                return;
            }
            refuseStopping(payload);
            continue;
        }
        break;
    }
    if (core_.stopping())
        core_.checkQuiet();
}

// A request that comes in while the server stops is answered at once, by this thread.
void ServerConnection::refuseStopping(const QByteArray& payload)
{
    Request request;
    Reply reply;
    if (DecodeRequest(payload, request, reply))
        reply = Reply::Failure(ErrorCode::Refused, QStringLiteral("server stopping"));
    socket_->write(EncodeFrame(EncodeReply(request.id, reply)));
}

bool ServerConnection::quiet() const
{
    if (phase_ == Phase::Closing)
        return true;
    if (phase_ != Phase::Ready || delayed_ || !socket_ || socket_->bytesToWrite() > 0 || reader_.buffered() > 0
        || socket_->bytesAvailable() > 0)
        return false;
    // Bytes the system has received and the socket has not taken yet: a request already sent.
    int pending = 0;
    return ::ioctl(int(socket_->socketDescriptor()), FIONREAD, &pending) != 0 || pending == 0;
}

void ServerConnection::dispatch(const QByteArray& payload)
{
    phase_ = Phase::Busy;
    taskRunning_ = true;
    core_.pool().post([this, payload] {
        Request request;
        Reply reply;
        if (DecodeRequest(payload, request, reply))
            reply = Dispatch(*handler_, request);
        else
            qCWarning(lcRpc) << "connection" << info_.id << "sent an unreadable request:" << reply.message;
        const QByteArray json = EncodeReply(request.id, reply);
        bool loggedIn = false;
        try {
            loggedIn = handler_->loggedIn();
        } catch (...) {
        }
        const int delayMs = reply.delayMs;
        QMetaObject::invokeMethod(this, [this, json, loggedIn, delayMs] { answered(json, loggedIn, delayMs); },
                                  Qt::QueuedConnection);
    });
}

void ServerConnection::answered(const QByteArray& json, bool loggedIn, int delayMs)
{
    taskRunning_ = false;
    if (abandoned_)
        return;
    if (phase_ == Phase::Closing) {
        runClosing();
        return;
    }
    if (delayMs > 0) {
        // The worker is free again; the reply waits on this thread, the connection stays busy.
        delayed_ = true;
        QTimer::singleShot(delayMs, this, [this, json, loggedIn] {
            delayed_ = false;
            if (phase_ != Phase::Closing)
                answered(json, loggedIn, 0);
        });
        return;
    }
    const qint64 t = core_.now();
    lastCall_ = t;
    if (loggedIn != loggedIn_) {
        loggedIn_ = loggedIn;
        reader_.setLimit(loggedIn ? MaxFrameSize : MaxLoginFrameSize);
        loginSince_ = t; // a logout starts the login clock again
    }
    phase_ = Phase::Ready;
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(EncodeFrame(json));
    readFrames();
}

void ServerConnection::checkTimeouts(qint64 now)
{
    if (phase_ != Phase::Ready)
        return; // opening, answering a call, or closing
    const ServerLimits& limits = core_.limits();
    if (!loggedIn_ && limits.loginTimeoutMs > 0 && now - loginSince_ >= limits.loginTimeoutMs)
        close("connections closed without login",
              QStringLiteral("connection %1 from %2 closed: not logged in within %3")
                  .arg(info_.id).arg(peer(), Seconds(limits.loginTimeoutMs)));
    else if (limits.idleTimeoutMs > 0 && now - lastCall_ >= limits.idleTimeoutMs)
        close("idle connections closed", QStringLiteral("connection %1 from %2 closed: no call for %3")
                                             .arg(info_.id).arg(peer(), Seconds(limits.idleTimeoutMs)));
}

void ServerConnection::close(const char* kind, const QString& why)
{
    if (phase_ == Phase::Closing)
        return;
    phase_ = Phase::Closing;
    if (kind && !why.isEmpty())
        core_.floodLog().note(kind, why);
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    reader_.clear();
    syncHeld();
    if (!taskRunning_)
        runClosing(); // else when the task comes back
}

// The handler's last step, on a worker; then the connection is finished.
void ServerConnection::runClosing()
{
    if (!handler_) {
        core_.finished(*this, reportedOpen_);
        return;
    }
    taskRunning_ = true;
    core_.pool().post([this] {
        try {
            handler_->connectionClosed();
        } catch (const std::exception& e) {
            qCWarning(lcRpc) << "connection" << info_.id << "handler failed to close:" << e.what();
        }
        handler_.reset();
        QMetaObject::invokeMethod(this, [this] {
            taskRunning_ = false;
            if (abandoned_)
                return;
            qCDebug(lcRpc) << "connection" << info_.id << "closed";
            core_.finished(*this, reportedOpen_);
        }, Qt::QueuedConnection);
    });
}

void ServerConnection::syncHeld()
{
    const qint64 now = reader_.buffered();
    if (now < held_)
        core_.release(held_ - now);
    held_ = now;
}

} // namespace tarn::rpc
