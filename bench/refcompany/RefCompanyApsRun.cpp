/*
 * Gives each item that has a requirement a product routing copied from the operations of its
 * lowest-numbered requirement. Product node numbers are set first because the copied rows carry
 * them, and old routings of these items are deleted before the insert, so a repeated call replaces
 * them. All of it happens in one transaction.
 */
#include "RefCompanyApsRun.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

int AddApsRoutings(db::Connection& conn)
{
    db::Transaction tx(conn);
    // Items without a product node get one of their own number range.
    conn.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 8000000 + ID WHERE (BOM_ID IS NULL OR BOM_ID = 0) AND ID IN "
                             "(SELECT INV_ITEM_ID FROM MRP_WIP_Requisition_ALL)"));
    conn.exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics WHERE Inv_item_id IN "
                             "(SELECT INV_ITEM_ID FROM MRP_WIP_Requisition_ALL)"));
    // Read after the delete, so the new ids, base plus the operation line's id, start above every
    // remaining row.
    const int base = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM BOM_PDT_items_Technics")).toInt();
    // The operations of each item's first requirement, 30 to 119 seconds a piece.
    const int rows = conn.exec(QStringLiteral(
        "INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, QUANTITY, UNIT_NAME, TechType) "
        "SELECT ? + l.ID, i.BOM_ID, i.ID, l.SN_NUM, l.TechCODE, l.TechNAME, 30 + l.ID % 90, 'SEC/PCS', 'A' "
        "FROM MRP_WIP_Requisition_LINES l JOIN MRP_WIP_Requisition_ALL r ON r.ID = l.MAIN_ID "
        "JOIN inv_items i ON i.ID = r.INV_ITEM_ID "
        "WHERE r.ID = (SELECT MIN(x.ID) FROM MRP_WIP_Requisition_ALL x WHERE x.INV_ITEM_ID = r.INV_ITEM_ID)"),
        {base});
    tx.commit();
    return rows;
}

} // namespace tarn::bench
