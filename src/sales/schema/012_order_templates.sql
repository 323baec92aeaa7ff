-- Order templates: a named set of saleable items with quantities that order entry copies into
-- a new order, and that the stop window makes from an order's lines.
-- The name receives "来源于： " + an order code (50); a line's specification and drawing
-- number are copies of the item's (100).

-- One row per template, listed by stdCode. CREATION_DATE is the server's time, written by the
-- statement that inserts the row.
CREATE TABLE OM_SO_STD_Main (
  ID INTEGER NOT NULL PRIMARY KEY,
  stdCode VARCHAR(20),
  std_NAME VARCHAR(50),
  std_DESCRIPTION VARCHAR(50),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);

-- One row per item of a template (MainID = OM_SO_STD_Main.ID), read by Serial_Num; new lines
-- are numbered in steps of 10. QUANTITY_NEED becomes the order line's quantity.
CREATE TABLE OM_SO_STD_Detail (
  ID INTEGER NOT NULL PRIMARY KEY,
  MainID INTEGER,
  Serial_Num INTEGER,
  INV_ITEM_ID INTEGER,
  INV_ITEM_CODE VARCHAR(50),
  INV_ITEM_NAME VARCHAR(50),
  UNIT_CODE VARCHAR(30),
  SPECIFICATION VARCHAR(100),
  MAP_NO VARCHAR(100),
  QUANTITY_NEED DOUBLE PRECISION DEFAULT 0,
  COMMENT VARCHAR(50)
);
CREATE INDEX IX_OM_SO_STD_Detail_main ON OM_SO_STD_Detail (MainID);
