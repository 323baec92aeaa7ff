/*
 * Passes an edit of an order line on to TableListEdits unless the field is TellSendQty, which it
 * writes itself with a conditional UPDATE that carries the check against the open quantity.
 */
#include "sales/release/TReleaseLineEdits.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "sales/release/TOrderRelease.h"

namespace tarn::sales {

TReleaseLineEdits::TReleaseLineEdits(bool withReturns, std::function<QString(double open)> tooMuch)
    : ui::TableListEdits(QStringLiteral("OM_So_Lines"), QStringLiteral("ID")), withReturns_(withReturns),
      tooMuch_(std::move(tooMuch))
{
}

void TReleaseLineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    if (field.compare(QLatin1String("TellSendQty"), Qt::CaseInsensitive) != 0) {
        ui::TableListEdits::writeValue(conn, key, field, value);
        return;
    }
    // One statement, against the open quantity as the database holds it now: more than is open
    // writes nothing and is refused below.
    const QString open = SoLineOpenQty(QString(), withReturns_);
    // With 8 open, typing 5 stores 5, typing 0 stores 8, and typing 9 matches no row. The value is
    // bound four times, with the key third, in the order of the placeholders.
    const int written = conn.exec(QStringLiteral("UPDATE OM_So_Lines SET TellSendQty = CASE WHEN CAST(? AS DOUBLE PRECISION) = 0 "
                                                 "THEN %1 ELSE CAST(? AS DOUBLE PRECISION) END "
                                                 "WHERE ID = ? AND (CAST(? AS DOUBLE PRECISION) = 0 OR CAST(? AS DOUBLE PRECISION) <= %1)")
                                      .arg(open),
                                  {value, value, key, value, value});
    if (written > 0)
        return;
    // Read only to name the open quantity in the refusal; the decision was already made by the
    // UPDATE.
    const QVariant left = conn.scalar(QStringLiteral("SELECT %1 FROM OM_So_Lines WHERE ID = ?").arg(open), {key});
    if (!left.isNull() && tooMuch_)
        throw db::DbError(tooMuch_(left.toDouble()));
}

} // namespace tarn::sales
