-- Voucher lines, the chart of accounts with its monthly balances, the counter-account
-- mapping, exchange rates and the per-line cost totals, as far as the shared services
-- read and write them (prices, credit, costing, balances, counter accounts).

-- Voucher line: JF_MONEY debit, DF_MONEY credit; DEPT_TYPE "2" with DEPT_CODE a customer;
-- DuiFangkm_Code / DuiFangkm_Name the counter account filled before an export.
CREATE TABLE FS_finance_pz_Detail (
  id INTEGER NOT NULL PRIMARY KEY,
  Main_id INTEGER,
  KM_ID INTEGER,
  km_code VARCHAR(30),
  km_name VARCHAR(100),
  JF_MONEY DOUBLE PRECISION DEFAULT 0,
  DF_MONEY DOUBLE PRECISION DEFAULT 0,
  DEPT_TYPE VARCHAR(2),
  DEPT_CODE VARCHAR(30),
  DuiFangkm_Code VARCHAR(30),
  DuiFangkm_Name VARCHAR(100)
);
CREATE INDEX IX_FS_finance_pz_Detail_main ON FS_finance_pz_Detail (Main_id);
CREATE INDEX IX_FS_finance_pz_Detail_km ON FS_finance_pz_Detail (KM_ID, DEPT_TYPE, DEPT_CODE);

-- Chart of accounts.
CREATE TABLE FS_finance_MAIN (
  id INTEGER NOT NULL PRIMARY KEY,
  code VARCHAR(30),
  name VARCHAR(100)
);
CREATE INDEX IX_FS_finance_MAIN_code ON FS_finance_MAIN (code);

-- Monthly balances of an account: opening (QCYE), closing (QMYE), turnover (JFFS, DFFS) and
-- year to date (BNLJ), each debit (_J) and credit (_D).
CREATE TABLE FS_finance_YEFSE (
  KM_ID INTEGER,
  year INTEGER,
  month INTEGER,
  QCYE_J DOUBLE PRECISION DEFAULT 0,
  QCYE_D DOUBLE PRECISION DEFAULT 0,
  QMYE_J DOUBLE PRECISION DEFAULT 0,
  QMYE_D DOUBLE PRECISION DEFAULT 0,
  JFFS DOUBLE PRECISION DEFAULT 0,
  DFFS DOUBLE PRECISION DEFAULT 0,
  BNLJ_J DOUBLE PRECISION DEFAULT 0,
  BNLJ_D DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_FS_finance_YEFSE_km ON FS_finance_YEFSE (KM_ID, year, month);

-- Counter-account mapping: one row per fixed role (40 = receivables), naming its account.
CREATE TABLE FnAcFetch (
  id INTEGER NOT NULL PRIMARY KEY,
  Km_id INTEGER
);

-- Exchange rates: LocalNum home units for ForeignNum foreign units, per day; and the
-- period rates (StartLocalNum for StartForeignNum).
CREATE TABLE FnExchangerate_Day (
  id INTEGER NOT NULL PRIMARY KEY,
  MoneyCode VARCHAR(10),
  CREATION_DATE TIMESTAMP,
  ForeignNum DOUBLE PRECISION,
  LocalNum DOUBLE PRECISION
);
CREATE INDEX IX_FnExchangerate_Day_date ON FnExchangerate_Day (CREATION_DATE, MoneyCode);

CREATE TABLE FnExchangerate (
  id INTEGER NOT NULL PRIMARY KEY,
  MoneyCode VARCHAR(10),
  CREATION_DATE TIMESTAMP,
  StartForeignNum DOUBLE PRECISION,
  StartLocalNum DOUBLE PRECISION
);
CREATE INDEX IX_FnExchangerate_date ON FnExchangerate (CREATION_DATE, MoneyCode);

-- Cost totals of one stock line per cost element.
CREATE TABLE Trans_Lines_Cost (
  TransLid INTEGER,
  MtrlPrice_SE DOUBLE PRECISION DEFAULT 0,
  ScPrice_SE DOUBLE PRECISION DEFAULT 0,
  ManPrice_SE DOUBLE PRECISION DEFAULT 0,
  MakePrice_SE DOUBLE PRECISION DEFAULT 0,
  Depreciation_SE DOUBLE PRECISION DEFAULT 0,
  Repairs_SE DOUBLE PRECISION DEFAULT 0,
  Premiums_SE DOUBLE PRECISION DEFAULT 0,
  BusinessCost_SE DOUBLE PRECISION DEFAULT 0,
  lightWater_SE DOUBLE PRECISION DEFAULT 0,
  OtherCost_SE DOUBLE PRECISION DEFAULT 0,
  GasCost_SE DOUBLE PRECISION DEFAULT 0,
  RentCost_SE DOUBLE PRECISION DEFAULT 0,
  transport_SE DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_Trans_Lines_Cost_line ON Trans_Lines_Cost (TransLid);
