-- Approving a repair order (HAND, its line dept_id -3) or a rework order (OMR, the materials it
-- was given) now raises the allocation of the lines' items by their open need, and the issue,
-- finishing the issue and closing lower it again. Orders an older version approved had no such
-- raise: those still issuable ('5'; finishing the issue or closing has released what was left),
-- their own lines not closed, get it here, once, as the approval would have given it.
-- Runs once at the upgrade, before the new approval has run on this database (and a new database
-- has no orders then), so that no order is raised twice.
UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + (
  SELECT SUM(COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0))
  FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID
  WHERE s.INV_ITEM_ID = inv_items.ID AND w.CUR_State = '5' AND TRIM(w.SOURCE_TYPE) IN ('HAND', 'OMR')
    AND COALESCE(s.dept_id, 0) <> -9 AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y'
    AND COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0))
WHERE ID IN (
  SELECT s.INV_ITEM_ID
  FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID
  WHERE w.CUR_State = '5' AND TRIM(w.SOURCE_TYPE) IN ('HAND', 'OMR')
    AND COALESCE(s.dept_id, 0) <> -9 AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y'
    AND COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0));
