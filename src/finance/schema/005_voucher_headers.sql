-- Voucher headers get every column of the voucher's life (audit steps, posting, export marks,
-- month sequence) and 'NEW' as the state of a row inserted without one, so that a system
-- writer that leaves the state unset lists its voucher in voucher entry. SQLite cannot give a
-- column a default afterwards: the table is built anew on both databases, its rows and
-- indexes kept, a row without state becoming 'NEW'.
CREATE TABLE FS_finance_pz_Main_full (
  id INTEGER NOT NULL PRIMARY KEY,
  pz_code VARCHAR(30),
  pz_date TIMESTAMP,
  affix_num VARCHAR(10),
  pz_state VARCHAR(10) DEFAULT 'NEW',
  input_man VARCHAR(50),
  audit1_man VARCHAR(30),
  AUDITED1_DATE TIMESTAMP,
  audit2_man VARCHAR(30),
  AUDITED2_DATE TIMESTAMP,
  audit3_man VARCHAR(30),
  AUDITED3_DATE TIMESTAMP,
  audit4_man VARCHAR(30),
  AUDITED4_DATE TIMESTAMP,
  audit5_man VARCHAR(30),
  AUDITED5_DATE TIMESTAMP,
  audit_man VARCHAR(30),
  AUDITED_DATE TIMESTAMP,
  DESCRIPTION VARCHAR(200),
  charField1 VARCHAR(50),
  charField2 VARCHAR(50),
  charField3 VARCHAR(50),
  charField4 VARCHAR(50),
  charField5 VARCHAR(50),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  COMMENT VARCHAR(100),
  audit1_man_1 VARCHAR(30),
  AUDITED1_DATE_1 TIMESTAMP,
  SourceType VARCHAR(20),
  SourceID INTEGER,
  sourceDocCode VARCHAR(30),
  affix_num2 INTEGER,
  MonthPZSN INTEGER,
  PzOutNum INTEGER,
  PzOut_date TIMESTAMP,
  PzOutTarnCwNum INTEGER
);
INSERT INTO FS_finance_pz_Main_full (id, pz_code, pz_date, affix_num, pz_state, input_man, DESCRIPTION,
  CREATION_DATE, CREATED_BY, SourceType, SourceID, sourceDocCode)
SELECT id, pz_code, pz_date, affix_num, COALESCE(pz_state, 'NEW'), input_man, DESCRIPTION,
  CREATION_DATE, CREATED_BY, SourceType, SourceID, sourceDocCode
FROM FS_finance_pz_Main;
DROP TABLE FS_finance_pz_Main;
ALTER TABLE FS_finance_pz_Main_full RENAME TO FS_finance_pz_Main;
CREATE INDEX IX_FS_finance_pz_Main_source ON FS_finance_pz_Main (SourceType, SourceID);
-- The work list counts by state, the ledgers read posted vouchers by date.
CREATE INDEX IX_FS_finance_pz_Main_state ON FS_finance_pz_Main (pz_state, pz_date);
