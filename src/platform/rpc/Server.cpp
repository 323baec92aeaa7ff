#include "platform/rpc/Server.h"
#include "platform/rpc/RpcLog.h"
#include "platform/rpc/ServerConnection.h"
#include <QTcpServer>
#include <QThread>

namespace tarn::rpc {

// Hands the bare socket descriptor over, so that the socket object is created on the
// connection's own thread.
class Server::Listener : public QTcpServer {
public:
    explicit Listener(Server* server) : QTcpServer(server), server_(server) {}
protected:
    void incomingConnection(qintptr socketDescriptor) override { server_->accept(socketDescriptor); }
private:
    Server* server_;
};

Server::Server(HandlerFactory factory, QObject* parent)
    : QObject(parent), factory_(std::move(factory)), listener_(new Listener(this))
{
}

Server::~Server()
{
    close();
}

bool Server::listen(const QHostAddress& address, quint16 port)
{
    if (!listener_->listen(address, port)) {
        qCWarning(lcRpc) << "cannot listen on" << address.toString() << port << ":" << listener_->errorString();
        return false;
    }
    qCInfo(lcRpc) << "listening on" << address.toString() << listener_->serverPort();
    return true;
}

bool Server::isListening() const
{
    return listener_->isListening();
}

quint16 Server::port() const
{
    return listener_->serverPort();
}

QString Server::errorString() const
{
    return listener_->errorString();
}

void Server::accept(qintptr socketDescriptor)
{
    const quint64 id = ++lastId_;
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("rpc-connection-%1").arg(id));
    auto* connection = new ServerConnection(socketDescriptor, id, factory_);
    connection->moveToThread(thread);

    connect(thread, &QThread::started, connection, &ServerConnection::start);
    connect(connection, &ServerConnection::opened, this, &Server::onOpened, Qt::QueuedConnection);
    connect(thread, &QThread::finished, this, [this, id] { onFinished(id); }, Qt::QueuedConnection);

    Entry& entry = connections_[id];
    entry.thread = thread;
    entry.connection = connection;
    entry.info.id = id;
    thread->start();
}

void Server::onOpened(const ConnectionInfo& info)
{
    const auto it = connections_.find(info.id);
    if (it == connections_.end()) // already closed by close()
        return;
    it->second.info = info;
    it->second.opened = true;
    emit connectionOpened(info.id, info.peerAddress, info.peerPort);
}

void Server::onFinished(quint64 id)
{
    const auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    Entry entry = it->second;
    connections_.erase(it);
    release(entry);
}

// Joins the worker thread, frees what the connection left and reports it closed.
void Server::release(Entry& entry)
{
    entry.thread->wait();
    delete entry.connection;
    delete entry.thread;
    if (entry.opened)
        emit connectionClosed(entry.info.id, entry.info.peerAddress, entry.info.peerPort);
}

void Server::close()
{
    listener_->close();
    for (auto& [id, entry] : connections_)
        QMetaObject::invokeMethod(entry.connection, &ServerConnection::stop, Qt::QueuedConnection);
    std::map<quint64, Entry> closing;
    closing.swap(connections_);
    for (auto& [id, entry] : closing)
        release(entry);
}

} // namespace tarn::rpc
