-- Item list prices complete: the carried quantity NAME1 and the remarks of a row. Of several
-- rows of an item the newest (CREATION_DATE, then the highest ID) is the list price in force.
ALTER TABLE inv_items_SELL_PRICE ADD COLUMN NAME1 DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_items_SELL_PRICE ADD COLUMN DESCRIPTION VARCHAR(100);
