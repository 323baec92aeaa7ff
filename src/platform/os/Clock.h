// The clock the system reads. TARN_CLOCK ("yyyy-MM-dd HH:mm:ss") pins it, so that the
// pictures and a demo company made on different days are the same: the client, the database
// statements (the dialect's time) and the demo company then read that time instead.
#pragma once
#include <QDateTime>

namespace tarn::os {

// The pinned time; invalid when TARN_CLOCK is not set (or not a time).
QDateTime pinnedClock();
// The time now: the pinned one when set, else the computer's.
QDateTime now();

} // namespace tarn::os
