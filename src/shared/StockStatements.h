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

// Stock documents of an order of one kind ('?' = header, transaction type, operate type).
inline QString StockDocsOfOrder()
{
    return QStringLiteral("SELECT ID, INV_DOC_CODE, DOC_CREATED_DATE, OPERATE_DOC_CODE, OPERATE_TYPE, VENDOR_CODE, vendor_name, "
                          "COMMENT FROM inv_material_transactions_main WHERE SOURCE_HEADER_ID = ? AND Transaction_type = ? "
                          "AND OPERATE_TYPE = ?");
}

// The lines of a stock document ('?' = the document).
inline QString LinesOfStockDoc()
{
    return QStringLiteral("SELECT ID, ITEM_ID, ITEM_CODE, ITEM_NAME, Trans_QUANTITY, QTY_ACCEPT, UNIT_OF_ISSUE, Price_of_Unit, "
                          "WAREHOUSE_AREA_LOCATION_CODE, locLotCode, SOURCE_LINE_ID, COMMENT "
                          "FROM inv_material_transactions_Detail WHERE doc_ID = ?");
}

} // namespace tarn::stock
