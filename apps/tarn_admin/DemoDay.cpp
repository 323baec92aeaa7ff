/*
 * Keeps one process-wide demo day, which goes before the database's date once a valid one is set.
 */
#include "DemoDay.h"
#include "platform/db/Connection.h"

namespace tarn {

namespace {
QDate& GivenDemoDay()
{
    static QDate day;
    return day;
}
} // namespace

QDate DemoDay(db::Connection& conn)
{
    return GivenDemoDay().isValid() ? GivenDemoDay() : conn.serverNow().date();
}

void SetDemoDay(const QDate& day)
{
    GivenDemoDay() = day;
}

} // namespace tarn
