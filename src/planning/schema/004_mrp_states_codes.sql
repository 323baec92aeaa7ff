-- The MRP form's lock (row 3201: 8 free, 1 taken with the holder's computer and the server
-- time) and the order-management plan waiting for its run (row 3202: 1 waiting, 0 done).
INSERT INTO Tarnsys_state (id, curState, COMMENT, strInfo) VALUES (3201, 8, '', '');
INSERT INTO Tarnsys_state (id, curState, COMMENT, strInfo) VALUES (3202, 0, '', '');

-- What the planning numbering rules number: work orders of the plans, plan codes of the
-- run's purchased rows, of its other bought-in rows, and the operation lines of scheduling.
UPDATE tblcode_publish SET title = '计划工单' WHERE id = 1;
UPDATE tblcode_publish SET title = 'MRP采购计划号' WHERE id = 2;
UPDATE tblcode_publish SET title = 'MRP外购计划号' WHERE id = 3;
UPDATE tblcode_publish SET title = '排产工序计划' WHERE id = 6;
