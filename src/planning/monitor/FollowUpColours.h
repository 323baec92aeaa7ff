// The colours of the follow-up monitors, as plain functions of a row's values: lines due soon
// red by how close their customer date is, a request or reply that is there blue; late supply
// rows red until the supply side replies, then blue.
#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>

namespace tarn { class TGlobalParams; }

namespace tarn::planning {

// Hours before the customer date from which a line's customer code, item and date turn red
// (system parameters 202010, 202015, 202020; 8, 24 and 72 when unset).
struct DueHours {
    int customer = 8;
    int item = 24;
    int date = 72;
    static DueHours Of(const TGlobalParams& params);
};

// The colour of a field of an open order line due at `due`, seen at the session time.
// `requestField` is the monitor's own code column (SOMoniType or PlanMoniType) and
// `commentField` its comment: both blue within the date hours once the code is set.
QColor OrderLineColour(const QString& field, const QDateTime& due, const QDateTime& session, const QString& requestField,
                       const QString& commentField, const QString& requestCode, const DueHours& hours);

// A supply row (purchase or subcontract line, work order) due before the session day: red
// without a reply, blue with one; none otherwise.
QColor LateSupplyColour(const QDateTime& due, const QDateTime& session, const QString& reply);

// An operation or dispatch ticket whose planned end lies before the session day is red.
QColor LateOperationColour(const QDateTime& plannedEnd, const QDateTime& session);

// A returned line nobody has handled yet is red.
QColor ReturnLineColour(const QString& handling);

} // namespace tarn::planning
