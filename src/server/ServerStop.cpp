/*
 * Turns SIGTERM and SIGINT into an orderly stop inside the Qt event loop. The signal handler
 * merely writes the signal's number to a pipe; a socket notifier wakes the event loop, which reads
 * the number and calls RequestStop. From there the attached server stops within its grace time,
 * and its stopped signal leads to finished.
 */
#include "server/ServerStop.h"
#include "platform/rpc/Server.h"
#include "server/ServerLog.h"
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarn {

namespace {

// The pipe from the signal handler to the event loop; one per process.
int signalPipe[2] = {-1, -1};

void OnSignal(int signal)
{
    // A handler may interrupt any code, so it uses write, which is async-signal-safe, and restores
    // errno for the code it interrupted. The pipe does not block: when it is full the number is
    // dropped, but earlier ones are waiting there anyway.
    const int saved = errno;
    const char number = char(signal);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

QString SignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

} // namespace

TServerStop::TServerStop(QObject* parent) : QObject(parent) {}

TServerStop::~TServerStop()
{
    // With the default action back in place, a later signal ends the process instead of writing to
    // a pipe nobody reads.
    if (notifier_) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGTERM, &standard, nullptr);
        ::sigaction(SIGINT, &standard, nullptr);
    }
}

bool TServerStop::CatchSignals()
{
    if (notifier_)
        return true;
    // The pipe outlives this object and is reused by a later one, so it is created once per
    // process.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcServer) << "cannot catch SIGTERM and SIGINT: no pipe," << strerror(errno);
        return false;
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TServerStop::SignalArrived);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void TServerStop::Attach(rpc::Server& server, int graceMs)
{
    server_ = &server;
    graceMs_ = graceMs;
    connect(server_, &rpc::Server::stopped, this, [this](bool inTime) {
        if (!inTime)
            qCWarning(lcServer) << "calls still running after the stop grace of" << graceMs_ / 1000.0
                                << "s are cut off: their connections close without an answer";
        emit finished();
    });
}

void TServerStop::RequestStop(const QString& why)
{
    // The first request wins; a repeated signal neither restarts the grace time nor logs again.
    if (stopping_)
        return;
    stopping_ = true;
    qCInfo(lcServer).noquote() << QStringLiteral("stopping (%1): no new calls, answering the calls already read").arg(why);
    // Without a server, finished is queued, so it arrives after this call has returned to the
    // event loop.
    if (server_)
        server_->stop(graceMs_);
    else
        QMetaObject::invokeMethod(this, &TServerStop::finished, Qt::QueuedConnection);
}

void TServerStop::SignalArrived()
{
    char numbers[16];
    const auto n = ::read(signalPipe[0], numbers, sizeof numbers);
    // Several signals may have gathered, and the last one read gives the reason: after SIGINT and
    // then SIGTERM the log names SIGTERM.
    if (n > 0)
        RequestStop(SignalName(numbers[n - 1]));
}

} // namespace tarn
