// Statement pieces the return data files share.
#pragma once
#include "platform/db/Dialect.h"
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn::sales::returns {

// The return headers of sales orders (no alias).
inline const QString SalesReturn = QStringLiteral("Transaction_type = 'I' AND OPERATE_TYPE = 'SO'");

// "<column> IN (?, ?, ...)" with the ids appended to `values`.
inline QString IdsIn(const QString& column, const QList<int>& ids, QVariantList& values)
{
    for (int id : ids)
        values << id;
    return column + QStringLiteral(" IN (") + db::Placeholders(ids.size()) + QLatin1Char(')');
}

} // namespace tarn::sales::returns
