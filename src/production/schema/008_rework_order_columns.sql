-- Rework orders made from returned goods (SOURCE_TYPE 'OMR', SOURCE_LINE_id the return line):
-- the MRP run they belong to, their own code (WIP_CODE, as wide as the stock documents' codes),
-- the item's drawing number (as inv_items.MAP_NO), the planning period, the planned date and
-- the date and time the reworked goods are due back.
ALTER TABLE WIP_Main ADD COLUMN MRP_ID INTEGER;
ALTER TABLE WIP_Main ADD COLUMN WIP_CODE VARCHAR(30);
ALTER TABLE WIP_Main ADD COLUMN MAP_NO VARCHAR(100);
ALTER TABLE WIP_Main ADD COLUMN Periods_Date TIMESTAMP;
ALTER TABLE WIP_Main ADD COLUMN Periods_Time TIMESTAMP;
ALTER TABLE WIP_Main ADD COLUMN PLAN_DATE TIMESTAMP;
ALTER TABLE WIP_Main ADD COLUMN POR_RECEIVE_DATE TIMESTAMP;
ALTER TABLE WIP_Main ADD COLUMN POR_RECEIVE_Time TIMESTAMP;
CREATE INDEX IX_WIP_Main_code ON WIP_Main (WIP_CODE);
