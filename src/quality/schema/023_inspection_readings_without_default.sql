-- A reading of a receipt inspection is a sample typed: a sample cell left empty is no reading, so
-- VALUE1..VALUE5 take no default of 0 (that 0 was stored as a reading, below the lower limit of
-- most characteristics). The table is built anew on both databases (SQLite cannot drop a
-- column's default), its rows copied as they stand, and its index made again.
CREATE TABLE Qlt_Check_inWH_detail_new (
  id INTEGER NOT NULL PRIMARY KEY,
  MAIN_ID INTEGER,
  CODE VARCHAR(30),
  NAME VARCHAR(50),
  TYPE INTEGER,
  UNIT_NAME VARCHAR(50),
  STD_VALUE DOUBLE PRECISION,
  LEFT_VALUE DOUBLE PRECISION,
  RIGHT_VALUE DOUBLE PRECISION,
  ck_Num INTEGER,
  PdtNo VARCHAR(50),
  VALUE1 DOUBLE PRECISION,
  VALUE2 DOUBLE PRECISION,
  VALUE3 DOUBLE PRECISION,
  VALUE4 DOUBLE PRECISION,
  VALUE5 DOUBLE PRECISION,
  VALUE6 DOUBLE PRECISION,
  VALUE7 DOUBLE PRECISION,
  VALUE8 DOUBLE PRECISION,
  CHECK_OK VARCHAR(1),
  DESCRIPTION VARCHAR(100)
);
INSERT INTO Qlt_Check_inWH_detail_new (id, MAIN_ID, CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, ck_Num,
  PdtNo, VALUE1, VALUE2, VALUE3, VALUE4, VALUE5, VALUE6, VALUE7, VALUE8, CHECK_OK, DESCRIPTION)
SELECT id, MAIN_ID, CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, ck_Num, PdtNo, VALUE1, VALUE2, VALUE3,
  VALUE4, VALUE5, VALUE6, VALUE7, VALUE8, CHECK_OK, DESCRIPTION
FROM Qlt_Check_inWH_detail;
DROP TABLE Qlt_Check_inWH_detail;
ALTER TABLE Qlt_Check_inWH_detail_new RENAME TO Qlt_Check_inWH_detail;
CREATE INDEX IX_Qlt_Check_inWH_detail_main ON Qlt_Check_inWH_detail (MAIN_ID);
