// Helpers of the stock services (TdmUpdata_Stock.cpp, TdmUpdata_Lots.cpp).
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <functional>

namespace tarn::stock {

// Runs `work` in a savepoint of the caller's transaction (a transaction of its own when there
// is none): kept when it returns true, undone when it returns false or a statement fails.
// True when kept.
inline bool Atomically(db::Connection& conn, const std::function<bool()>& work)
{
    db::Savepoint sp(conn);
    try {
        if (work()) {
            sp.release();
            return true;
        }
    } catch (const db::DbError&) {
    }
    sp.rollback();
    return false;
}

// One statement that must change exactly one row, in a savepoint: 0, or -1 (nothing written)
// when it changed none or failed.
inline int ChangeOneRow(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    return Atomically(conn, [&] { return conn.exec(sql, values) == 1; }) ? 0 : -1;
}

// The stock-in documents, as a condition on a line's doc_ID column.
inline QString IsStockIn(const QString& docColumn)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM inv_material_transactions_main m WHERE m.id = %1 "
                          "AND m.Transaction_type = 'I')")
        .arg(docColumn);
}

} // namespace tarn::stock
