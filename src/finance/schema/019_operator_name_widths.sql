-- The operator's name stamped on the statements, payments and receipts at their transfer
-- (Audit1_Name) and on the vouchers by each audit and the posting (audit*_man) is as wide as the
-- login name it comes from (50). Each table is built anew with the wider columns on both
-- databases (SQLite keeps the declared sizes that the column check reads and cannot change a
-- column's type), its rows copied, and its indexes made again.
CREATE TABLE FnApInvoice_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER,
  InvCode VARCHAR(30),
  Payment VARCHAR(50),
  other VARCHAR(50),
  SupplierID INTEGER,
  SupplierCode VARCHAR(30),
  SupplierName VARCHAR(50),
  FinishedState VARCHAR(1),
  oPstate VARCHAR(1),
  Description VARCHAR(50),
  Audit1_code VARCHAR(20),
  Audit1_Name VARCHAR(50),
  Audit1_DATE TIMESTAMP,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);
INSERT INTO FnApInvoice_wide (id, curState, InvCode, Payment, other, SupplierID, SupplierCode, SupplierName,
  FinishedState, oPstate, Description, Audit1_code, Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY)
SELECT id, curState, InvCode, Payment, other, SupplierID, SupplierCode, SupplierName, FinishedState, oPstate,
  Description, Audit1_code, Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY
FROM FnApInvoice;
DROP TABLE FnApInvoice;
ALTER TABLE FnApInvoice_wide RENAME TO FnApInvoice;
CREATE INDEX IX_FnApInvoice_supplier ON FnApInvoice (SupplierID);
CREATE INDEX IX_FnApInvoice_state ON FnApInvoice (curState);
CREATE INDEX IX_FnApInvoice_created ON FnApInvoice (CREATION_DATE);

CREATE TABLE FnApPay1_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER,
  HaveUsedMoney DOUBLE PRECISION DEFAULT 0,
  PayCode VARCHAR(30),
  SupplierID INTEGER,
  SupplierCode VARCHAR(30),
  SupplierName VARCHAR(50),
  Money DOUBLE PRECISION DEFAULT 0,
  Currency VARCHAR(30),
  Cinv VARCHAR(1),
  Description VARCHAR(50),
  oPstate VARCHAR(1),
  Audit1_code VARCHAR(20),
  Audit1_Name VARCHAR(50),
  Audit1_DATE TIMESTAMP,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  HaveChgeGL VARCHAR(1)
);
INSERT INTO FnApPay1_wide (id, curState, HaveUsedMoney, PayCode, SupplierID, SupplierCode, SupplierName, Money,
  Currency, Cinv, Description, oPstate, Audit1_code, Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY, HaveChgeGL)
SELECT id, curState, HaveUsedMoney, PayCode, SupplierID, SupplierCode, SupplierName, Money, Currency, Cinv,
  Description, oPstate, Audit1_code, Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY, HaveChgeGL
FROM FnApPay1;
DROP TABLE FnApPay1;
ALTER TABLE FnApPay1_wide RENAME TO FnApPay1;
CREATE INDEX IX_FnApPay1_state ON FnApPay1 (curState);

CREATE TABLE FnArInvoice_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER,
  InvCode VARCHAR(30),
  Payment VARCHAR(50),
  other VARCHAR(50),
  CustomerID INTEGER,
  CustomerCode VARCHAR(30),
  CustomerName VARCHAR(50),
  Description VARCHAR(50),
  Audit1_code VARCHAR(20),
  Audit1_Name VARCHAR(50),
  Audit1_DATE TIMESTAMP,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);
INSERT INTO FnArInvoice_wide (id, curState, InvCode, Payment, other, CustomerID, CustomerCode, CustomerName,
  Description, Audit1_code, Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY)
SELECT id, curState, InvCode, Payment, other, CustomerID, CustomerCode, CustomerName, Description, Audit1_code,
  Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY
FROM FnArInvoice;
DROP TABLE FnArInvoice;
ALTER TABLE FnArInvoice_wide RENAME TO FnArInvoice;
CREATE INDEX IX_FnArInvoice_customer ON FnArInvoice (CustomerID);
CREATE INDEX IX_FnArInvoice_state ON FnArInvoice (curState);
CREATE INDEX IX_FnArInvoice_created ON FnArInvoice (CREATION_DATE);

