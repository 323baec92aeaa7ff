-- The material rows of subcontract lines (dept_id -9) carry the normal loss entered when the
-- order stops and the sales-order component's engineering comment and values copied at
-- confirmation; the item's 规格, process code and last operation are shown with them. The
-- subcontract forms read a line's material by line and department.
ALTER TABLE WIP_SubItems_ALL ADD COLUMN QTY_UsedInworkAdd DOUBLE PRECISION DEFAULT 0;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN EngComment VARCHAR(200);
ALTER TABLE WIP_SubItems_ALL ADD COLUMN refValue11 DOUBLE PRECISION;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN refValue12 DOUBLE PRECISION;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN refValue21 DOUBLE PRECISION;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN refValue22 DOUBLE PRECISION;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN refValue31 DOUBLE PRECISION;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN refValue32 DOUBLE PRECISION;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN CREATED_DATE TIMESTAMP;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN SPECIFICATION VARCHAR(100);
ALTER TABLE WIP_SubItems_ALL ADD COLUMN TechCODE VARCHAR(30);
ALTER TABLE WIP_SubItems_ALL ADD COLUMN LastOpName VARCHAR(30);
CREATE INDEX IX_WIP_SubItems_ALL_wip_dept ON WIP_SubItems_ALL (WIP_ID, dept_id);
