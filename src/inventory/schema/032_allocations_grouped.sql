-- needs: WIP_SubItems_ALL WIP_Main SC_LINE_ALL
-- replaces: 031
-- Each item's allocation set from the rows that hold it, as step 031 sets it, in one grouped
-- pass over the rows: 031 asks the rows of every item in turn, and no index of
-- WIP_SubItems_ALL starts with the item, so it read the whole table once per item. Where 031
-- is still to run it is recorded without running (this step does its work); where it ran
-- already the figures are set again from the same rows, which the postings keep them equal to.
-- The rows: the unissued need of a work order's component rows (not closed) while the order
-- is approved or firmed ('4', '5'), and of a subcontract line's material rows (dept_id -9)
-- while the line is open ('NEW', or no state as an older version left it).
UPDATE inv_items SET MRP_ALLOCATED_NUM = 0 WHERE MRP_ALLOCATED_NUM IS NULL OR MRP_ALLOCATED_NUM <> 0;
UPDATE inv_items SET MRP_ALLOCATED_NUM = h.q
FROM (SELECT s.INV_ITEM_ID AS item, SUM(COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0)) AS q
      FROM WIP_SubItems_ALL s -- both kinds, each named below: work-order components, subcontract materials (-9)
      WHERE COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0)
        AND ((COALESCE(s.dept_id, 0) <> -9 AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y'
              AND EXISTS (SELECT 1 FROM WIP_Main w WHERE w.id = s.WIP_ID AND w.CUR_State IN ('4', '5')))
          OR (s.dept_id = -9
              AND EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.id = s.WIP_ID AND COALESCE(l.CUR_STATE, 'NEW') = 'NEW')))
      GROUP BY s.INV_ITEM_ID) h
WHERE inv_items.ID = h.item;
