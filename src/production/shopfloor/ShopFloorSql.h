// Statement pieces the shop-floor views share.
#pragma once
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "production/dispatch/Dispatch.h"
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tarn::production::shopfloor {

// Truncation to 3 decimals; the small addend keeps 0.29 (289.99999... thousandths) at 0.29.
inline QString Truncated3(const db::Dialect& d, const QString& expr)
{
    if (d.isSQLite())
        return QStringLiteral("(CAST((%1) * 1000 + 0.000001 AS INTEGER) / 1000.0)").arg(expr);
    return QStringLiteral("(TRUNC((%1) * 1000 + 0.000001) / 1000.0)").arg(expr);
}

// "The column's text contains the bound value", case-insensitive, wildcards taken literally.
inline QString Contains(const db::Dialect& d, const QString& column)
{
    return d.isSQLite() ? QStringLiteral("instr(LOWER(CAST(%1 AS TEXT)), LOWER(?)) > 0").arg(column)
                        : QStringLiteral("strpos(LOWER(CAST(%1 AS TEXT)), LOWER(?)) > 0").arg(column);
}

inline QList<QVariantMap> Rows(db::Query q)
{
    QList<QVariantMap> rows;
    while (q.next())
        rows << RowMap(q);
    return rows;
}

} // namespace tarn::production::shopfloor
