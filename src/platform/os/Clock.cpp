/*
 * Reads TARN_CLOCK once, at the first call, and keeps it for the process; an unset or malformed
 * value leaves the computer's running clock.
 */
#include "platform/os/Clock.h"

namespace tarn::os {

QDateTime pinnedClock()
{
    static const QDateTime pinned =
        QDateTime::fromString(qEnvironmentVariable("TARN_CLOCK").trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return pinned;
}

QDateTime now()
{
    const QDateTime pinned = pinnedClock();
    return pinned.isValid() ? pinned : QDateTime::currentDateTime();
}

} // namespace tarn::os
