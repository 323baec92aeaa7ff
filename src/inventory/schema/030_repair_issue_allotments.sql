-- An older version posted the issue of a repair order (HAND) whose issue document named no
-- issuing department onto no line: its one line (dept_id -3, the repaired item) kept nothing
-- allotted although the stock had left and the allocation had been lowered by it. Such an order
-- was offered for a second issue, and the allocation its line was found to hold (the production
-- step that raised such orders' open need took its whole need) did not equal what the line
-- showed. The line records here what the posted issue documents of the order took of the item,
-- in full or in part: the figure then equals what the line still holds, and its issue goes on
-- from there. A step of the stock documents' module: it reads them, and a new database makes
-- their tables after the work orders'.
-- needs: WIP_SubItems_ALL WIP_Main
UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = (
  SELECT SUM(d.Trans_QUANTITY) FROM inv_material_transactions_Detail d
  JOIN inv_material_transactions_main m ON m.ID = d.doc_ID
  WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'WIP' AND m.CUR_STATE = '3'
    AND m.SOURCE_HEADER_ID = WIP_SubItems_ALL.WIP_ID AND d.ITEM_ID = WIP_SubItems_ALL.INV_ITEM_ID
    AND COALESCE(d.Trans_QUANTITY, 0) > 0)
WHERE dept_id = -3
  AND WIP_ID IN (SELECT w.id FROM WIP_Main w WHERE TRIM(w.SOURCE_TYPE) = 'HAND')
  AND COALESCE(QTY_ALLOTED, 0) < (
  SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM inv_material_transactions_Detail d
  JOIN inv_material_transactions_main m ON m.ID = d.doc_ID
  WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'WIP' AND m.CUR_STATE = '3'
    AND m.SOURCE_HEADER_ID = WIP_SubItems_ALL.WIP_ID AND d.ITEM_ID = WIP_SubItems_ALL.INV_ITEM_ID
    AND COALESCE(d.Trans_QUANTITY, 0) > 0);
-- One so issued in full is fully issued, as its posting would have left it.
UPDATE WIP_Main SET CUR_State = '6'
WHERE CUR_State = '5' AND TRIM(SOURCE_TYPE) = 'HAND'
  AND EXISTS (SELECT 1 FROM WIP_SubItems_ALL s WHERE s.WIP_ID = WIP_Main.id AND s.dept_id = -3
              AND COALESCE(s.QTY_ALLOTED, 0) > 0)
  AND NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL s WHERE s.WIP_ID = WIP_Main.id AND COALESCE(s.dept_id, 0) <> -9
                  AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y'
                  AND COALESCE(s.NEED_QTY, 0) + COALESCE(s.Qty_add, 0) > COALESCE(s.QTY_ALLOTED, 0));
