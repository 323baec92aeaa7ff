// The worker threads of the server that run the calls (internal to Server).
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tarn::rpc {

class WorkerState;

// A fixed number of threads taking tasks in the order they were posted. Each thread keeps a
// WorkerState slot for what its tasks open there (a database connection belongs to the
// thread that opened it); the slot lives as long as the thread and is emptied on it.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool(); // stop()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // A task must not throw; one that does is logged and the thread goes on.
    void post(std::function<void()> task);
    // Runs every task still queued, then ends the threads, each freeing its state on itself.
    void stop();
    // Ends the threads that are idle and lets those that run a task go on without them: each
    // ends by itself once its task returns. When some are left (the number returned), they
    // still use the pool, which must then never be destroyed.
    int stopIdle();
    int size() const { return int(threads_.size()); }

    // The slot of the worker running the calling thread; nullptr on any other thread.
    static std::unique_ptr<WorkerState>* currentSlot();

private:
    class Worker;
    void run(Worker& self);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> threads_;
};

} // namespace tarn::rpc
