-- The quantity of a purchase or subcontract line that the latest MRP run relies on.
ALTER TABLE PO_LINE_ALL ADD COLUMN MrpAffirmQty DOUBLE PRECISION DEFAULT 0;
ALTER TABLE SC_LINE_ALL ADD COLUMN MrpAffirmQty DOUBLE PRECISION DEFAULT 0;
