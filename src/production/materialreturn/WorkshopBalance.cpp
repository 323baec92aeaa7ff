/*
 * Builds the SQL texts for what departments still hold of work-order material; nothing is run
 * here, and the caller binds each '?' in order. WipComponentRows("s") relies on the alias s.
 */
#include "production/materialreturn/WorkshopBalance.h"
#include "shared/SubItemKinds.h"

namespace tarn::production {

QString WorkshopBalance::DeptBalance()
{
    // The rest is allotted less used: 10 and 4 give 6, while 4 and 4 drop out. COALESCE keeps rows
    // with a null Back_state, which a bare <> would lose.
    return QStringLiteral("SELECT s.id, i.CODE AS Code, i.NAME, i.UNIT_OF_ISSUE, s.QTY_ALLOTED - s.QTY_used AS item_quantity "
                          "FROM WIP_SubItems_ALL s JOIN inv_items i ON i.ID = s.INV_ITEM_ID WHERE s.dept_id = ? AND ")
           + WipComponentRows("s")
           + QStringLiteral(" AND s.QTY_ALLOTED - s.QTY_used > 0 AND COALESCE(TRIM(s.Back_state), '') <> '1'");
}

QString WorkshopBalance::ItemHistory()
{
    // Without the rest and Back_state tests of DeptBalance, used-up lines appear too; the LEFT
    // JOIN keeps lines lacking an order.
    return QStringLiteral("SELECT s.id AS LINE_ID, s.WIP_ID, w.WIP_CODE, i.ID, i.CODE AS Code, i.NAME, i.UNIT_OF_ISSUE, "
                          "s.QTY_ALLOTED - s.QTY_used AS item_quantity FROM WIP_SubItems_ALL s JOIN inv_items i ON "
                          "i.ID = s.INV_ITEM_ID LEFT JOIN WIP_Main w ON w.ID = s.WIP_ID WHERE s.dept_id = ? AND ")
           + WipComponentRows("s") + QStringLiteral(" AND i.CODE = ?");
}

QString WorkshopBalance::HoldingUse()
{
    // The holding is found by c.wip_id, but the order shown is the one the issue document names,
    // so the two may differ.
    return QStringLiteral("SELECT d.id, m.OPERATE_DOC_CODE, w.INV_ITEN_CODE, w.INV_ITEM_NAME, d.Trans_QUANTITY, d.ITEM_CODE, "
                          "d.ITEM_NAME FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON "
                          "m.ID = d.doc_ID JOIN WIP_Main w ON w.WIP_CODE = m.OPERATE_DOC_CODE WHERE m.Transaction_type = 'O' "
                          "AND m.OPERATE_TYPE = 'WIP' AND d.Material_Source_type = 'WKSP' AND d.WORKSHOP_ITEM_ID IN (SELECT "
                          "c.id FROM WIP_DEPT_ITEMS_content c WHERE c.wip_id = ? AND c.dept_id = ? AND c.inv_item_id = ?)");
}

QString WorkshopBalance::ClosedOrderRest()
{
    // Takes no bound values; Back_state '2' or '3' is left out here though DeptBalance still
    // counts it.
    return QStringLiteral("SELECT s.id AS LINE_ID, d.CODE, d.NAME, s.INV_ITEM_CODE, s.INV_ITEM_NAME, s.UNIT_CODE, s.QTY_ALLOTED, "
                          "s.QTY_used, w.WIP_CODE AS wip_code FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.ID = s.WIP_ID JOIN "
                          "dept d ON d.ID = s.dept_id WHERE COALESCE(TRIM(s.Back_state), '') NOT IN ('1','2','3') AND "
                          "s.QTY_ALLOTED - s.QTY_used > 0 AND ")
           + WipComponentRows("s") + QStringLiteral(" AND w.CUR_State = '8'");
}

} // namespace tarn::production
