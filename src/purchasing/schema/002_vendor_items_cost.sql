-- Vendor items with their prices, read by the allotment prices; the cost flag of purchase
-- lines.

-- An item as a vendor sells it: PRICE1 the quoted price, Ven_Item_PRICE the price in the
-- vendor's unit and VenUnitChgeRate that unit in the item's unit.
CREATE TABLE VENDOR_items (
  ID INTEGER NOT NULL PRIMARY KEY,
  VENDOR_ID INTEGER,
  INV_ITEM_ID INTEGER,
  PRICE1 DOUBLE PRECISION DEFAULT 0,
  Ven_Item_PRICE DOUBLE PRECISION DEFAULT 0,
  VenUnitChgeRate DOUBLE PRECISION DEFAULT 1
);
CREATE INDEX IX_VENDOR_items_item ON VENDOR_items (INV_ITEM_ID, VENDOR_ID);

ALTER TABLE PO_LINE_ALL ADD COLUMN CostOk_SE VARCHAR(1);
