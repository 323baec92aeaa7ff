-- Workshop material returns: the request header gains its document, requester and remark
-- columns; the one item row names the closed work order, and one detail row per component
-- line says how its balance is accounted for (returned, over-used, work and material scrap).
-- A new header gets CUR_STATE '1' and the server's time from the service: SQLite cannot add
-- a column with a default to a landed table.
ALTER TABLE WIP_subitem_back_main ADD COLUMN Transaction_type VARCHAR(20);
ALTER TABLE WIP_subitem_back_main ADD COLUMN DOC_CODE VARCHAR(20);
ALTER TABLE WIP_subitem_back_main ADD COLUMN Request_Dept VARCHAR(30);
ALTER TABLE WIP_subitem_back_main ADD COLUMN ASKED_byID INTEGER;
ALTER TABLE WIP_subitem_back_main ADD COLUMN ASKED_byCode VARCHAR(30);
ALTER TABLE WIP_subitem_back_main ADD COLUMN ASKED_byName VARCHAR(50);
ALTER TABLE WIP_subitem_back_main ADD COLUMN OPERATORCODE VARCHAR(20);
ALTER TABLE WIP_subitem_back_main ADD COLUMN OPERATORNAME VARCHAR(30);
ALTER TABLE WIP_subitem_back_main ADD COLUMN OPERATORDATE TIMESTAMP;
ALTER TABLE WIP_subitem_back_main ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE WIP_subitem_back_main ADD COLUMN CREATED_BY INTEGER;
ALTER TABLE WIP_subitem_back_main ADD COLUMN CREATED_byCode VARCHAR(20);
ALTER TABLE WIP_subitem_back_main ADD COLUMN CREATED_byName VARCHAR(30);
ALTER TABLE WIP_subitem_back_main ADD COLUMN COMMENT VARCHAR(200);
ALTER TABLE WIP_subitem_back_main ADD COLUMN opState VARCHAR(1);
ALTER TABLE WIP_subitem_back_main ADD COLUMN EditDept VARCHAR(50);
CREATE INDEX IX_WIP_subitem_back_main_state ON WIP_subitem_back_main (CUR_STATE);

CREATE TABLE WIP_subitem_back_ITEMS (
  ID INTEGER NOT NULL PRIMARY KEY,
  Main_id INTEGER,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(30),
  ITEM_NAME VARCHAR(100),
  UNIT_CODE VARCHAR(30),
  QTY_BACK_ASK DOUBLE PRECISION,
  QTY_SCRAP_ASK DOUBLE PRECISION,
  QTY_BACK_ACT DOUBLE PRECISION,
  QTY_SCRAP_ACT DOUBLE PRECISION,
  HAS_CHANGED VARCHAR(10),
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  WIP_ID INTEGER,
  WIP_code VARCHAR(30),
  dept_code VARCHAR(30),
  dept_name VARCHAR(50),
  dept_id INTEGER,
  solineid INTEGER
);
CREATE INDEX IX_WIP_subitem_back_ITEMS_main ON WIP_subitem_back_ITEMS (Main_id);

CREATE TABLE WIP_subitem_back_ITEMS_detail (
  ID INTEGER NOT NULL PRIMARY KEY,
  Main_id INTEGER,
  dept_id INTEGER,
  WIP_ID INTEGER,
  SoLineID INTEGER,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(30),
  ITEM_NAME VARCHAR(50),
  UNIT_CODE VARCHAR(30),
  WIP_CODE VARCHAR(30),
  QTY_NEED DOUBLE PRECISION,
  QTY_USED_IN_WIP DOUBLE PRECISION,
  QTY_SCRAP DOUBLE PRECISION,
  QTY_SOURCE DOUBLE PRECISION,
  QTY_BACK DOUBLE PRECISION,
  COMMENT VARCHAR(100),
  HAS_CHANGED VARCHAR(10),
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE INDEX IX_WIP_subitem_back_ITEMS_detail_main ON WIP_subitem_back_ITEMS_detail (Main_id);
