-- Standard inspection characteristics, copied into the inspection characteristics of items
-- and of engineering operations.
CREATE TABLE BAS_Check_special (
  CODE VARCHAR(30) NOT NULL PRIMARY KEY,
  NAME VARCHAR(50),
  TYPE INTEGER,
  UNIT_NAME VARCHAR(50),
  STD_VALUE DOUBLE PRECISION,
  LEFT_VALUE DOUBLE PRECISION,
  RIGHT_VALUE DOUBLE PRECISION,
  AskChkNum DOUBLE PRECISION,
  ChkBaseNum DOUBLE PRECISION,
  DESCRIPTION VARCHAR(100)
);
