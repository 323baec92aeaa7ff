-- Lines of product dossiers: the component barcodes (ItemSN) fitted into a product.
CREATE TABLE PdtDocumentDetail (
  ID INTEGER NOT NULL PRIMARY KEY,
  MainID INTEGER NOT NULL,
  ItemID INTEGER,
  ItemCode VARCHAR(30),
  ItemName VARCHAR(100),
  SPECIFICATION VARCHAR(100),
  MAP_NO VARCHAR(50),
  UNIT_OF_ISSUE VARCHAR(20),
  ItemSN VARCHAR(30),
  StdQty DOUBLE PRECISION,
  ActQty DOUBLE PRECISION
);
CREATE INDEX IX_PdtDocumentDetail_main ON PdtDocumentDetail (MainID, ItemSN);
