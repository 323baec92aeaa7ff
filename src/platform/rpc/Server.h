// The listening side of the server interface. One I/O thread reads and writes every
// connection's socket on its event loop; the calls run on a small pool of worker threads,
// each connection's calls one at a time and in order. A slow call (a password hash, a
// database statement) thus never holds up the other connections, and an idle connection
// costs a socket and a few kilobytes, not a thread.
#pragma once
#include "platform/rpc/Protocol.h"
#include <QHostAddress>
#include <QObject>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QThread;

namespace tarn::rpc {

class ServerConnection;
class ServerCore;
class WorkerPool;

struct ConnectionInfo {
    quint64 id = 0; // unique for the lifetime of the Server, starting at 1
    QHostAddress peerAddress;
    quint16 peerPort = 0;
};

// What a worker thread keeps for the calls it runs: things that belong to the thread that
// opened them, such as a database connection.
class WorkerState {
public:
    virtual ~WorkerState();
};

// Answers the calls of one connection. Created, called and destroyed on the worker threads,
// one step at a time (never two at once, each seeing what the one before did), so its
// members need no lock; what belongs to a thread goes into threadState().
class Handler {
public:
    virtual ~Handler();
    // The connection is set up; connection() is valid from here on.
    virtual void connectionOpened() {}
    // One call. Throwing CallError answers with its code; any other exception answers
    // with ErrorCode::Internal.
    virtual Reply call(const QString& method, const QVariantList& args) = 0;
    // The peer went away, the connection was closed by a limit, or the server closes; no
    // call follows.
    virtual void connectionClosed() {}
    // True once the peer has logged in (asked after each call): the connection is then held
    // to the idle limit instead of the login limit and may send frames up to MaxFrameSize
    // instead of MaxLoginFrameSize.
    virtual bool loggedIn() const { return false; }

    const ConnectionInfo& connection() const { return connection_; }

protected:
    // The state of the worker thread this step runs on, empty until a handler fills it; it
    // serves every connection whose calls that thread runs and is destroyed on that thread
    // when the server closes. A handler called outside a server keeps its own.
    std::unique_ptr<WorkerState>& threadState();

private:
    friend class ServerConnection;
    ConnectionInfo connection_;
    std::unique_ptr<WorkerState> ownState_;
};

// Called on a worker thread for each new connection, possibly on several at once.
using HandlerFactory = std::function<std::unique_ptr<Handler>()>;

// What the server allows. A limit of 0 (or below) is no limit, except for workers.
struct ServerLimits {
    // Open connections at most; one more is accepted and closed at once.
    int maxConnections = 1000;
    // A connection that has not logged in this long after opening (or after logging out) is
    // closed.
    int loginTimeoutMs = 60 * 1000;
    // A connection without a call this long is closed.
    int idleTimeoutMs = 30 * 60 * 1000;
    // Bytes of requests being read, over all connections together. Beyond it the connections
    // holding the most are closed until the new bytes fit.
    qint64 maxRequestBytes = qint64(64) << 20;
    // Threads that run the calls; 0 picks the number of processor cores, at least 4.
    int workers = 0;
    // How long a stop (Server::stop) waits for the calls already read.
    int stopGraceMs = 30 * 1000;
};

// Accepts connections and reports them on the thread it lives in (which must run an event
// loop) through its signals. Running out of file handles refuses connections for a moment
// and never ends the process.
class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(HandlerFactory factory, ServerLimits limits = {}, QObject* parent = nullptr);
    ~Server() override; // close()

    // Port 0 picks a free port; port() tells which.
    bool listen(const QHostAddress& address = QHostAddress::Any, quint16 port = DefaultPort);
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;
    const ServerLimits& limits() const { return limits_; }
    // Connections open now, and refused since the start (limit reached, out of file
    // handles); callable from any thread.
    int connectionCount() const { return open_.load(); }
    quint64 refusedCount() const { return refused_.load(); }

    // The first step of a clean end: new connections are accepted and closed at once (as at
    // the connection limit), a request arriving on an open connection is answered Refused
    // ("server stopping"), and the calls already read run to their end and are answered.
    // stopped() follows once nothing is left to answer (true), or when graceMs (above 0)
    // passed first (false); close() then ends what is left.
    void stop(int graceMs);

    // Stops listening, closes every connection and ends the threads (a call that is running
    // is finished first). connectionClosed is emitted for each open connection before it
    // returns. Once a stop's grace has passed (stopped(false)), a call still running is not
    // waited for: its connection is closed without an answer and its worker left to it; the
    // result is then false, and the process should end without unwinding what such a call
    // may hold (its database connection, the handler).
    bool close();

signals:
    void connectionOpened(quint64 connectionId, const QHostAddress& peerAddress, quint16 peerPort);
    void connectionClosed(quint64 connectionId, const QHostAddress& peerAddress, quint16 peerPort);
    void stopped(bool inTime);

private:
    friend class ServerCore;
    void onOpened(const ConnectionInfo& info);
    void onClosed(quint64 id);

    HandlerFactory factory_;
    ServerLimits limits_;
    std::unique_ptr<WorkerPool> pool_;
    QThread* ioThread_ = nullptr;
    ServerCore* core_ = nullptr;
    bool listening_ = false;
    quint16 port_ = 0;
    QString error_;
    std::map<quint64, ConnectionInfo> opened_; // as reported on this thread
    std::atomic<int> open_{0};
    std::atomic<quint64> refused_{0};
};

} // namespace tarn::rpc
