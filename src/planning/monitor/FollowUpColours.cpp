/*
 * Decides cell colours from a row's dates and codes alone, with the session time passed in rather
 * than read from a clock. Order lines are measured in hours ahead of the session time, supply rows
 * and operations against the midnight that starts the session day. An invalid QColor means no
 * colour of its own.
 */
#include "planning/monitor/FollowUpColours.h"
#include "shared/TGlobalParams.h"

namespace tarn::planning {

namespace {
const QColor Red(Qt::red);
const QColor Blue(Qt::blue);

// Zero and negative parameters count as unset.
int OrDefault(int value, int fallback)
{
    return value > 0 ? value : fallback;
}

// With a session on 5 May at 14:00, 4 May 23:59 is late but 5 May 00:00 is not.
bool LateBeforeSessionDay(const QDateTime& due, const QDateTime& session)
{
    return due.isValid() && session.isValid() && due < QDateTime(session.date(), QTime(0, 0));
}
} // namespace

DueHours DueHours::Of(const TGlobalParams& params)
{
    DueHours h;
    h.customer = OrDefault(params.GetSys202010(), 8);
    h.item = OrDefault(params.GetSys202015(), 24);
    h.date = OrDefault(params.GetSys202020(), 72);
    return h;
}

QColor OrderLineColour(const QString& field, const QDateTime& due, const QDateTime& session, const QString& requestField,
                       const QString& commentField, const QString& requestCode, const DueHours& hours)
{
    if (!due.isValid() || !session.isValid())
        return {};
    // Overdue lines pass too, as there is no lower limit. At 10:00 on 1 May, a line due at 00:00
    // on 2 May is within 24 hours but not within 8.
    const auto within = [&](int h) { return due < session.addSecs(qint64(h) * 3600); };
    if (field.compare(QLatin1String("REQUESTED_DATE_CUR"), Qt::CaseInsensitive) == 0)
        return within(hours.date) ? Red : QColor();
    if (field.compare(QLatin1String("INV_ITEM_CODE"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("INV_ITEM_NAME"), Qt::CaseInsensitive) == 0)
        return within(hours.item) ? Red : QColor();
    if (field.compare(QLatin1String("CUSTOMER_CODE"), Qt::CaseInsensitive) == 0)
        return within(hours.customer) ? Red : QColor();
    // The code decides for both columns: a comment without a code stays uncoloured.
    if (field.compare(requestField, Qt::CaseInsensitive) == 0 || field.compare(commentField, Qt::CaseInsensitive) == 0)
        return within(hours.date) && !requestCode.trimmed().isEmpty() ? Blue : QColor();
    return {};
}

QColor LateSupplyColour(const QDateTime& due, const QDateTime& session, const QString& reply)
{
    if (!LateBeforeSessionDay(due, session))
        return {};
    return reply.trimmed().isEmpty() ? Red : Blue;
}

QColor LateOperationColour(const QDateTime& plannedEnd, const QDateTime& session)
{
    return LateBeforeSessionDay(plannedEnd, session) ? Red : QColor();
}

QColor ReturnLineColour(const QString& handling)
{
    return handling.trimmed().isEmpty() ? Red : QColor();
}

} // namespace tarn::planning
