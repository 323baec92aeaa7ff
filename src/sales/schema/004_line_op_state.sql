-- The entry state of a sales-order line ('NEW' while its order is being entered), by which
-- the order-entry forms filter their lines.
ALTER TABLE OM_So_Lines ADD COLUMN OP_STATE VARCHAR(10);
