-- Records that hang off an item: its receipt-inspection characteristics, its warehouse
-- operators and the interchange groups of items that can stand in for one another.

-- Receipt-inspection characteristics of an item; ck_Num numbers them 1, 2, 3 ... per item.
CREATE TABLE inv_items_special_inv (
  ID INTEGER NOT NULL PRIMARY KEY,
  Inv_item_id INTEGER NOT NULL,
  SAMPLE_TYPE INTEGER,
  special_CODE VARCHAR(30),
  special_NAME VARCHAR(50),
  UNIT_NAME VARCHAR(50),
  STD_VALUE DOUBLE PRECISION,
  LEFT_VALUE DOUBLE PRECISION,
  RIGHT_VALUE DOUBLE PRECISION,
  MAX_VALUE DOUBLE PRECISION,
  MIN_VALUE DOUBLE PRECISION,
  CHECK_LEVEL VARCHAR(10),
  cur_Stage VARCHAR(1),
  lot_pass_count INTEGER,
  Last_Check_time TIMESTAMP,
  DESCRIPTION VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  ck_Num INTEGER
);
CREATE INDEX IX_inv_items_special_inv_item ON inv_items_special_inv (Inv_item_id, ck_Num);

-- Warehouse operators of an item (Op_id is the operator's Detail.ID).
CREATE TABLE inv_items_Op (
  ID INTEGER NOT NULL PRIMARY KEY,
  item_ID INTEGER NOT NULL,
  Op_id INTEGER,
  OpCODE VARCHAR(30),
  OpNAME VARCHAR(50),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE INDEX IX_inv_items_Op_item ON inv_items_Op (item_ID);
CREATE INDEX IX_inv_items_Op_op ON inv_items_Op (Op_id);

-- Interchange groups and their members; an item belongs to at most one group.
CREATE TABLE ItemChge (
  id INTEGER NOT NULL PRIMARY KEY,
  Comment VARCHAR(200)
);

CREATE TABLE ItemChgeDetail (
  Mid INTEGER NOT NULL,
  Itemid INTEGER NOT NULL
);
CREATE UNIQUE INDEX UX_ItemChgeDetail_Itemid ON ItemChgeDetail (Itemid);
CREATE INDEX IX_ItemChgeDetail_Mid ON ItemChgeDetail (Mid);
