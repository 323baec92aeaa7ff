-- Month end: the transfer rules that carry the closing balances of their source accounts into
-- one target account at every balance update, the fixed monthly vouchers (depreciation) with
-- their lines, and the run lock of the balance update and the voucher renumbering.
CREATE TABLE FS_MonthEnd_Chge (
  ID INTEGER NOT NULL PRIMARY KEY,
  InKM_ID INTEGER,
  Inkm_code VARCHAR(30),
  Inkm_name VARCHAR(100),
  opstate VARCHAR(1) DEFAULT 'Y',
  COMMENT VARCHAR(200),
  LAST_UPDATE_DATE TIMESTAMP
);

CREATE TABLE FS_MonthEnd_Chge_Detail (
  ID INTEGER NOT NULL PRIMARY KEY,
  Main_ID INTEGER NOT NULL,
  KM_ID INTEGER,
  km_code VARCHAR(30),
  km_name VARCHAR(100),
  KmQmYeType VARCHAR(1) DEFAULT 'J',
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  COMMENT VARCHAR(200)
);
CREATE INDEX IX_FS_MonthEnd_Chge_Detail_main ON FS_MonthEnd_Chge_Detail (Main_ID);

CREATE TABLE FS_ASSET_Depreciation (
  ID INTEGER NOT NULL PRIMARY KEY,
  DepType VARCHAR(10),
  typeName VARCHAR(100),
  LzKM_ID INTEGER,
  Lzkm_code VARCHAR(30),
  Lzkm_name VARCHAR(100),
  DepKM_ID INTEGER,
  Depkm_code VARCHAR(30),
  Depkm_name VARCHAR(100),
  opstate VARCHAR(1) DEFAULT 'Y',
  COMMENT VARCHAR(200),
  LAST_UPDATE_DATE TIMESTAMP,
  stopDate TIMESTAMP
);

CREATE TABLE FS_ASSET_Depreciation_Detail (
  ID INTEGER NOT NULL PRIMARY KEY,
  Main_ID INTEGER NOT NULL,
  KM_ID INTEGER,
  km_code VARCHAR(30),
  km_name VARCHAR(100),
  lastValue DOUBLE PRECISION,
  YearNdUse INTEGER,
  MonthMinteRate DOUBLE PRECISION,
  haveReduceValue DOUBLE PRECISION,
  opstate VARCHAR(1),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  COMMENT VARCHAR(200),
  JF_MONEY DOUBLE PRECISION DEFAULT 0,
  DF_MONEY DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_FS_ASSET_Depreciation_Detail_main ON FS_ASSET_Depreciation_Detail (Main_ID);

-- The run lock of the balance update and the renumbering: curState 1 taken (strInfo the
-- holder, dateInfo when), 0 free.
INSERT INTO Tarnsys_state (id, curState, COMMENT, strInfo)
SELECT 3301, 0, 'month end', '' WHERE NOT EXISTS (SELECT 1 FROM Tarnsys_state WHERE id = 3301);
