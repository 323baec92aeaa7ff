-- The operator's name stamped on a component line by a stopped subcontract's loss (LastOpName)
-- is as wide as the login name it comes from (50). The table is built anew with the wider column
-- on both databases (SQLite keeps the declared sizes that the column check reads and cannot
-- change a column's type), its rows copied, and its indexes made again.
CREATE TABLE WIP_SubItems_ALL_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  WIP_ID INTEGER,
  INV_ITEM_ID INTEGER,
  dept_id INTEGER,
  NEED_QTY DOUBLE PRECISION DEFAULT 0,
  Qty_add DOUBLE PRECISION DEFAULT 0,
  QTY_ALLOTED DOUBLE PRECISION DEFAULT 0,
  QTY_used DOUBLE PRECISION DEFAULT 0,
  backQty DOUBLE PRECISION DEFAULT 0,
  Back_state VARCHAR(10),
  INV_ITEM_CODE VARCHAR(30),
  INV_ITEM_NAME VARCHAR(50),
  UNIT_CODE VARCHAR(25),
  CLOSEFLAG VARCHAR(1) DEFAULT 'N',
  MAIN_ITEM_ID INTEGER,
  SoLineID INTEGER,
  QTY_NdBack DOUBLE PRECISION DEFAULT 0,
  QTY_UsedInworkAdd DOUBLE PRECISION DEFAULT 0,
  EngComment VARCHAR(200),
  refValue11 DOUBLE PRECISION,
  refValue12 DOUBLE PRECISION,
  refValue21 DOUBLE PRECISION,
  refValue22 DOUBLE PRECISION,
  refValue31 DOUBLE PRECISION,
  refValue32 DOUBLE PRECISION,
  CREATED_DATE TIMESTAMP,
  SPECIFICATION VARCHAR(100),
  TechCODE VARCHAR(30),
  LastOpName VARCHAR(50)
);
INSERT INTO WIP_SubItems_ALL_wide (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, Qty_add, QTY_ALLOTED, QTY_used,
  backQty, Back_state, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, CLOSEFLAG, MAIN_ITEM_ID, SoLineID, QTY_NdBack,
  QTY_UsedInworkAdd, EngComment, refValue11, refValue12, refValue21, refValue22, refValue31, refValue32,
  CREATED_DATE, SPECIFICATION, TechCODE, LastOpName)
SELECT id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, Qty_add, QTY_ALLOTED, QTY_used, backQty, Back_state,
  INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, CLOSEFLAG, MAIN_ITEM_ID, SoLineID, QTY_NdBack, QTY_UsedInworkAdd,
  EngComment, refValue11, refValue12, refValue21, refValue22, refValue31, refValue32, CREATED_DATE, SPECIFICATION,
  TechCODE, LastOpName
FROM WIP_SubItems_ALL;
DROP TABLE WIP_SubItems_ALL;
ALTER TABLE WIP_SubItems_ALL_wide RENAME TO WIP_SubItems_ALL;
CREATE INDEX IX_WIP_SubItems_ALL_wip ON WIP_SubItems_ALL (WIP_ID, INV_ITEM_ID);
CREATE INDEX IX_WIP_SubItems_ALL_parent ON WIP_SubItems_ALL (MAIN_ITEM_ID, INV_ITEM_ID);
CREATE INDEX IX_WIP_SubItems_ALL_wip_dept ON WIP_SubItems_ALL (WIP_ID, dept_id);
