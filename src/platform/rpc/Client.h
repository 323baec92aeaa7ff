// The calling side of the server interface: blocking calls over one connection, usable
// from any thread (the user-interface thread included) without a running event loop.
#pragma once
#include "platform/rpc/Protocol.h"
#include <memory>

class QTcpSocket;

namespace tarn::rpc {

// Belongs to the thread that connects it: connect, call, disconnect and destroy it there.
class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Drops any previous connection first. False with errorString() when the host cannot
    // be reached within the time limit.
    bool connectToHost(const QString& host, quint16 port, int timeoutMs = DefaultConnectTimeoutMs);

    // Sends one call and waits for its reply. Never waits past timeoutMs (negative: no
    // limit). Failures of the transport come back as ErrorCode::Timeout (the connection
    // stays and a late reply is skipped by the next call, unless the request itself could
    // not be sent whole) or ErrorCode::ConnectionLost (the connection is dropped).
    Reply call(const QString& method, const QVariantList& args = {}, int timeoutMs = DefaultCallTimeoutMs);

    void disconnect();
    // As last seen: a peer that went away is noticed by the next call.
    bool isConnected() const;
    QString errorString() const { return error_; }

private:
    Reply lost(const QString& message);
    Reply fail(ErrorCode code, const QString& message);

    std::unique_ptr<QTcpSocket> socket_;
    FrameReader reader_;
    qint64 lastId_ = 0;
    QString error_;
};

} // namespace tarn::rpc
