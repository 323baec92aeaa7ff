-- What the executable plans of an MRP run write into the work orders they prepare: the item's
-- 规格 (as wide as the item's), the sales-order lines and remark copied from the run's bucket
-- row (unbounded like theirs), the positive schedule's window and the urgency flag.
ALTER TABLE WIP_Main ADD COLUMN SPECIFICATION VARCHAR(100);
ALTER TABLE WIP_Main ADD COLUMN SOLine_IDStr TEXT;
ALTER TABLE WIP_Main ADD COLUMN DESCRIPTION TEXT;
ALTER TABLE WIP_Main ADD COLUMN positive_Start TIMESTAMP;
ALTER TABLE WIP_Main ADD COLUMN positive_End TIMESTAMP;
ALTER TABLE WIP_Main ADD COLUMN urgentNeed VARCHAR(1);
CREATE INDEX IX_WIP_Main_mrp ON WIP_Main (MRP_ID);

-- Ties (skilled workers, moulds) that scheduling books for a work-order operation
-- (WIP_LINE_ID = WIP_LINES.ID); rows of deleted operations are purged when a run is cancelled.
CREATE TABLE WIP_LINES_TIE_ADD (
  WIP_LINE_ID INTEGER,
  TIE_ID INTEGER,
  TIE_CODE VARCHAR(30),
  TIE_NAME VARCHAR(50),
  DESCRIPTION VARCHAR(100),
  NEED_QUANTITY INTEGER
);
CREATE INDEX IX_WIP_LINES_TIE_ADD_line ON WIP_LINES_TIE_ADD (WIP_LINE_ID);
