-- needs: WIP_SubItems_ALL WIP_Main SC_LINE_ALL
-- An item's allocation is what its open rows hold: the unissued need of a work order's
-- component rows (not closed) while the order is approved or firmed ('4', '5'), and of a
-- subcontract line's material rows (dept_id -9) while the line is open. Earlier versions moved
-- the figure by what each step took or gave, and it drifted from the rows (a back-flush lowered
-- what no row held, a close released nothing); every step now moves it by what its rows held
-- before less after, which keeps a figure exact only from an exact start. Set it here once
-- from the rows, after every earlier step that changes what the rows hold (such as 030, which
-- records what older repair issues took).
UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE((
  SELECT SUM(COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0))
  FROM WIP_SubItems_ALL s -- both kinds, each named below: work-order components, subcontract materials (-9)
  WHERE s.INV_ITEM_ID = inv_items.ID AND COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0)
    AND ((COALESCE(s.dept_id, 0) <> -9 AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y'
          AND EXISTS (SELECT 1 FROM WIP_Main w WHERE w.id = s.WIP_ID AND w.CUR_State IN ('4', '5')))
      OR (s.dept_id = -9
          AND EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.id = s.WIP_ID AND COALESCE(l.CUR_STATE, 'NEW') = 'NEW')))), 0);
