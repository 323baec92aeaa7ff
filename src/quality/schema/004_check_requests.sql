-- Inspection requests of receipts as the receiving forms write them: the documents
-- (order code sent and main, the inspection's own code), the plan code, the item with its
-- drawing number and inspection level, the quantities sent, checked and needed, the pending
-- location and lot, the location accepted goods go to, the vendor (name as wide as
-- VENDOR_Detail.name), the sales-order line, the test, the accepted quantity and the states;
-- check_state starts as 'NEW', which is how the open requests are recognised. The table is
-- built anew (SQLite cannot give an existing column a default), its rows and indexes kept.
CREATE TABLE Qlt_Check_inWH_req (
  id INTEGER NOT NULL PRIMARY KEY,
  trans_Line_id INTEGER,
  MAIN_LINE_ID INTEGER,
  CHECK_TYPE VARCHAR(10),
  INV_ITEM_ID INTEGER,
  check_state VARCHAR(10) DEFAULT 'NEW',
  NUM_CHECK DOUBLE PRECISION DEFAULT 0,
  NUM_ReWork DOUBLE PRECISION DEFAULT 0,
  NUM_blank_out DOUBLE PRECISION DEFAULT 0,
  WAREHOUSE_AREA_LOCATION_CODE VARCHAR(30),
  DOC_CODE_SEND VARCHAR(30),
  DOC_CODE_MAIN VARCHAR(30),
  DOC_CODE_CHECK VARCHAR(30),
  MRP_PLAN_CODE VARCHAR(30),
  INV_ITEM_CODE VARCHAR(30),
  INV_ITEM_NAME VARCHAR(100),
  MAP_NO VARCHAR(100),
  CHECK_LEVEL VARCHAR(10),
  NUM_SEND DOUBLE PRECISION DEFAULT 0,
  NeedQty DOUBLE PRECISION DEFAULT 0,
  WAREHOUSE_CODE VARCHAR(20),
  WAREHOUSE_AREA_CODE VARCHAR(20),
  locLotCode VARCHAR(50),
  WH_CODE_NEW VARCHAR(20),
  WHA_CODE_NEW VARCHAR(20),
  WHAL_CODE_NEW VARCHAR(30),
  VENDOR_CODE VARCHAR(30),
  vendor_name VARCHAR(100),
  SOLINEID INTEGER,
  TEST_ID INTEGER,
  QTY_ACCEPT DOUBLE PRECISION DEFAULT 0,
  Line_STATE VARCHAR(10),
  CUR_STATE VARCHAR(10),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);
INSERT INTO Qlt_Check_inWH_req (id, trans_Line_id, MAIN_LINE_ID, CHECK_TYPE, INV_ITEM_ID, check_state, NUM_CHECK,
  NUM_ReWork, NUM_blank_out, WAREHOUSE_AREA_LOCATION_CODE)
SELECT id, trans_Line_id, MAIN_LINE_ID, CHECK_TYPE, INV_ITEM_ID, check_state, NUM_CHECK, NUM_ReWork, NUM_blank_out,
  WAREHOUSE_AREA_LOCATION_CODE
FROM Qlt_Check_inWH;
DROP TABLE Qlt_Check_inWH;
ALTER TABLE Qlt_Check_inWH_req RENAME TO Qlt_Check_inWH;
CREATE INDEX IX_Qlt_Check_inWH_line ON Qlt_Check_inWH (trans_Line_id);
CREATE INDEX IX_Qlt_Check_inWH_order ON Qlt_Check_inWH (MAIN_LINE_ID, INV_ITEM_ID);
-- The open requests of a kind (inspection work list and its counter).
CREATE INDEX IX_Qlt_Check_inWH_open ON Qlt_Check_inWH (CHECK_TYPE, check_state);
