/*
 * Fills in the prices from which component costs are worked out, with set-based statements in one
 * transaction. Bought parts get a unit price, subcontracted ones a vendor item and an allotment,
 * and the latter two steps are skipped when there is no vendor. Prices depend only on the item's
 * key: a bought part with ID 25 gets 4.5 + 7 * 5 = 39.50.
 */
#include "DemoBomCosts.h"
#include "DemoKeys.h"
#include "platform/db/Transaction.h"

namespace tarn {

void AddDemoBomCosts(db::Connection& conn)
{
    const QVariant vendor = conn.scalar(QStringLiteral("SELECT MIN(id) FROM VENDOR_Detail"));
    db::Transaction tx(conn);
    // Prices of bought parts: 4.50 to 44.50 by the item's key, the same on every run.
    conn.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 4.5 + (ID % 9) * 5 "
                             "WHERE ITEM_SOURCE_TYPE = 'PO' AND COALESCE(INV_PRICE_UNIT, 0) = 0 "
                             "AND ID IN (SELECT INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS WHERE PARENT <> 0)"));
    if (!vendor.isNull()) {
        // Both inserts use this selection, and their order matters: once the allotments are
        // written, NOT EXISTS finds no item any more, so the vendor items have to come first. Item
        // 13 is priced 12 + 3 * 12 = 48.
        const QString subcontracted = QStringLiteral(
            "FROM inv_items i WHERE i.ITEM_SOURCE_TYPE = 'SC' "
            "AND i.ID IN (SELECT INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS) "
            "AND NOT EXISTS (SELECT 1 FROM inv_items_allot a WHERE a.ITEM_ID = i.ID)");
        // Subcontracting prices: 12 to 60 by the item's key.
        conn.exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, PRICE1, Ven_Item_PRICE, "
                                 "VenUnitChgeRate) SELECT (SELECT COALESCE(MAX(ID), 0) FROM VENDOR_items) + "
                                 "ROW_NUMBER() OVER (ORDER BY i.ID), ?, i.ID, 12 + (i.ID % 5) * 12, "
                                 "12 + (i.ID % 5) * 12, 1 ") + subcontracted,
                  {vendor});
        conn.exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) SELECT i.ID, ?, 100 ")
                      + subcontracted,
                  {vendor});
    }
    // Only VENDOR_items gets keys computed here, where a highest ID of 40 continues with 41; the
    // allotments are inserted without a key of their own.
    const std::pair<const char*, const char*> keys[] = {{"VENDOR_items", "ID"}};
    ReserveDemoKeys(conn, keys);
    tx.commit();
}

} // namespace tarn
