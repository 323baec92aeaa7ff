/*
 * Runs posted tasks on a fixed set of threads that share one queue, guarded together with its stop
 * flag by one mutex. Posting wakes one worker; each worker loops taking the front task and running
 * it unlocked, and leaves only once stopping is set and the queue is empty. Around that loop the
 * thread keeps a state slot on its own stack, which tasks reach through a thread-local pointer.
 * There are two endings: one waits for every thread, the other leaves behind those that were
 * running a task.
 */
#include "platform/rpc/WorkerPool.h"
#include "platform/rpc/RpcLog.h"
#include "platform/rpc/Server.h"
#include <QThread>

namespace tarn::rpc {

namespace {
thread_local std::unique_ptr<WorkerState>* currentWorkerSlot = nullptr;
}

class WorkerPool::Worker : public QThread {
public:
    explicit Worker(WorkerPool& pool) : pool_(pool) {}
    bool busy = false; // under the pool's mutex
protected:
    void run() override
    {
        std::unique_ptr<WorkerState> slot;
        currentWorkerSlot = &slot;
        pool_.run(*this);
        slot.reset(); // on this thread, with whatever its tasks opened here
        currentWorkerSlot = nullptr;
    }
private:
    WorkerPool& pool_;
};

WorkerPool::WorkerPool(int threads)
{
    // Workers start before they are stored, so room is reserved first: a reallocation that threw
    // would destroy a running QThread.
    threads_.reserve(size_t(qMax(1, threads)));
    for (int i = 0; i < qMax(1, threads); ++i) {
        auto worker = std::make_unique<Worker>(*this);
        worker->setObjectName(QStringLiteral("rpc-worker-%1").arg(i + 1));
        worker->start();
        threads_.push_back(std::move(worker));
    }
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t->wait();
    threads_.clear();
}

int WorkerPool::stopIdle()
{
    std::vector<bool> busy;
    {
        // Reading the flags under the lock that sets stopping_ fixes who is waited for; a worker
        // finishing just afterwards still counts as left.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& t : threads_)
            busy.push_back(t->busy);
    }
    wake_.notify_all();
    int left = 0;
    for (size_t i = 0; i < threads_.size(); ++i) {
        if (busy[i]) {
            // Still running: the thread object must outlive it, so it is never destroyed.
            static_cast<void>(threads_[i].release());
            ++left;
        } else {
            threads_[i]->wait();
        }
    }
    threads_.clear();
    return left;
}

std::unique_ptr<WorkerState>* WorkerPool::currentSlot()
{
    return currentWorkerSlot;
}

void WorkerPool::run(Worker& self)
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            self.busy = false;
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return; // stopping, and nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
            self.busy = true;
        }
        // An exception leaving QThread::run() would end the whole process.
        try {
            task();
        } catch (const std::exception& e) {
            qCWarning(lcRpc) << "a task of the worker pool failed:" << e.what();
        } catch (...) {
            qCWarning(lcRpc) << "a task of the worker pool failed";
        }
    }
}

} // namespace tarn::rpc
