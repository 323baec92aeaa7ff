/*
 * Fronts the server on its owner's thread and leaves the work to a ServerCore on an I/O thread and
 * a pool of workers. listen() builds these when there is no I/O thread yet. Control goes to the
 * core as calls posted to its thread; its reports come back as queued calls to onOpened and
 * onClosed, which keep opened_ and emit the signals. close() drains the core first, then ends the
 * I/O thread and then the pool, because closing connections still need workers for their handlers'
 * last step.
 */
#include "platform/rpc/Server.h"
#include "platform/rpc/RpcLog.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/rpc/WorkerPool.h"
#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

namespace tarn::rpc {

WorkerState::~WorkerState() = default;

Handler::~Handler() = default;

std::unique_ptr<WorkerState>& Handler::threadState()
{
    if (std::unique_ptr<WorkerState>* slot = WorkerPool::currentSlot())
        return *slot;
    return ownState_;
}

Server::Server(HandlerFactory factory, ServerLimits limits, QObject* parent)
    : QObject(parent), factory_(std::move(factory)), limits_(limits)
{
    // With 2 cores this gives 4 workers, with 16 cores 16.
    if (limits_.workers <= 0)
        limits_.workers = std::max(4, QThread::idealThreadCount());
}

Server::~Server()
{
    close();
}

bool Server::listen(const QHostAddress& address, quint16 port)
{
    // After a failed attempt the thread, core and pool stay, so another listen() only asks the
    // same core again.
    if (!ioThread_) {
        pool_ = std::make_unique<WorkerPool>(limits_.workers);
        ioThread_ = new QThread;
        ioThread_->setObjectName(QStringLiteral("rpc-io"));
        core_ = new ServerCore(*this, factory_, limits_, *pool_);
        core_->moveToThread(ioThread_);
        // The core and what is left of its connections go on the I/O thread as it ends.
        connect(ioThread_, &QThread::finished, core_, &QObject::deleteLater);
        ioThread_->start();
    }
    bool ok = false;
    // The core writes ok, port_ and error_ from the I/O thread; blocking here keeps the captured
    // references valid and the members free of a lock.
    QMetaObject::invokeMethod(core_, [&] { ok = core_->listen(address, port, port_, error_); },
                              Qt::BlockingQueuedConnection);
    listening_ = ok;
    if (!ok) {
        qCWarning(lcRpc) << "cannot listen on" << address.toString() << port << ":" << error_;
        return false;
    }
    qCInfo(lcRpc) << "listening on" << address.toString() << port_ << "with" << limits_.workers << "workers, at most"
                  << limits_.maxConnections << "connections";
    return true;
}

bool Server::isListening() const
{
    return listening_;
}

quint16 Server::port() const
{
    return port_;
}

QString Server::errorString() const
{
    return error_;
}

void Server::onOpened(const ConnectionInfo& info)
{
    opened_[info.id] = info;
    emit connectionOpened(info.id, info.peerAddress, info.peerPort);
}

void Server::onClosed(quint64 id)
{
    // An id that is not in the map is ignored, so connectionClosed is emitted once for each
    // reported opening.
    const auto it = opened_.find(id);
    if (it == opened_.end())
        return;
    const ConnectionInfo info = it->second;
    opened_.erase(it);
    emit connectionClosed(info.id, info.peerAddress, info.peerPort);
}

void Server::stop(int graceMs)
{
    if (!ioThread_) {
        // Queued, so that stopped() arrives after stop() has returned, as it does when there is a
        // core to ask.
        QMetaObject::invokeMethod(this, [this] { emit stopped(true); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(core_, [this, core = core_, graceMs] {
        core->beginStop(graceMs, [this](bool inTime) {
            QMetaObject::invokeMethod(this, [this, inTime] { emit stopped(inTime); }, Qt::QueuedConnection);
        });
    }, Qt::QueuedConnection);
}

bool Server::close()
{
    int cutOff = 0;
    if (ioThread_) {
        // The core's callback uses these locals by reference, so this frame must not end before
        // release(). cutOff is set before the release and can be read after acquire().
        QSemaphore drained;
        QMetaObject::invokeMethod(core_, [this, &drained, &cutOff] {
            core_->shutdown([&drained, &cutOff](int n) {
                cutOff = n;
                drained.release();
            });
        }, Qt::QueuedConnection);
        drained.acquire();
        ioThread_->quit();
        ioThread_->wait();
        delete ioThread_;
        ioThread_ = nullptr;
        core_ = nullptr;
        if (cutOff == 0) {
            pool_.reset(); // runs the last steps of the handlers, then frees each worker's state
        } else {
            qCWarning(lcRpc) << cutOff << "connections closed with their calls still running after the stop grace";
            // The workers still running a call keep using the pool: it is left to them.
            if (pool_->stopIdle() > 0)
                static_cast<void>(pool_.release());
            else
                pool_.reset();
        }
        listening_ = false;
    }
    // The reports the I/O thread sent, then whatever is still open by them.
    if (thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The map is emptied before the signals go out, so a slot that calls close() again does not
    // report the same connections twice.
    const auto left = std::exchange(opened_, {});
    for (const auto& [id, info] : left)
        emit connectionClosed(info.id, info.peerAddress, info.peerPort);
    return cutOff == 0;
}

} // namespace tarn::rpc
