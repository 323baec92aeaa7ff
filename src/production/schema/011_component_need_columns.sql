-- What the MRP run reads of a component line: whether it is still open (only 'N' lines count),
-- the parent item of its order, the sales-order line behind it and the quantity to come back.
ALTER TABLE WIP_SubItems_ALL ADD COLUMN CLOSEFLAG VARCHAR(1) DEFAULT 'N';
ALTER TABLE WIP_SubItems_ALL ADD COLUMN MAIN_ITEM_ID INTEGER;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN SoLineID INTEGER;
ALTER TABLE WIP_SubItems_ALL ADD COLUMN QTY_NdBack DOUBLE PRECISION DEFAULT 0;
CREATE INDEX IX_WIP_SubItems_ALL_parent ON WIP_SubItems_ALL (MAIN_ITEM_ID, INV_ITEM_ID);
