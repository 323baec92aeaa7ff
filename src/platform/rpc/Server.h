// The listening side of the server interface: one worker thread per client connection,
// each with its own Handler that answers the connection's calls in order.
#pragma once
#include "platform/rpc/Protocol.h"
#include <QHostAddress>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

class QThread;

namespace tarn::rpc {

class ServerConnection;

struct ConnectionInfo {
    quint64 id = 0; // unique for the lifetime of the Server, starting at 1
    QHostAddress peerAddress;
    quint16 peerPort = 0;
};

// Answers the calls of one connection. Created, called and destroyed on the connection's
// worker thread, so it may own per-thread resources such as a database connection.
class Handler {
public:
    virtual ~Handler();
    // The connection is set up; connection() is valid from here on.
    virtual void connectionOpened() {}
    // One call. Throwing CallError answers with its code; any other exception answers
    // with ErrorCode::Internal.
    virtual Reply call(const QString& method, const QVariantList& args) = 0;
    // The peer went away or the server closes; no call follows.
    virtual void connectionClosed() {}

    const ConnectionInfo& connection() const { return connection_; }

private:
    friend class ServerConnection;
    ConnectionInfo connection_;
};

// Called on each new connection's worker thread, possibly on several threads at once.
using HandlerFactory = std::function<std::unique_ptr<Handler>()>;

// Accepts connections on the thread it lives in (which must run an event loop) and reports
// them there through its signals.
class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(HandlerFactory factory, QObject* parent = nullptr);
    ~Server() override; // close()

    // Port 0 picks a free port; port() tells which.
    bool listen(const QHostAddress& address = QHostAddress::Any, quint16 port = DefaultPort);
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;
    int connectionCount() const { return int(connections_.size()); }

    // Stops listening, closes every connection and joins the worker threads (a call that is
    // running is finished first). connectionClosed is emitted for each open connection.
    void close();

signals:
    void connectionOpened(quint64 connectionId, const QHostAddress& peerAddress, quint16 peerPort);
    void connectionClosed(quint64 connectionId, const QHostAddress& peerAddress, quint16 peerPort);

private:
    class Listener;
    struct Entry {
        QThread* thread = nullptr;
        ServerConnection* connection = nullptr;
        ConnectionInfo info;
        bool opened = false; // connectionOpened was emitted
    };

    void accept(qintptr socketDescriptor);
    void onOpened(const ConnectionInfo& info);
    void onFinished(quint64 id);
    void release(Entry& entry);

    HandlerFactory factory_;
    Listener* listener_;
    quint64 lastId_ = 0;
    std::map<quint64, Entry> connections_;
};

} // namespace tarn::rpc
