-- The quantity of a work order that the latest MRP run relies on.
ALTER TABLE WIP_Main ADD COLUMN MrpAffirmQty DOUBLE PRECISION DEFAULT 0;
