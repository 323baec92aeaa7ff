// One accepted connection, living on its own worker thread (internal to Server).
#pragma once
#include "platform/rpc/Server.h"
#include <QObject>

class QTcpSocket;

namespace tarn::rpc {

class ServerConnection : public QObject {
    Q_OBJECT
public:
    ServerConnection(qintptr socketDescriptor, quint64 id, HandlerFactory factory);
    ~ServerConnection() override;

    // Both run on the worker thread: start() when the thread starts, stop() queued by the
    // Server. Either way the connection ends with the worker thread's event loop.
    void start();
    void stop();

signals:
    void opened(const tarn::rpc::ConnectionInfo& info);

private:
    void readFrames();
    Reply dispatch(const Request& request);
    void send(const QByteArray& json);
    void finishLater();
    void finish();

    qintptr socketDescriptor_;
    ConnectionInfo info_;
    HandlerFactory factory_;
    QTcpSocket* socket_ = nullptr;
    std::unique_ptr<Handler> handler_;
    FrameReader reader_;
    bool closing_ = false;
    bool finished_ = false;
};

} // namespace tarn::rpc
