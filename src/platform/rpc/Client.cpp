/*
 * Makes blocking calls to the application server over one TCP socket. call() sends a numbered
 * request frame, then feeds what arrives to reader_ until the reply with that number comes out,
 * with one deadline for sending and waiting together. Failures that make the stream unusable go
 * through disconnect(), which drops the socket, the buffered bytes and the numbering at once. A
 * missing reply alone keeps the connection, so a later call has to skip the late one.
 */
#include "platform/rpc/Client.h"
#include "platform/rpc/RpcLog.h"
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <limits>

namespace tarn::rpc {

namespace {

int Remaining(const QDeadlineTimer& deadline)
{
    const qint64 ms = deadline.remainingTime(); // -1 when there is no limit
    // The socket's wait functions also take -1 as no limit, so it is passed on; longer times are
    // capped to fit an int.
    return ms < 0 ? -1 : int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

} // namespace

Client::Client() = default;

Client::~Client()
{
    disconnect();
}

bool Client::connectToHost(const QString& host, quint16 port, int timeoutMs)
{
    // Ends an earlier connection first, so that its half-read frames and call numbers do not carry
    // over to the new one.
    disconnect();
    error_.clear();
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(host, port);
    if (!socket_->waitForConnected(timeoutMs)) {
        // The text is copied before reset() destroys the socket that supplies it.
        error_ = socket_->errorString();
        qCInfo(lcRpc) << "cannot connect to" << host << port << ":" << error_;
        socket_.reset();
        return false;
    }
    // Turns off Nagle's algorithm, so a small request is not held back to be joined with later
    // data.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    return true;
}

void Client::disconnect()
{
    if (socket_) {
        socket_->abort();
        socket_.reset();
    }
    reader_.clear();
    lastId_ = 0;
}

bool Client::isConnected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

Reply Client::fail(ErrorCode code, const QString& message)
{
    error_ = message;
    return Reply::Failure(code, message);
}

Reply Client::lost(const QString& message)
{
    disconnect();
    return fail(ErrorCode::ConnectionLost, message);
}

Reply Client::call(const QString& method, const QVariantList& args, int timeoutMs)
{
    if (!isConnected())
        return lost(QStringLiteral("not connected to the application server"));

    // Numbers rise with each call on a connection, which lets the loop below tell a late reply
    // (smaller) from an impossible one (larger). A call refused before sending uses up its number
    // too, which only leaves a gap.
    const qint64 id = ++lastId_;
    const std::optional<QByteArray> json = EncodeRequest(Request{id, method, args});
    // Nothing has been written yet, so this refusal and the next leave the connection usable.
    if (!json)
        return fail(ErrorCode::BadArguments, QStringLiteral("an argument of %1 has no wire form").arg(method));
    if (static_cast<quint64>(json->size()) > MaxFrameSize)
        return fail(ErrorCode::BadArguments, QStringLiteral("the arguments of %1 are too large").arg(method));

    const QDeadlineTimer deadline(timeoutMs);
    socket_->write(EncodeFrame(*json));
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(Remaining(deadline))) {
            // Part of a frame may be on its way: the stream cannot be used any more.
            const bool timedOut = deadline.hasExpired();
            // Fetched before disconnect(), which destroys the socket.
            const QString why = socket_->errorString();
            disconnect();
            return timedOut ? fail(ErrorCode::Timeout, QStringLiteral("%1: timed out while sending").arg(method))
                            : fail(ErrorCode::ConnectionLost, why);
        }
    }

    for (;;) {
        // Reading comes before the checks on state and deadline, so a reply that arrived together
        // with the closing of the connection still counts.
        reader_.append(socket_->readAll());
        QByteArray payload;
        FrameReader::Status status;
        // One read may bring several frames or only part of one; an unfinished frame stays in
        // reader_ for the next round.
        while ((status = reader_.next(payload)) == FrameReader::Status::Frame) {
            qint64 replyId = 0;
            Reply reply;
            if (!DecodeReply(payload, replyId, reply))
                return lost(QStringLiteral("unreadable reply from the application server"));
            // If call 4 timed out, call 5 may meet reply 4 first; it matches neither test, is
            // dropped, and the loop goes on to reply 5.
            if (replyId == id)
                return reply;
            if (replyId > id)
                return lost(QStringLiteral("reply to a call that was never made"));
            // else: the late reply of a call that timed out earlier
        }
        if (status == FrameReader::Status::Oversized)
            return lost(QStringLiteral("oversized reply from the application server"));
        if (socket_->state() != QAbstractSocket::ConnectedState)
            return lost(QStringLiteral("the application server closed the connection"));
        // The connection stays open here: the request went out whole, so the frames are still in
        // step and the late reply can be told by its number.
        if (deadline.hasExpired())
            return fail(ErrorCode::Timeout, QStringLiteral("%1: no reply within %2 ms").arg(method).arg(timeoutMs));
        // A false return (time up, peer gone) is sorted out at the top of the loop, after
        // whatever arrived with it has been read.
        socket_->waitForReadyRead(Remaining(deadline));
    }
}

} // namespace tarn::rpc
