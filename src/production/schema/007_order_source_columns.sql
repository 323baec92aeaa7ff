-- What the sales windows show of the work orders made for an order line: the department
-- responsible (a department's code, 20), the planned start and the engineering note; the
-- work orders of a line are found by SOURCE_LINE_id.
ALTER TABLE WIP_Main ADD COLUMN InvOutDeptCode VARCHAR(20);
ALTER TABLE WIP_Main ADD COLUMN DATE_PLAN_START TIMESTAMP;
ALTER TABLE WIP_Main ADD COLUMN EngComment VARCHAR(200);
CREATE INDEX IX_WIP_Main_source_line ON WIP_Main (SOURCE_LINE_id);
