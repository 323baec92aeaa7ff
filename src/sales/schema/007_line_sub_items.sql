-- The sub-item tree of a sales-order line: one row per component occurrence, hanging under the
-- product node it belongs to (BPID; 0 for the line's product itself). NdQty and PlanQty are the
-- quantities for the whole line; BomID is the item's own product BOM node.
CREATE TABLE OM_So_Lines_SubItemAll (
  soLid INTEGER NOT NULL,
  BPID INTEGER NOT NULL DEFAULT 0,
  Itemid INTEGER,
  ITEM_TYPE VARCHAR(20),
  NdQty DOUBLE PRECISION DEFAULT 0,
  PlanQty DOUBLE PRECISION DEFAULT 0,
  BomID INTEGER DEFAULT 0
);
CREATE INDEX IX_OM_So_Lines_SubItemAll_line ON OM_So_Lines_SubItemAll (soLid, BPID);
