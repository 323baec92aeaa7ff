#include "platform/ui/LongRun.h"
#include "platform/os/Operator.h"
#include "platform/ui/RunPanel.h"
#include "platform/ui/UiLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QMutex>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace tarn::ui {

// What the window's thread and the worker share about one job.
struct RunState {
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false}; // the worker has closed its connection
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};

    QMutex mutex; // guards the note and the interrupt handles
    QString note;
    void* sqlite = nullptr;   // the sqlite3* of the worker's connection while it is open
    void* pgCancel = nullptr; // a PGcancel* for the worker's PostgreSQL connection

    // Written by the worker before it ends, read by the window's thread after that.
    std::shared_ptr<void> result;
    RunOutcome outcome = RunOutcome::None;
    QString error;
    bool holdsWriter = false; // counted in WriterBusy() until the worker has closed its connection
    std::function<bool(qint64, qint64)> hook; // LongRun::setProgressHook, fixed at the start
};

namespace {

std::atomic<int> writers{0};

// The interrupt calls of the database libraries that Qt's drivers have loaded; resolved
// by name so that nothing links them a second time. Null when a library is not there.
using SqliteInterrupt = void (*)(void*);
using PqGetCancel = void* (*)(void*);
using PqCancel = int (*)(void*, char*, int);
using PqFreeCancel = void (*)(void*);

SqliteInterrupt SqliteInterruptCall()
{
    static const auto call = reinterpret_cast<SqliteInterrupt>(
        QLibrary::resolve(QStringLiteral("sqlite3"), 0, "sqlite3_interrupt"));
    return call;
}

struct PqCalls {
    PqGetCancel getCancel = nullptr;
    PqCancel cancel = nullptr;
    PqFreeCancel freeCancel = nullptr;
};

const PqCalls& Pq()
{
    static const PqCalls calls = [] {
        PqCalls c;
        const QString lib = QStringLiteral("pq");
        c.getCancel = reinterpret_cast<PqGetCancel>(QLibrary::resolve(lib, 5, "PQgetCancel"));
        c.cancel = reinterpret_cast<PqCancel>(QLibrary::resolve(lib, 5, "PQcancel"));
        c.freeCancel = reinterpret_cast<PqFreeCancel>(QLibrary::resolve(lib, 5, "PQfreeCancel"));
        if (!c.getCancel || !c.cancel || !c.freeCancel)
            c = {};
        return c;
    }();
    return calls;
}

// The driver's own handle of a connection, when it is of one of these types.
void* DriverHandle(db::Connection& conn, std::initializer_list<const char*> typeNames)
{
    const QVariant v = conn.qdb().driver()->handle();
    if (!v.isValid())
        return nullptr;
    for (const char* name : typeNames)
        if (qstrcmp(v.typeName(), name) == 0)
            return *static_cast<void* const*>(v.constData());
    return nullptr;
}

// Called on the worker once its connection is open: keeps what cancel() needs.
void AttachInterrupt(RunState& state, db::Connection& conn)
{
    QMutexLocker lock(&state.mutex);
    if (conn.params().kind == db::Kind::SQLite) {
        state.sqlite = DriverHandle(conn, {"sqlite3*"});
    } else if (Pq().getCancel) {
        if (void* pg = DriverHandle(conn, {"PGconn*", "pg_conn*"}))
            state.pgCancel = Pq().getCancel(pg);
    }
}

// Called on the worker before its connection closes.
void DetachInterrupt(RunState& state)
{
    QMutexLocker lock(&state.mutex);
    state.sqlite = nullptr;
    if (state.pgCancel && Pq().freeCancel)
        Pq().freeCancel(state.pgCancel);
    state.pgCancel = nullptr;
}

// Stops the statement the worker is running, from the window's thread. Both calls are
// made for this: they may be called from another thread than the connection's.
void Interrupt(RunState& state)
{
    QMutexLocker lock(&state.mutex);
    if (state.sqlite) {
        if (SqliteInterrupt call = SqliteInterruptCall())
            call(state.sqlite);
    } else if (state.pgCancel) {
        char error[256] = {};
        if (!Pq().cancel(state.pgCancel, error, int(sizeof error)))
            qCInfo(lcUi) << "long run: the statement could not be cancelled:" << error;
    }
}

void RunWorker(const std::shared_ptr<RunState>& state, const db::ConnectionParams& params,
               const std::function<std::shared_ptr<void>(RunContext&)>& work)
{
    std::unique_ptr<db::Connection> conn;
    try {
        conn = db::Connection::open(params);
        AttachInterrupt(*state, *conn);
        RunContext ctx(*state, *conn);
        ctx.throwIfCancelled();
        state->result = work(ctx);
        state->outcome = RunOutcome::Done;
    } catch (const RunCancelled&) {
        state->outcome = RunOutcome::Cancelled;
    } catch (const std::exception& e) {
        // An interrupted statement fails: that is the cancel, not an error.
        state->outcome = state->cancel ? RunOutcome::Cancelled : RunOutcome::Failed;
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        state->error = dbError ? dbError->message() : QString::fromLocal8Bit(e.what());
    } catch (...) {
        state->outcome = state->cancel ? RunOutcome::Cancelled : RunOutcome::Failed;
        state->error = QStringLiteral("unknown error");
    }
    if (state->outcome == RunOutcome::Cancelled)
        state->result.reset();
    DetachInterrupt(*state);
    conn.reset(); // closed on the thread that opened it; any transaction ends with it
    if (state->holdsWriter)
        --writers;
    state->ended = true;
}

} // namespace

