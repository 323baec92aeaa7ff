// The I/O side of the Server (internal to it): the listening socket and the connections,
// all living on the server's I/O thread, and the limits they are held to.
#pragma once
#include "platform/rpc/Server.h"
#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <map>
#include <string>

class QTcpServer;
class QTcpSocket;

namespace tarn::rpc {

// Log lines of a kind that may come in floods (refusals, timeouts): the first of each
// second is written, the rest are counted and summed up afterwards.
class FloodLog {
public:
    void note(const std::string& kind, const QString& line);
    // Sums up the kinds whose second has passed.
    void flush();
private:
    struct Entry {
        qint64 since = -1;
        int held = 0;
    };
    QElapsedTimer clock_;
    std::map<std::string, Entry> entries_;
};

class ServerCore : public QObject {
    Q_OBJECT
public:
    ServerCore(Server& server, HandlerFactory factory, const ServerLimits& limits, WorkerPool& pool);
    ~ServerCore() override;

    // Both on the I/O thread.
    bool listen(const QHostAddress& address, quint16 port, quint16& boundPort, QString& error);
    // Stops listening and closes every connection; `drained` runs (on the I/O thread) once
    // the last one has finished. After the stop grace has passed, a connection whose call is
    // still running is closed without waiting for it (cut off); `drained` is told how many.
    void shutdown(std::function<void(int cutOff)> drained);
    // Stops taking work (Server::stop): `quiet` runs (on the I/O thread) with true once every
    // connection is quiet, or with false when `graceMs` (above 0) passed first.
    void beginStop(int graceMs, std::function<void(bool)> quiet);
    bool stopping() const { return stopping_; }
    // Runs the `quiet` of beginStop when every connection is quiet now.
    void checkQuiet();

    // For the connections.
    WorkerPool& pool() { return pool_; }
    const HandlerFactory& factory() const { return factory_; }
    const ServerLimits& limits() const { return limits_; }
    qint64 now() const { return clock_.elapsed(); }
    FloodLog& floodLog() { return floodLog_; }
    // Takes `bytes` more of the request memory for `conn`; when they do not fit, the
    // connections holding the most are closed until they do. False when that closed `conn`.
    bool reserve(ServerConnection& conn, qint64 bytes);
    void release(qint64 bytes);
    void opened(const ConnectionInfo& info);
    // The connection is done with; it is deleted later.
    void finished(ServerConnection& conn, bool reportedOpen);

private:
    class Listener;
    void accept(qintptr socketDescriptor);
    void refuse(qintptr socketDescriptor, const char* kind, const QString& why);
    void acceptFailed(QAbstractSocket::SocketError error);
    void sweep();
    // Lets the connection go without waiting for its call (ServerConnection::abandon).
    void cutOff(ServerConnection& conn);
    void finishShutdown();

    Server& server_;
    HandlerFactory factory_;
    ServerLimits limits_;
    WorkerPool& pool_;
    Listener* listener_ = nullptr;
    QTimer sweepTimer_;
    QTimer resumeTimer_;
    QElapsedTimer clock_;
    FloodLog floodLog_;
    std::map<quint64, ServerConnection*> connections_;
    quint64 lastId_ = 0;
    qint64 requestBytes_ = 0;
    int spareHandle_ = -1; // kept free for taking waiting connections off the queue when out of handles
    bool shuttingDown_ = false;
    std::function<void(int)> drained_;
    int cutOff_ = 0;
    bool stopping_ = false;
    bool graceOver_ = false;
    QTimer graceTimer_;
    std::function<void(bool)> quiet_;
};

// One accepted connection: reads its frames within the limits, hands them one at a time to
// the worker pool, writes the replies, and closes on the limits or when the peer goes.
class ServerConnection : public QObject {
    Q_OBJECT
public:
    ServerConnection(qintptr socketDescriptor, quint64 id, ServerCore& core);
    ~ServerConnection() override;

    void start();
    // Closes the connection; `why` (when not empty) goes to the log under `kind`.
    void close(const char* kind = nullptr, const QString& why = {});
    void checkTimeouts(qint64 now);
    quint64 id() const { return info_.id; }
    qint64 held() const { return held_; }
    bool closing() const { return phase_ == Phase::Closing; }
    // A step of its handler is running on a worker.
    bool taskRunning() const { return taskRunning_; }
    // Given up while a step of its handler still runs: the socket goes now, the object and
    // the handler stay with that step (never deleted) and nothing more is done on this
    // thread. True when its opening was reported.
    bool abandon();
    // Nothing to answer: no call running or waiting to be written, no request read or
    // received, every reply handed to the system (or the connection is closing).
    bool quiet() const;
    QString peer() const;

private:
    enum class Phase { Opening, Ready, Busy, Closing };
    void opened(bool ok);
    void readFrames();
    void dispatch(const QByteArray& payload);
    void answered(const QByteArray& json, bool loggedIn, int delayMs);
    void refuseStopping(const QByteArray& payload);
    void runClosing();
    void syncHeld();

    ServerCore& core_;
    qintptr socketDescriptor_;
    ConnectionInfo info_;
    QTcpSocket* socket_ = nullptr;
    // Touched only by the one task of this connection in the pool at a time.
    std::unique_ptr<Handler> handler_;
    FrameReader reader_;
    Phase phase_ = Phase::Opening;
    bool taskRunning_ = false;
    bool delayed_ = false;   // a reply waits for its time (Reply::delayMs)
    bool reportedOpen_ = false;
    bool abandoned_ = false;
    bool loggedIn_ = false;
    qint64 held_ = 0;        // bytes of reader_ counted against the server's request memory
    qint64 lastCall_ = 0;    // when the last call was answered (or the connection opened)
    qint64 loginSince_ = 0;  // when the login clock started
};

} // namespace tarn::rpc
