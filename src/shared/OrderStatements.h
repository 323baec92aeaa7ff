// Helpers of the order bookkeeping and the source-document locks (TdmUpdata_Orders.cpp,
// TdmUpdata_Locks.cpp).
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::orders {

// Runs one statement inside the caller's transaction so that its failure (passed on as
// db::DbError) leaves that transaction usable; outside a transaction the statement stands
// alone. The number of rows it changed.
inline int ExecGuarded(db::Connection& conn, const QString& sql, const QVariantList& values = {})
{
    if (conn.transactionDepth() == 0)
        return conn.exec(sql, values);
    db::Savepoint sp(conn);
    const int rows = conn.exec(sql, values);
    sp.release();
    return rows;
}

} // namespace tarn::orders
