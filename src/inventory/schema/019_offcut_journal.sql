-- The journal of the offcut register: what came in from work orders ('IN') and what was
-- disposed of ('OUT'), one row per movement with the offcut's code, name and unit as they were.
-- One unposted remaining-material receipt ('WIPRM') at a time: the database refuses a second
-- one, also when two clients prepare theirs at once.
CREATE TABLE ReMTrans (
  id INTEGER NOT NULL PRIMARY KEY,
  RemCode VARCHAR(10),
  RemName VARCHAR(30),
  RemUnit VARCHAR(20),
  TransType VARCHAR(10),
  SourceType VARCHAR(10),
  SourceLineID INTEGER,
  TransQty DOUBLE PRECISION,
  RemOutMoney DOUBLE PRECISION,
  ReMQtyBef DOUBLE PRECISION,
  Comment VARCHAR(200),
  CREATED_BY INTEGER,
  CREATED_BY_Name VARCHAR(50),
  CREATION_DATE TIMESTAMP
);
CREATE INDEX IX_ReMTrans_code_date ON ReMTrans (RemCode, CREATION_DATE);
CREATE UNIQUE INDEX UX_inv_mtm_open_wiprm ON inv_material_transactions_main (OPERATE_TYPE, Transaction_type)
  WHERE OPERATE_TYPE = 'WIPRM' AND CUR_STATE = 'NEW';
