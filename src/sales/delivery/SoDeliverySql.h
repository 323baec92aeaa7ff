// Statements the delivery's data files share: the open quantity of an order line, the NEW
// sales stock-outs, the free order lock.
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include <QString>

namespace tarn::sales::delivery {

// Open quantity of an order line; with returns reopening lines (201055) the returned
// quantity counts as open again.
inline QString OpenQtyExpr(bool withReturns)
{
    return withReturns ? QStringLiteral("(COALESCE(ORDER_QUANTITY, 0) - COALESCE(CANCELLED_QUANTITY, 0) - "
                                        "COALESCE(SHIPPED_QUANTITY, 0) + COALESCE(BACK_QUANTITY, 0))")
                       : QStringLiteral("(COALESCE(ORDER_QUANTITY, 0) - COALESCE(CANCELLED_QUANTITY, 0) - "
                                        "COALESCE(SHIPPED_QUANTITY, 0))");
}

// The sales stock-outs (header alias-free), and those still being prepared.
inline const QString SalesStockOut = QStringLiteral("Transaction_type = 'O' AND OPERATE_TYPE = 'SO'");
inline const QString NewSalesStockOut = SalesStockOut + QStringLiteral(" AND CUR_STATE = 'NEW'");

// An order whose source-document lock is free: never taken, or taken before the current
// clock hour of the server (the rule the lock itself applies).
inline QString OrderLockFree(db::Connection& conn, const QString& column = QStringLiteral("InvDocTime"))
{
    const db::Dialect& d = conn.dialect();
    return QStringLiteral("(%1 IS NULL OR %2 > 0)").arg(column, d.diffHours(column, d.now()));
}

} // namespace tarn::sales::delivery
