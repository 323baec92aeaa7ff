-- Suggested purchase lines of a run, one per item requirement and vendor: the number counts
-- within the run, so the key is the pair (a second run's suggestions start again). Built anew
-- with its rows (a key cannot be changed in place on SQLite). Copies are as wide as their
-- source: the vendor's name 100, the item's drawing number and 规格 100, its description 255;
-- the requirement's list of sales-order lines is unbounded.
CREATE TABLE PO_Requisition_ALL_new (
  ID INTEGER NOT NULL,
  MRP_MAIN_ID INTEGER NOT NULL,
  INV_ITEM_ID INTEGER,
  INV_ITEM_NAME VARCHAR(50),
  INV_ITEM_CODE VARCHAR(30),
  MAP_NO VARCHAR(100),
  PR_CODE VARCHAR(30),
  MRP_POR_ALL DOUBLE PRECISION DEFAULT 0,
  POR_RECEIVE_DATE TIMESTAMP,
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
  DESCRIPTION VARCHAR(255),
  ITEM_VERTION VARCHAR(20),
  EngComment VARCHAR(200),
  SPECIFICATION VARCHAR(100),
  MRP_POR_ALLot DOUBLE PRECISION DEFAULT 0,
  urgentNeed VARCHAR(1),
  PRIMARY KEY (ID, MRP_MAIN_ID)
);
INSERT INTO PO_Requisition_ALL_new (ID, MRP_MAIN_ID, UPDATE_TO_NEXT)
SELECT id, COALESCE(MRP_MAIN_ID, 0), COALESCE(UPDATE_TO_NEXT, 'N') FROM PO_Requisition_ALL;
DROP TABLE PO_Requisition_ALL;
ALTER TABLE PO_Requisition_ALL_new RENAME TO PO_Requisition_ALL;
-- The orders-from-plan form takes a run's open lines vendor by vendor.
CREATE INDEX IX_PO_Requisition_ALL_run ON PO_Requisition_ALL (MRP_MAIN_ID, VENDOR_ID, UPDATE_TO_NEXT);
CREATE INDEX IX_PO_Requisition_ALL_item ON PO_Requisition_ALL (INV_ITEM_ID);

-- The reorder point looks for an item's requirement line in any run.
CREATE INDEX IX_MRP_PO_Requisition_ALL_item_any ON MRP_PO_Requisition_ALL (INV_ITEM_ID);
