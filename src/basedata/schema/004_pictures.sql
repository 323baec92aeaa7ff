-- Pictures (JPEG blobs) of items, of operations and of inspection characteristics, and the
-- inspection characteristics of engineering operations.

CREATE TABLE inv_items_Image (
  id INTEGER NOT NULL PRIMARY KEY,
  ItemImage BLOB
);

CREATE TABLE BOM_Items_Technics_Image (
  id INTEGER NOT NULL PRIMARY KEY,
  ImageData BLOB
);

CREATE TABLE BOM_Items_Technics_special_Image (
  id INTEGER NOT NULL PRIMARY KEY,
  ImageData BLOB
);

CREATE TABLE inv_items_special_Tech (
  id INTEGER NOT NULL PRIMARY KEY,
  Inv_item_id INTEGER,
  Technics_ID INTEGER,
  SAMPLE_TYPE VARCHAR(50),
  Tech_code VARCHAR(50),
  Tech_name VARCHAR(50),
  special_CODE VARCHAR(50),
  special_NAME VARCHAR(50),
  UNIT_NAME VARCHAR(50),
  STD_VALUE DOUBLE PRECISION,
  LEFT_VALUE DOUBLE PRECISION,
  RIGHT_VALUE DOUBLE PRECISION,
  MAX_VALUE DOUBLE PRECISION,
  MIN_VALUE DOUBLE PRECISION,
  CHECK_LEVEL VARCHAR(50),
  cur_Stage VARCHAR(50),
  DESCRIPTION VARCHAR(200),
  CREATED_BY INTEGER,
  ck_Num INTEGER,
  AskChkNum DOUBLE PRECISION,
  ChkBaseNum DOUBLE PRECISION,
  ImageID INTEGER
);
