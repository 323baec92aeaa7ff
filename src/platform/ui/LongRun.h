// Long work of a form (a query over many rows, an import, a posting of many lines) on a worker
// thread, with progress and a cancel button, so that the window never freezes.
//
// The job runs on a thread of its own with a database connection of its own, opened there
// from the parameters of the window's connection (a connection belongs to the thread that
// opened it). It hands back a plain value, which is applied on the window's thread. While it
// runs, a small panel over the bottom of the host widget shows the caption, the progress and
// the button "取消".
//
//   run_ = new LongRun(this, dm.Data_01().params(), &dm.Op());
//   run_->start<db::DataSet>(QStringLiteral("查询"), RunAccess::Read,
//       [sql, values](RunContext& ctx) { db::DataSet rows; rows.load(ctx.conn(), sql, values); return rows; },
//       [this](db::DataSet& rows) { rows_ = std::move(rows); model_->reload(); });
//
// Cancel: the statement the worker is running is interrupted (sqlite3_interrupt, PQcancel)
// and the job is told (RunContext::cancelled). A read is given up at once: the form is
// usable again and shows what it showed before; whatever the worker still returns is thrown
// away. A write is waited for, so that its transaction is surely closed (rolled back, or
// applied when it had committed before it saw the cancel).
//
// SQLite has one writer at a time: while a writing job runs on SQLite, WriterBusy() is true
// and the window's thread writes nothing (the session heartbeat skips its stamp, the form
// bases refuse to save), else it would wait on the worker's lock and freeze.
#pragma once
#include "platform/db/Connection.h"
#include "platform/ui/RunPanel.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QThread;
class QTimer;

namespace tarn { class Operator; }

namespace tarn::ui {

struct RunState;

enum class RunAccess { Read, Write };
enum class RunOutcome { None, Done, Cancelled, Failed };

// Thrown by RunContext::throwIfCancelled: the job ends as cancelled.
struct RunCancelled {};

// What a job sees on its worker thread.
class RunContext {
public:
    explicit RunContext(RunState& state, db::Connection& conn) : state_(state), conn_(conn) {}
    // The worker's own connection (never the window's).
    db::Connection& conn() { return conn_; }
    bool cancelled() const;
    // Throws RunCancelled once the operator has cancelled; a job calls it between steps.
    void throwIfCancelled() const;
    // Progress: done of total steps (total 0: unknown, the bar just moves).
    void progress(qint64 done, qint64 total);
    // A line under the bar ("第 3 行 ...").
    void note(const QString& text);

private:
    RunState& state_;
    db::Connection& conn_;
};

class LongRun : public QObject {
    Q_OBJECT
public:
    // host: the widget the panel covers. params: of the window's connection. op: where a
    // failed job's error is shown (else only logged).
    LongRun(QWidget* host, db::ConnectionParams params, Operator* op = nullptr);
    // Cancels a job still running and waits a few seconds for its worker to end.
    ~LongRun() override;

    // Starts a job, unless one is running (false). work runs on the worker and returns the
    // result; apply gets it on the window's thread when the job has completed. A DbError or
    // another exception of the job ends it as failed: the error is shown, apply is not called.
    template <class Result>
    bool start(const QString& caption, RunAccess access, std::function<Result(RunContext&)> work,
               std::function<void(Result&)> apply)
    {
        return startErased(
            caption, access,
            [work = std::move(work)](RunContext& ctx) -> std::shared_ptr<void> {
                return std::make_shared<Result>(work(ctx));
            },
            [apply = std::move(apply)](void* result) {
                if (apply)
                    apply(*static_cast<Result*>(result));
            });
    }

    bool isRunning() const { return running_; }
    RunAccess access() const { return access_; }
    void cancel();
    // No job runs and every worker given up has ended too (its statement was interrupted).
    bool workersEnded() const;
    RunOutcome lastOutcome() const { return outcome_; }
    const QString& lastError() const { return error_; }
    // Processes events until the running job has ended (tests, and forms that must know);
    // false when it still runs after msecs.
    bool wait(int msecs = 30000);

    RunPanel* panel() const { return panel_; }

    // Called on the worker at every progress report of the jobs started after it is set; when
    // it answers true the job is cancelled there, as by "取消" at that very step (tests stop a
    // run at a given point with it, without racing the worker).
    using ProgressHook = std::function<bool(qint64 done, qint64 total)>;
    void setProgressHook(ProgressHook hook) { hook_ = std::move(hook); }

    // True while a writing job holds SQLite's one writer, in any form of the process.
    static bool WriterBusy();

signals:
    void started();
    void finished(tarn::ui::RunOutcome outcome);

private:
    using Work = std::function<std::shared_ptr<void>(RunContext&)>;
    using Apply = std::function<void(void*)>;
    bool startErased(const QString& caption, RunAccess access, Work work, Apply apply);
    void workerEnded(const std::shared_ptr<RunState>& state);
    void end(RunOutcome outcome);
    void tick();
    void showProgress();

    QPointer<QWidget> host_;
    db::ConnectionParams params_;
    Operator* op_ = nullptr;
    QPointer<RunPanel> panel_;
    QTimer* poll_ = nullptr;
    std::shared_ptr<RunState> current_;
    std::vector<std::shared_ptr<RunState>> stopping_; // cancelled, their workers not yet ended
    Apply apply_;
    RunAccess access_ = RunAccess::Read;
    bool running_ = false;
    RunOutcome outcome_ = RunOutcome::None;
    QString error_;
    QList<QPointer<QThread>> threads_;
    ProgressHook hook_;
};

} // namespace tarn::ui