CREATE TABLE FnReceipt_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER,
  RecCode VARCHAR(30),
  CustomerID INTEGER,
  CustomerCode VARCHAR(30),
  CustomerName VARCHAR(50),
  Money DOUBLE PRECISION DEFAULT 0,
  Currency VARCHAR(30),
  OutTaxRate DOUBLE PRECISION DEFAULT 0,
  Cinv VARCHAR(1),
  Description VARCHAR(50),
  oPstate VARCHAR(1),
  Audit1_code VARCHAR(20),
  Audit1_Name VARCHAR(50),
  Audit1_DATE TIMESTAMP,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  HaveUsedMoney DOUBLE PRECISION DEFAULT 0,
  ChgeDefMny DOUBLE PRECISION DEFAULT 0,
  HaveChgeGL VARCHAR(1)
);
INSERT INTO FnReceipt_wide (id, curState, RecCode, CustomerID, CustomerCode, CustomerName, Money, Currency,
  OutTaxRate, Cinv, Description, oPstate, Audit1_code, Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY,
  HaveUsedMoney, ChgeDefMny, HaveChgeGL)
SELECT id, curState, RecCode, CustomerID, CustomerCode, CustomerName, Money, Currency, OutTaxRate, Cinv, Description,
  oPstate, Audit1_code, Audit1_Name, Audit1_DATE, CREATION_DATE, CREATED_BY, HaveUsedMoney, ChgeDefMny, HaveChgeGL
FROM FnReceipt;
DROP TABLE FnReceipt;
ALTER TABLE FnReceipt_wide RENAME TO FnReceipt;
CREATE INDEX IX_FnReceipt_state ON FnReceipt (curState);
CREATE INDEX IX_FnReceipt_created_kpi ON FnReceipt (CREATION_DATE);

CREATE TABLE FS_finance_pz_Main_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  pz_code VARCHAR(30),
  pz_date TIMESTAMP,
  affix_num VARCHAR(10),
  pz_state VARCHAR(10) DEFAULT 'NEW',
  input_man VARCHAR(50),
  audit1_man VARCHAR(50),
  AUDITED1_DATE TIMESTAMP,
  audit2_man VARCHAR(50),
  AUDITED2_DATE TIMESTAMP,
  audit3_man VARCHAR(50),
  AUDITED3_DATE TIMESTAMP,
  audit4_man VARCHAR(50),
  AUDITED4_DATE TIMESTAMP,
  audit5_man VARCHAR(50),
  AUDITED5_DATE TIMESTAMP,
  audit_man VARCHAR(50),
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
  audit1_man_1 VARCHAR(50),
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
INSERT INTO FS_finance_pz_Main_wide (id, pz_code, pz_date, affix_num, pz_state, input_man, audit1_man, AUDITED1_DATE,
  audit2_man, AUDITED2_DATE, audit3_man, AUDITED3_DATE, audit4_man, AUDITED4_DATE, audit5_man, AUDITED5_DATE,
  audit_man, AUDITED_DATE, DESCRIPTION, charField1, charField2, charField3, charField4, charField5, CREATION_DATE,
  CREATED_BY, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID, COMMENT, audit1_man_1, AUDITED1_DATE_1, SourceType,
  SourceID, sourceDocCode, affix_num2, MonthPZSN, PzOutNum, PzOut_date, PzOutTarnCwNum)
SELECT id, pz_code, pz_date, affix_num, pz_state, input_man, audit1_man, AUDITED1_DATE, audit2_man, AUDITED2_DATE,
  audit3_man, AUDITED3_DATE, audit4_man, AUDITED4_DATE, audit5_man, AUDITED5_DATE, audit_man, AUDITED_DATE,
  DESCRIPTION, charField1, charField2, charField3, charField4, charField5, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID, COMMENT, audit1_man_1, AUDITED1_DATE_1, SourceType, SourceID,
  sourceDocCode, affix_num2, MonthPZSN, PzOutNum, PzOut_date, PzOutTarnCwNum
FROM FS_finance_pz_Main;
DROP TABLE FS_finance_pz_Main;
ALTER TABLE FS_finance_pz_Main_wide RENAME TO FS_finance_pz_Main;
CREATE INDEX IX_FS_finance_pz_Main_source ON FS_finance_pz_Main (SourceType, SourceID);
CREATE INDEX IX_FS_finance_pz_Main_state ON FS_finance_pz_Main (pz_state, pz_date);
