-- Item changes of a sales-order line: a BOM component replaced by another item (New_Item_id,
-- 0 = none) or needed in another quantity (NdChgeToNum in place of Need_QUANTITY).
CREATE TABLE OM_So_Lines_Item_Changes (
  SOLINEID INTEGER NOT NULL,
  BomParentid INTEGER,
  SUB_ITEM_ID INTEGER,
  New_Item_id INTEGER DEFAULT 0,
  Need_QUANTITY DOUBLE PRECISION DEFAULT 0,
  NdChgeToNum DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_OM_So_Lines_Item_Changes_line ON OM_So_Lines_Item_Changes (SOLINEID, SUB_ITEM_ID);
CREATE INDEX IX_OM_So_Lines_Item_Changes_sub ON OM_So_Lines_Item_Changes (SUB_ITEM_ID);
CREATE INDEX IX_OM_So_Lines_Item_Changes_new ON OM_So_Lines_Item_Changes (New_Item_id);
