-- Capacity planning re-times the operation lines of a manufacturing requirement from the
-- routing's standard seconds per piece, transfer minutes and pieces worked at once, and sends
-- out the least important operations first.
ALTER TABLE MRP_WIP_Requisition_LINES ADD COLUMN TECHQTY DOUBLE PRECISION DEFAULT 0;
ALTER TABLE MRP_WIP_Requisition_LINES ADD COLUMN TechFlowMinite DOUBLE PRECISION DEFAULT 0;
ALTER TABLE MRP_WIP_Requisition_LINES ADD COLUMN WIP_SameNum INTEGER DEFAULT 1;
ALTER TABLE MRP_WIP_Requisition_LINES ADD COLUMN TECH_IMP_Value VARCHAR(1);
-- The load of a process in a date window.
CREATE INDEX IX_MRP_WIP_Requisition_LINES_TECH ON MRP_WIP_Requisition_LINES (TechCODE, DATE_PLAN_START);
CREATE INDEX IX_MRP_WIP_Requisition_ALL_ITEM_TIME ON MRP_WIP_Requisition_ALL (INV_ITEM_ID, Periods_Time);