bool RunContext::cancelled() const
{
    return state_.cancel;
}

void RunContext::throwIfCancelled() const
{
    if (state_.cancel)
        throw RunCancelled{};
}

void RunContext::progress(qint64 done, qint64 total)
{
    state_.done = done;
    state_.total = total;
    if (state_.hook && state_.hook(done, total))
        state_.cancel = true;
}

void RunContext::note(const QString& text)
{
    QMutexLocker lock(&state_.mutex);
    state_.note = text;
}

LongRun::LongRun(QWidget* host, db::ConnectionParams params, Operator* op)
    : QObject(host), host_(host), params_(std::move(params)), op_(op)
{
    panel_ = new RunPanel(host);
    connect(panel_->cancelButton(), &QAbstractButton::clicked, this, &LongRun::cancel);
    poll_ = new QTimer(this);
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &LongRun::tick);
}

LongRun::~LongRun()
{
    if (current_) {
        current_->cancel = true;
        stopping_.push_back(current_);
    }
    for (const std::shared_ptr<RunState>& s : stopping_)
        Interrupt(*s);
    // Interrupted statements end at once; a worker that does not is left to end by itself.
    QElapsedTimer timer;
    timer.start();
    for (const QPointer<QThread>& t : std::as_const(threads_)) {
        while (t && !t->wait(50)) {
            if (timer.elapsed() > 5000) {
                qCWarning(lcUi) << "long run: a worker still runs after its form has gone";
                return;
            }
            for (const std::shared_ptr<RunState>& s : stopping_)
                Interrupt(*s);
        }
    }
}

bool LongRun::WriterBusy()
{
    return writers.load() > 0;
}

bool LongRun::startErased(const QString& caption, RunAccess access, Work work, Apply apply)
{
    if (running_)
        return false;
    auto state = std::make_shared<RunState>();
    state->hook = hook_;
    if (access == RunAccess::Write && params_.kind == db::Kind::SQLite) {
        state->holdsWriter = true;
        ++writers;
    }
    current_ = state;
    apply_ = std::move(apply);
    access_ = access;
    running_ = true;
    outcome_ = RunOutcome::None;
    error_.clear();

    QThread* thread = QThread::create([state, params = params_, work = std::move(work)] { RunWorker(state, params, work); });
    thread->setObjectName(QStringLiteral("tarn long run"));
    connect(thread, &QThread::finished, this, [this, state] { workerEnded(state); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    threads_.removeAll(nullptr);
    threads_.append(thread);
    if (panel_)
        panel_->begin(caption);
    poll_->start();
    thread->start();
    emit started();
    return true;
}

void LongRun::tick()
{
    // A cancel may come just before the worker starts its next statement, which the interrupt
    // would then miss: it is repeated until the worker has ended.
    std::erase_if(stopping_, [](const std::shared_ptr<RunState>& s) { return s->ended.load(); });
    for (const std::shared_ptr<RunState>& s : stopping_)
        Interrupt(*s);
    if (!running_ && stopping_.empty())
        poll_->stop();
    showProgress();
}

void LongRun::showProgress()
{
    if (!current_ || !panel_)
        return;
    panel_->setProgress(current_->done, current_->total);
    QString note;
    {
        QMutexLocker lock(&current_->mutex);
        note = current_->note;
    }
    if (note != panel_->note()->text())
        panel_->setNote(note);
}

void LongRun::cancel()
{
    if (!running_ || !current_)
        return;
    current_->cancel = true;
    Interrupt(*current_);
    stopping_.push_back(current_);
    if (access_ == RunAccess::Read) {
        // Given up at once; the worker's answer, when it comes, finds no job waiting for it.
        current_.reset();
        apply_ = {};
        end(RunOutcome::Cancelled);
    } else if (panel_) {
        panel_->setCancelling();
    }
}

void LongRun::workerEnded(const std::shared_ptr<RunState>& state)
{
    if (state != current_)
        return; // a read that was given up
    current_.reset();
    const Apply apply = std::move(apply_);
    apply_ = {};
    RunOutcome outcome = state->outcome;
    if (outcome == RunOutcome::Done && state->result) {
        try {
            apply(state->result.get());
        } catch (const std::exception& e) {
            const auto* dbError = dynamic_cast<const db::DbError*>(&e);
            state->error = dbError ? dbError->message() : QString::fromLocal8Bit(e.what());
            outcome = RunOutcome::Failed;
        }
    }
    error_ = state->error;
    end(outcome);
    if (outcome == RunOutcome::Failed) {
        if (op_)
            op_->showError(error_);
        else
            qCWarning(lcUi).noquote() << "long run failed:" << error_;
    }
}

void LongRun::end(RunOutcome outcome)
{
    running_ = false;
    outcome_ = outcome;
    if (stopping_.empty())
        poll_->stop();
    if (panel_)
        panel_->hide();
    emit finished(outcome);
}

bool LongRun::workersEnded() const
{
    if (running_)
        return false;
    return std::all_of(stopping_.cbegin(), stopping_.cend(), [](const std::shared_ptr<RunState>& s) { return s->ended.load(); });
}

bool LongRun::wait(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (running_ && timer.elapsed() < msecs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (running_)
            QThread::msleep(2);
    }
    return !running_;
}

} // namespace tarn::ui
