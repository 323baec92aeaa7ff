// Receipt prices and dates and routing prices of the reference company (RefCompanyPlannedCosts.h).
#include "RefCompanyPlannedCosts.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

// Receipt headers are split by ID % 12, so bucket k is dated 5 + 55k days before today: bucket 0
// is 5 days back and bucket 11 is 610. Price and routing changes commit together with these dates.
RefPlannedCosts AddPlannedCostData(db::Connection& conn, const QDateTime& today)
{
    RefPlannedCosts made;
    db::Transaction tx(conn);
    // Twelve receipt days, 55 days apart: the last quarter, the year and the year before.
    for (int k = 0; k < 12; ++k)
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET DOC_CREATED_DATE = ? "
                                 "WHERE Transaction_type = 'I' AND ID % 12 = ?"),
                  {today.addDays(-5 - 55 * k), k});
    made.receiptLines = conn.exec(QStringLiteral(
        "UPDATE inv_material_transactions_Detail SET Price_Of_Unit_INV_Notax = 1 + (ITEM_ID * 7 + id) % 40, "
        "Price_Of_Unit_FIN_Notax = 1 + (ITEM_ID * 7 + id) % 40, Price_Of_Unit_FIN = (1 + (ITEM_ID * 7 + id) % 40) * 1.13, "
        "Price_of_Unit = 1 + (ITEM_ID * 7 + id) % 40, VenUnitChgeRate = 1 WHERE doc_ID IN "
        "(SELECT ID FROM inv_material_transactions_main WHERE Transaction_type = 'I')"));
    // Only steps with a null or zero unit price are filled, so prices already present survive.
    made.routings = conn.exec(QStringLiteral(
        "UPDATE BOM_PDT_items_Technics SET UNIT_PRICE = 1 + Inv_item_id % 5, MAKE_PRICE = 0.5 + Inv_item_id % 3, "
        "SellPrice = 3 + Inv_item_id % 4 WHERE COALESCE(UNIT_PRICE, 0) = 0 AND BOM_PDT_ID IN "
        "(SELECT BOM_ID FROM inv_items WHERE ITEM_SOURCE_TYPE = 'WIP' AND BOM_ID > 0)"));
    // Adds a step only where a made item has none on its own node, so a repeated call inserts
    // nothing. New ids continue after the highest one, or start at 1 in an empty table. The count
    // is added to the repriced steps.
    made.routings += conn.exec(QStringLiteral(
        "INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_PRICE, MAKE_PRICE, "
        "SellPrice) SELECT (SELECT COALESCE(MAX(id), 0) FROM BOM_PDT_items_Technics) + ROW_NUMBER() OVER (ORDER BY i.ID), "
        "i.BOM_ID, i.ID, 1, 'GX01', '加工', 1 + i.ID % 5, 0.5 + i.ID % 3, 3 + i.ID % 4 FROM inv_items i "
        "WHERE i.ITEM_SOURCE_TYPE = 'WIP' AND i.BOM_ID > 0 AND NOT EXISTS (SELECT 1 FROM BOM_PDT_items_Technics t "
        "WHERE t.BOM_PDT_ID = i.BOM_ID AND t.Inv_item_id = i.ID)"));
    tx.commit();
    return made;
}

} // namespace tarn::bench
