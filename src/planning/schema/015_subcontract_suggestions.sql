-- Suggested subcontract lines of a run, one per item requirement and vendor: the number counts
-- within the run, so the key is the pair. Built anew with its rows (a key cannot be changed in
-- place on SQLite). Copies are as wide as their source: the vendor's name 100, the item's
-- drawing number and 规格 100; the requirement's list of sales-order lines and its description
-- are unbounded.
CREATE TABLE SC_Requisition_ALL_new (
  ID INTEGER NOT NULL,
  MRP_MAIN_ID INTEGER NOT NULL,
  INV_ITEM_ID INTEGER,
  INV_ITEM_NAME VARCHAR(50),
  INV_ITEM_CODE VARCHAR(30),
  MAP_NO VARCHAR(100),
  SC_CODE VARCHAR(30),
  MRP_POR_ALL DOUBLE PRECISION DEFAULT 0,
  VENDOR_ID INTEGER,
  VENDOR_CODE VARCHAR(30),
  VENDOR_NAME VARCHAR(100),
  VENDOR_ITEM_CODE VARCHAR(30),
  VENDOR_ITEM_NAME VARCHAR(50),
  ALLOT_proportion DOUBLE PRECISION DEFAULT 0,
  ALLOT_QTY DOUBLE PRECISION DEFAULT 0,
  CHANGE_TO_QTY DOUBLE PRECISION DEFAULT 0,
  MRP_POR_Date TIMESTAMP,
  CHANGE_TO_DATE TIMESTAMP,
  UPDATE_TO_NEXT VARCHAR(1) DEFAULT 'N',
  POR_RECEIVE_DATE TIMESTAMP,
  SOURCE_TYPE VARCHAR(20),
  SOURCE_LINE_id INTEGER,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  COMMENTS VARCHAR(100),
  SOLine_IDStr TEXT,
  FULL_LEAD_TIME INTEGER,
  DESCRIPTION TEXT,
  ITEM_VERTION VARCHAR(20),
  EngComment VARCHAR(200),
  SPECIFICATION VARCHAR(100),
  urgentNeed VARCHAR(1),
  PRIMARY KEY (ID, MRP_MAIN_ID)
);
INSERT INTO SC_Requisition_ALL_new (ID, MRP_MAIN_ID, UPDATE_TO_NEXT)
SELECT id, COALESCE(MRP_MAIN_ID, 0), COALESCE(UPDATE_TO_NEXT, 'N') FROM SC_Requisition_ALL;
DROP TABLE SC_Requisition_ALL;
ALTER TABLE SC_Requisition_ALL_new RENAME TO SC_Requisition_ALL;
-- The conversion takes a run's open suggestions by vendor code, then vendor by vendor.
CREATE INDEX IX_SC_Requisition_ALL_run ON SC_Requisition_ALL (MRP_MAIN_ID, VENDOR_ID, UPDATE_TO_NEXT);
CREATE INDEX IX_SC_Requisition_ALL_open_vendor ON SC_Requisition_ALL (MRP_MAIN_ID, UPDATE_TO_NEXT, VENDOR_CODE);
CREATE INDEX IX_SC_Requisition_ALL_item ON SC_Requisition_ALL (INV_ITEM_ID);
