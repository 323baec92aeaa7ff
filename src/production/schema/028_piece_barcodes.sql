-- Barcoded pieces of a work order (id: the piece's number within the order; LastTechTime set
-- when the piece passes its last barcode operation) and the barcode operations each passed.
-- The times are written by the inserts with the server time.
CREATE TABLE WIP_Main_BarCodeIn (
  WipId INTEGER NOT NULL,
  id INTEGER NOT NULL,
  BarCode VARCHAR(100) NOT NULL,
  FirstTechTime TIMESTAMP,
  LastTechTime TIMESTAMP,
  PRIMARY KEY (WipId, id)
);
CREATE INDEX IX_WIP_Main_BarCodeIn_code ON WIP_Main_BarCodeIn (WipId, BarCode);

CREATE TABLE WIP_Main_BarCodeInTech (
  WipId INTEGER NOT NULL,
  WipLId INTEGER NOT NULL,
  id INTEGER NOT NULL,
  SN_NUM INTEGER NOT NULL,
  TechCODE VARCHAR(30),
  TechNAME VARCHAR(100),
  TechDonedate TIMESTAMP,
  PRIMARY KEY (WipId, id, SN_NUM)
);

-- Component barcodes fitted into a product (BarCODE) of a work order, with their dossier line.
CREATE TABLE WIPMAIN_SubBarCode (
  wipMainID INTEGER NOT NULL,
  BarCODE VARCHAR(30) NOT NULL,
  SubbarCODE VARCHAR(30) NOT NULL,
  ItemID INTEGER,
  ItemCode VARCHAR(30),
  ItemName VARCHAR(50),
  UsedQty DOUBLE PRECISION,
  DocDetailid INTEGER,
  CREATED_DATE TIMESTAMP,
  PRIMARY KEY (wipMainID, BarCODE, SubbarCODE)
);

-- Product barcodes of a completion record: who scanned them and their dossier; a barcode
-- stands once per operation line.
ALTER TABLE WIPLINES_FINISHED ADD COLUMN UserID INTEGER;
ALTER TABLE WIPLINES_FINISHED ADD COLUMN DocMainid INTEGER;
CREATE UNIQUE INDEX UX_WIPLINES_FINISHED_line_code ON WIPLINES_FINISHED (wipLineID, barCODE);
