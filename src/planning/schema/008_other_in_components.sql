-- Components contained in the usable stock of exceptional stock-ins of made items: the MRP run
-- rebuilds it at its start and counts it as stock of the components.
CREATE TABLE Inv_OtherIn_SubItem (
  FItemid INTEGER NOT NULL,
  BPID INTEGER NOT NULL,
  Itemid INTEGER NOT NULL,
  InvAlQty DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_Inv_OtherIn_SubItem_item ON Inv_OtherIn_SubItem (Itemid);
