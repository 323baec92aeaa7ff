/*
 * Logs a fault first, then passes it to the one process-wide handler, which a mutex guards against
 * replacement during the read.
 */
#include "platform/os/ProgramFault.h"
#include <QLoggingCategory>
#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(lcFault, "tarn.fault", QtWarningMsg)

namespace tarn {

namespace {

std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

ProgramFaultHandler& Handler()
{
    static ProgramFaultHandler handler;
    return handler;
}

} // namespace

void ReportProgramFault(const QString& fault)
{
    qCCritical(lcFault).noquote() << "program fault:" << fault;
    ProgramFaultHandler handler;
    {
        // Only the copy is made under the lock; a handler that calls SetProgramFaultHandler would
        // otherwise deadlock.
        std::lock_guard guard(HandlerLock());
        handler = Handler();
    }
    if (handler)
        handler(fault);
}

ProgramFaultHandler SetProgramFaultHandler(ProgramFaultHandler handler)
{
    std::lock_guard guard(HandlerLock());
    return std::exchange(Handler(), std::move(handler));
}

} // namespace tarn
