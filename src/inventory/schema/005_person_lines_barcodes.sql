-- Lines of the indirect-material documents (requests, issues, returns, transfers, scrap):
-- QUANTITY asked, QUANTITY_COMMITTED handled by the warehouse; fromLineID is the issued line
-- (and so the holding, person_item_contents.fromLineID) that a return or scrap refers to.
CREATE TABLE person_item_transactions_detail (
  ID INTEGER NOT NULL PRIMARY KEY,
  HEADER_ID INTEGER NOT NULL,
  empid INTEGER,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(25),
  ITEM_NAME VARCHAR(50),
  QUANTITY DOUBLE PRECISION DEFAULT 0,
  QUANTITY_COMMITTED DOUBLE PRECISION DEFAULT 0,
  fromLineID INTEGER,
  NEED_DATE TIMESTAMP
);
CREATE INDEX IX_person_item_td_header ON person_item_transactions_detail (HEADER_ID);
CREATE INDEX IX_person_item_td_from ON person_item_transactions_detail (fromLineID, ITEM_ID);
CREATE INDEX IX_person_item_contents_from ON person_item_contents (fromLineID, ITEM_ID);

-- Barcodes scanned on a receipt line (InDocLineID: inv_material_transactions_Detail.id).
CREATE TABLE INV_IN_BARCODE (
  ID INTEGER NOT NULL PRIMARY KEY,
  InDocLineID INTEGER NOT NULL,
  barCODE VARCHAR(100) NOT NULL
);
CREATE INDEX IX_INV_IN_BARCODE_line ON INV_IN_BARCODE (InDocLineID);
CREATE INDEX IX_INV_IN_BARCODE_code ON INV_IN_BARCODE (barCODE);
