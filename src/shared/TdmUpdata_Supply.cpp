// Supply records: receipts booked against a scheduled receipt, closing it at what came in,
// and the purge of rows whose orders are no longer open.
#include "shared/TdmUpdata.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn {

void TdmUpdata::AddSupplyReceived(int itemId, int headerId, int lineId, const QString& kind, double quantity)
{
    db::Connection& conn = Data_01();
    // The row is found by its order line (the unique index); the item only confirms it. A
    // product with many open orders would otherwise be searched by its item on PostgreSQL,
    // whose plan for a kept statement rates every item as rare.
    conn.exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = COALESCE(QTY_RECEIVED, 0) + ?, "
                             "RECEIPT_DATE = %1 WHERE +INV_ITEM_ID = ? AND SUPPLY_HEADER_ID = ? "
                             "AND SUPPLY_LINE_ID = ? AND SUPPLY_KIND = ?")
                  .arg(conn.dialect().now()),
              {quantity, itemId, headerId, lineId, kind});
}

void TdmUpdata::CloseSupplyAtReceived(int headerId, int lineId, const QString& kind)
{
    Data_01().exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QUANTITY = COALESCE(QTY_RECEIVED, 0) "
                                  "WHERE SUPPLY_HEADER_ID = ? AND SUPPLY_LINE_ID = ? AND SUPPLY_KIND = ?"),
                   {headerId, lineId, kind});
}

bool TdmUpdata::CountSupply(int itemId, int lineId, const QString& kind)
{
    return Data_01()
        .query(QStringLiteral("SELECT 1 FROM INV_ITEMS_SUPPLY WHERE +INV_ITEM_ID = ? AND SUPPLY_LINE_ID = ? "
                              "AND SUPPLY_KIND = ? LIMIT 1"),
               {itemId, lineId, kind})
        .next();
}

void TdmUpdata::PurgeClosedSupply()
{
    PurgeClosedSupply(Data_01());
}

void TdmUpdata::PurgeClosedSupply(db::Connection& conn)
{
    static const struct { const char* kind; const char* table; const char* state; } Orders[] = {
        {"PO", "PO_HEADERS_ALL", "STATUS_CODE"},
        {"SC", "SC_HEADERS_ALL", "STATUS_CODE"},
        {"WIP", "WIP_Main", "CUR_State"},
    };
    db::Transaction tx(conn);
    for (const auto& o : Orders)
        conn.exec(QStringLiteral("DELETE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = ? AND NOT EXISTS "
                                 "(SELECT 1 FROM %1 h WHERE h.id = INV_ITEMS_SUPPLY.SUPPLY_HEADER_ID "
                                 "AND h.%2 IN ('5', '6', '7'))")
                      .arg(QString::fromLatin1(o.table), QString::fromLatin1(o.state)),
                  {QString::fromLatin1(o.kind)});
    tx.commit();
}

} // namespace tarn
