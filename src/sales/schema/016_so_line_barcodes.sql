-- Barcodes of the units delivered: one row per code scanned for a stock-out line
-- (TransLId, inv_material_transactions_Detail.ID) of an order line (SoLId, OM_So_Lines.ID).
-- id numbers the codes of an order line across all its stock-outs. A code is stored once in
-- the whole table, so two scanners never keep the same unit twice.
CREATE TABLE OM_So_Lines_BarCode (
  SoLId INTEGER NOT NULL,
  id INTEGER NOT NULL,
  TransLId INTEGER NOT NULL,
  BarCode VARCHAR(100) NOT NULL,
  PRIMARY KEY (SoLId, id)
);
CREATE UNIQUE INDEX UX_OM_So_Lines_BarCode_code ON OM_So_Lines_BarCode (BarCode);
CREATE INDEX IX_OM_So_Lines_BarCode_line ON OM_So_Lines_BarCode (SoLId, TransLId);
