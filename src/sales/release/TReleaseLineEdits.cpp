#include "sales/release/TReleaseLineEdits.h"
#include "platform/db/Connection.h"
#include "sales/release/TOrderRelease.h"

namespace tarn::sales {

TReleaseLineEdits::TReleaseLineEdits(bool withReturns)
    : ui::TableListEdits(QStringLiteral("OM_So_Lines"), QStringLiteral("ID")), withReturns_(withReturns)
{
}

void TReleaseLineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    if (field.compare(QLatin1String("TellSendQty"), Qt::CaseInsensitive) != 0) {
        ui::TableListEdits::writeValue(conn, key, field, value);
        return;
    }
    // One statement, against the open quantity as the database holds it now.
    const QString open = SoLineOpenQty(QString(), withReturns_);
    conn.exec(QStringLiteral("UPDATE OM_So_Lines SET TellSendQty = CASE WHEN CAST(? AS DOUBLE PRECISION) = 0 "
                             "OR CAST(? AS DOUBLE PRECISION) > %1 THEN %1 ELSE CAST(? AS DOUBLE PRECISION) END WHERE ID = ?")
                  .arg(open),
              {value, value, value, key});
}

} // namespace tarn::sales
