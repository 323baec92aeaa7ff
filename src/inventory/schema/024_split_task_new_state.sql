-- A split task starts as new: opState defaults to 'NEW', so that a task written without a state
-- is listed and counted as open. SQLite cannot give a column a default, so the table is built
-- anew on both databases with every column, size and default, its rows copied and its indexes
-- made again.
CREATE TABLE inv_Split_Main_new (
  id INTEGER NOT NULL PRIMARY KEY,
  opState VARCHAR(10) DEFAULT 'NEW',
  SOURCE_HEADER_ID INTEGER,
  SOURCE_LINE_ID INTEGER,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(30),
  ITEM_NAME VARCHAR(100),
  SPECIFICATION VARCHAR(200),
  MAP_NO VARCHAR(100),
  UNIT_OF_ISSUE VARCHAR(30),
  QUANTITY DOUBLE PRECISION DEFAULT 0,
  QTY_Split DOUBLE PRECISION DEFAULT 0,
  ActTaker VARCHAR(30),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  COMMENT VARCHAR(200)
);
INSERT INTO inv_Split_Main_new (id, opState, SOURCE_HEADER_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION,
  MAP_NO, UNIT_OF_ISSUE, QUANTITY, QTY_Split, ActTaker, CREATION_DATE, CREATED_BY, COMMENT)
SELECT id, opState, SOURCE_HEADER_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION,
  MAP_NO, UNIT_OF_ISSUE, QUANTITY, QTY_Split, ActTaker, CREATION_DATE, CREATED_BY, COMMENT
FROM inv_Split_Main;
DROP TABLE inv_Split_Main;
ALTER TABLE inv_Split_Main_new RENAME TO inv_Split_Main;
CREATE INDEX IX_inv_split_state ON inv_Split_Main (opState);
CREATE INDEX IX_inv_split_source ON inv_Split_Main (SOURCE_HEADER_ID);
