-- Expected supply: one row per firmed purchase-order line ("PO"), subcontract-order line
-- ("SC") or work order ("WIP"); the open supply is QUANTITY - QTY_RECEIVED.
CREATE TABLE INV_ITEMS_SUPPLY (
  ID INTEGER,
  INV_ITEM_ID INTEGER,
  SUPPLY_KIND VARCHAR(10),
  SUPPLY_HEADER_ID INTEGER,
  SUPPLY_LINE_ID INTEGER,
  QUANTITY DOUBLE PRECISION DEFAULT 0,
  QTY_RECEIVED DOUBLE PRECISION DEFAULT 0,
  RECEIPT_DATE TIMESTAMP,
  NEED_BY_DATE TIMESTAMP,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);
CREATE INDEX IX_INV_ITEMS_SUPPLY_LINE ON INV_ITEMS_SUPPLY (SUPPLY_LINE_ID, SUPPLY_KIND);
CREATE INDEX IX_INV_ITEMS_SUPPLY_HEADER ON INV_ITEMS_SUPPLY (SUPPLY_KIND, SUPPLY_HEADER_ID);
CREATE INDEX IX_INV_ITEMS_SUPPLY_ITEM ON INV_ITEMS_SUPPLY (INV_ITEM_ID);

-- Stock lines by location, by the lot a stock-out consumed, by source line; open lots by item.
CREATE INDEX IX_inv_mtd_location ON inv_material_transactions_Detail (WAREHOUSE_AREA_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_moved_to ON inv_material_transactions_Detail (UTG_WHL_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_intrans ON inv_material_transactions_Detail (intransLineID);
CREATE INDEX IX_inv_mtd_source_line ON inv_material_transactions_Detail (SOURCE_LINE_ID);
CREATE INDEX IX_inv_mtd_lots ON inv_material_transactions_Detail (ITEM_ID, Qty_LotCanUse);
