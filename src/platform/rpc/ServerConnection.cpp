#include "platform/rpc/ServerConnection.h"
#include "platform/rpc/RpcLog.h"
#include <QTcpSocket>
#include <QThread>

namespace tarn::rpc {

namespace {
// Memory one connection may hold besides the frame being read: bytes taken from the socket
// ahead of our reading them, and replies the peer has not read yet. Past either limit the
// connection waits, and TCP slows the peer down.
constexpr qint64 ReadBufferBytes = 1 << 20;
constexpr qint64 PendingReplyBytes = 8 << 20;
} // namespace

Handler::~Handler() = default;

ServerConnection::ServerConnection(qintptr socketDescriptor, quint64 id, HandlerFactory factory)
    : socketDescriptor_(socketDescriptor), factory_(std::move(factory))
{
    info_.id = id;
}

// Runs on the Server's thread once the worker thread has finished; everything that belongs
// to the worker thread is gone by then.
ServerConnection::~ServerConnection() = default;

void ServerConnection::start()
{
    socket_ = new QTcpSocket(this);
    if (!socket_->setSocketDescriptor(socketDescriptor_)) {
        qCWarning(lcRpc) << "connection" << info_.id << "could not take its socket:" << socket_->errorString();
        finishLater();
        return;
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket_->setReadBufferSize(ReadBufferBytes);
    info_.peerAddress = socket_->peerAddress();
    info_.peerPort = socket_->peerPort();

    try {
        handler_ = factory_();
        if (handler_) {
            handler_->connection_ = info_;
            handler_->connectionOpened();
        }
    } catch (const std::exception& e) {
        qCWarning(lcRpc) << "connection" << info_.id << "handler failed to start:" << e.what();
        handler_.reset();
    }
    if (!handler_) {
        socket_->abort();
        finishLater();
        return;
    }

    connect(socket_, &QTcpSocket::readyRead, this, &ServerConnection::readFrames);
    connect(socket_, &QTcpSocket::bytesWritten, this, &ServerConnection::readFrames);
    connect(socket_, &QTcpSocket::disconnected, this, &ServerConnection::finishLater);
    connect(socket_, &QTcpSocket::errorOccurred, this, &ServerConnection::finishLater);
    emit opened(info_);
    qCDebug(lcRpc) << "connection" << info_.id << "from" << info_.peerAddress.toString() << info_.peerPort;
    readFrames(); // bytes may have arrived before the signals were connected
}

void ServerConnection::stop()
{
    if (socket_)
        socket_->abort();
    finish();
}

void ServerConnection::readFrames()
{
    QByteArray payload;
    for (;;) {
        if (closing_ || socket_->bytesToWrite() > PendingReplyBytes)
            return; // bytesWritten brings us back
        reader_.append(socket_->readAll());
        switch (reader_.next(payload)) {
        case FrameReader::Status::NeedMore:
            return;
        case FrameReader::Status::Oversized:
            qCWarning(lcRpc) << "connection" << info_.id << "announced an oversized frame; closing it";
            socket_->abort();
            finishLater();
            return;
        case FrameReader::Status::Frame:
            break;
        }
        Request request;
        Reply reply;
        if (DecodeRequest(payload, request, reply))
            reply = dispatch(request);
        else
            qCWarning(lcRpc) << "connection" << info_.id << "sent an unreadable request:" << reply.message;
        send(EncodeReply(request.id, reply));
    }
}

Reply ServerConnection::dispatch(const Request& request)
{
    try {
        return handler_->call(request.method, request.args);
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

void ServerConnection::send(const QByteArray& json)
{
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(EncodeFrame(json));
}

// The socket may be inside one of its own signals here, so the teardown waits for the event
// loop.
void ServerConnection::finishLater()
{
    if (closing_)
        return;
    closing_ = true;
    QMetaObject::invokeMethod(this, &ServerConnection::finish, Qt::QueuedConnection);
}

void ServerConnection::finish()
{
    if (finished_)
        return;
    finished_ = closing_ = true;
    if (handler_) {
        try {
            handler_->connectionClosed();
        } catch (const std::exception& e) {
            qCWarning(lcRpc) << "connection" << info_.id << "handler failed to close:" << e.what();
        }
        handler_.reset(); // on this thread, with whatever it opened here
    }
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        delete socket_;
        socket_ = nullptr;
    }
    qCDebug(lcRpc) << "connection" << info_.id << "closed";
    thread()->quit();
}

} // namespace tarn::rpc
