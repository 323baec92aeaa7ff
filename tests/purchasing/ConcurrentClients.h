// Two clients at the same rows at once (PostgreSQL: SQLite lets one writer in at a time). One
// client holds its rows in a transaction left open on a thread of its own (HeldOnAThread); the
// other is started on a thread, and the test waits until that client waits for the lock, or
// has finished without waiting (WaitUntilBlockedOrDone), before the holder commits.
#pragma once
#include "TestDb.h"
#include "platform/db/Connection.h"
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace tarn::test {

// A third connection watches the server: a transaction sees the server's activity as it first
// read it. Gives up after a minute.
inline void WaitUntilBlockedOrDone(const TestDb& db, const std::atomic<bool>& done)
{
    std::unique_ptr<db::Connection> watch = db.connect();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < until
           && watch->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                           "AND datname = current_database()"))
                      .toInt()
                  == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// `hold` runs on a thread of its own and calls `keep()` once its rows are held in its open
// transaction; `keep` returns when the test releases it, and `hold` then commits. The
// constructor returns once `keep` was called (or `hold` ended without calling it).
class HeldOnAThread {
public:
    using Keep = std::function<void()>;
    explicit HeldOnAThread(std::function<void(const Keep& keep)> hold)
    {
        std::future<void> held = held_.get_future();
        thread_ = std::thread([this, hold = std::move(hold)] {
            hold([this] {
                signal();
                while (!release_)
                    std::this_thread::yield();
            });
            signal();
        });
        held.wait();
    }
    HeldOnAThread(const HeldOnAThread&) = delete;
    HeldOnAThread& operator=(const HeldOnAThread&) = delete;
    ~HeldOnAThread() { release(); }
    // Lets the holder commit and waits for it.
    void release()
    {
        release_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    void signal()
    {
        if (!signalled_.exchange(true))
            held_.set_value();
    }
    std::promise<void> held_;
    std::atomic<bool> signalled_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};

// Runs `act` on a thread of its own while `held` holds: the holder commits once `act` waits for
// its lock or has ended, and both threads are joined.
inline void ActWhileHeld(const TestDb& db, HeldOnAThread& held, const std::function<void()>& act)
{
    std::atomic<bool> done{false};
    std::thread client([&] {
        act();
        done = true;
    });
    WaitUntilBlockedOrDone(db, done);
    held.release();
    client.join();
}

} // namespace tarn::test
