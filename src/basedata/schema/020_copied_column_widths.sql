-- Columns that receive a copy of an operator's or a vendor's column are as wide as their source:
-- the operators of a warehouse (code and name of the operator, Detail CODE 30 and NAME 50), the
-- manager of an equipment (Detail NAME 50), and the vendor of an outsourced process (the
-- vendor's NAME 100) on the process, on the item routing that copies it and on the product
-- routing that copies that, whose drawing number of the operation (TECH_MAP_NO) also takes the
-- item routing's 100. Each table is built anew with the wider columns on both databases (SQLite
-- keeps the declared sizes that the column check reads), its rows copied, and its indexes made
-- again.
CREATE TABLE inv_warehouse_Oper_wide (
  ID INTEGER NOT NULL PRIMARY KEY,
  WH_ID INTEGER,
  Opid INTEGER,
  opCode VARCHAR(30),
  opName VARCHAR(50),
  DESCRIPTION VARCHAR(100)
);
INSERT INTO inv_warehouse_Oper_wide (
  ID, WH_ID, Opid, opCode, opName, DESCRIPTION)
SELECT
  ID, WH_ID, Opid, opCode, opName, DESCRIPTION
FROM inv_warehouse_Oper;
DROP TABLE inv_warehouse_Oper;
ALTER TABLE inv_warehouse_Oper_wide RENAME TO inv_warehouse_Oper;
CREATE INDEX IX_inv_warehouse_Oper_WH_ID ON inv_warehouse_Oper (WH_ID);

CREATE TABLE WIP_EQUIPMENT_wide (
  ID INTEGER NOT NULL PRIMARY KEY,
  DEPT_ID INTEGER,
  CODE VARCHAR(30),
  NAME VARCHAR(50),
  Use_State VARCHAR(10),
  EQUIP_TYPE VARCHAR(1),
  PRODUCT_LINE_CODE VARCHAR(30),
  MngID INTEGER,
  MngName VARCHAR(50),
  HrDeptCode VARCHAR(30),
  HrDeptName VARCHAR(30),
  DESCRIPTION VARCHAR(100),
  VENDOR_INFO VARCHAR(200),
  calendarid INTEGER,
  outCalIDStr VARCHAR(200),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
INSERT INTO WIP_EQUIPMENT_wide (
  ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, PRODUCT_LINE_CODE, MngID, MngName, HrDeptCode,
  HrDeptName, DESCRIPTION, VENDOR_INFO, calendarid, outCalIDStr, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID)
SELECT
  ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, PRODUCT_LINE_CODE, MngID, MngName, HrDeptCode,
  HrDeptName, DESCRIPTION, VENDOR_INFO, calendarid, outCalIDStr, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID
FROM WIP_EQUIPMENT;
DROP TABLE WIP_EQUIPMENT;
ALTER TABLE WIP_EQUIPMENT_wide RENAME TO WIP_EQUIPMENT;
CREATE INDEX IX_WIP_EQUIPMENT_DEPT ON WIP_EQUIPMENT (DEPT_ID);
CREATE UNIQUE INDEX UQ_WIP_EQUIPMENT_CODE ON WIP_EQUIPMENT (CODE);

CREATE TABLE BAS_Technics_wide (
  CODE VARCHAR(30) NOT NULL PRIMARY KEY,
  NAME VARCHAR(50),
  UNIT_NAME VARCHAR(50) DEFAULT 'SEC/PCS',
  TechFlowMinite DOUBLE PRECISION DEFAULT 0,
  QUANTITY DOUBLE PRECISION DEFAULT 0,
  WIP_SameNum DOUBLE PRECISION DEFAULT 1,
  Man_PRICE DOUBLE PRECISION DEFAULT 0,
  MAKE_PRICE DOUBLE PRECISION DEFAULT 0,
  HourPrice DOUBLE PRECISION DEFAULT 0,
  BASE_NUM DOUBLE PRECISION DEFAULT 1,
  chokepoint VARCHAR(1),
  SecrecyTECH VARCHAR(1),
  OUTMES VARCHAR(10),
  techType VARCHAR(30),
  dept_code VARCHAR(30),
  dept_name VARCHAR(30),
  VendorID INTEGER DEFAULT 0,
  VendorCode VARCHAR(30),
  VendorName VARCHAR(100),
  MinHours DOUBLE PRECISION DEFAULT 0,
  SingleMinute DOUBLE PRECISION DEFAULT 0,
  taxUnitPrice DOUBLE PRECISION DEFAULT 0,
  DESCRIPTION VARCHAR(100),
  code_OLD VARCHAR(30),
  name_OLD VARCHAR(50),
  Man_PRICE_OLD DOUBLE PRECISION DEFAULT 0,
  MAKE_PRICE_OLD DOUBLE PRECISION DEFAULT 0,
  HourPrice_OLD DOUBLE PRECISION DEFAULT 0,
  MinLotNUM DOUBLE PRECISION DEFAULT 0,
  GoodValue DOUBLE PRECISION DEFAULT 0,
  PassValue DOUBLE PRECISION DEFAULT 0,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
INSERT INTO BAS_Technics_wide (
  CODE, NAME, UNIT_NAME, TechFlowMinite, QUANTITY, WIP_SameNum, Man_PRICE, MAKE_PRICE, HourPrice,
  BASE_NUM, chokepoint, SecrecyTECH, OUTMES, techType, dept_code, dept_name, VendorID, VendorCode,
  VendorName, MinHours, SingleMinute, taxUnitPrice, DESCRIPTION, code_OLD, name_OLD, Man_PRICE_OLD,
  MAKE_PRICE_OLD, HourPrice_OLD, MinLotNUM, GoodValue, PassValue, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID)
SELECT
  CODE, NAME, UNIT_NAME, TechFlowMinite, QUANTITY, WIP_SameNum, Man_PRICE, MAKE_PRICE, HourPrice,
  BASE_NUM, chokepoint, SecrecyTECH, OUTMES, techType, dept_code, dept_name, VendorID, VendorCode,
  VendorName, MinHours, SingleMinute, taxUnitPrice, DESCRIPTION, code_OLD, name_OLD, Man_PRICE_OLD,
  MAKE_PRICE_OLD, HourPrice_OLD, MinLotNUM, GoodValue, PassValue, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID
FROM BAS_Technics;
DROP TABLE BAS_Technics;
ALTER TABLE BAS_Technics_wide RENAME TO BAS_Technics;
CREATE INDEX IX_BAS_Technics_code_OLD ON BAS_Technics (code_OLD);
CREATE UNIQUE INDEX UQ_BAS_Technics_CODE_lower ON BAS_Technics (LOWER(CODE));

CREATE TABLE inv_items_Technics_wide (
  ID INTEGER NOT NULL PRIMARY KEY,
  Inv_item_id INTEGER,
  SN_NUM INTEGER,
  CODE VARCHAR(30),
  NAME VARCHAR(50),
  UNIT_NAME VARCHAR(50),
  QUANTITY DOUBLE PRECISION,
  TechFlowMinite DOUBLE PRECISION,
  WIP_SameNum DOUBLE PRECISION,
  WorkerNum INTEGER,
  UNIT_PRICE DOUBLE PRECISION,
  MAKE_PRICE DOUBLE PRECISION,
  needHour DOUBLE PRECISION,
  HourPrice DOUBLE PRECISION,
  SellPrice DOUBLE PRECISION,
  DifficultyNum DOUBLE PRECISION,
  DESCRIPTION VARCHAR(200),
  TechType VARCHAR(10),
  IS_KEY_TECH VARCHAR(10),
  CHECKMUST VARCHAR(10),
  CHECKTECH_FIRST VARCHAR(10),
  NdTechCheck VARCHAR(10),
  SecrecyTECH VARCHAR(1),
  BarCodeOk VARCHAR(1),
  ndSendOut VARCHAR(1),
  VendorID INTEGER,
  VendorCode VARCHAR(30),
  VendorName VARCHAR(100),
  MinHours DOUBLE PRECISION,
  SingleMinute DOUBLE PRECISION,
  taxUnitPrice DOUBLE PRECISION,
  SN_NUM_TechInPdt INTEGER,
  Scrap_Rate DOUBLE PRECISION,
  Weight DOUBLE PRECISION,
  TechRemainder DOUBLE PRECISION,
  UNIT_PRICE_Tatal_Before DOUBLE PRECISION,
  MAKE_PRICE_Tatal_Before DOUBLE PRECISION,
  Single_Compensate DOUBLE PRECISION,
  TECH_MAP_NO VARCHAR(100),
  ImageID INTEGER,
  CHECK_LEVEL VARCHAR(10),
  cur_Stage VARCHAR(1),
  lot_pass_count INTEGER,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
INSERT INTO inv_items_Technics_wide (
  ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, QUANTITY, TechFlowMinite, WIP_SameNum, WorkerNum,
  UNIT_PRICE, MAKE_PRICE, needHour, HourPrice, SellPrice, DifficultyNum, DESCRIPTION, TechType,
  IS_KEY_TECH, CHECKMUST, CHECKTECH_FIRST, NdTechCheck, SecrecyTECH, BarCodeOk, ndSendOut, VendorID,
  VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice, SN_NUM_TechInPdt, Scrap_Rate,
  Weight, TechRemainder, UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, Single_Compensate,
  TECH_MAP_NO, ImageID, CHECK_LEVEL, cur_Stage, lot_pass_count, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID)
SELECT
  ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, QUANTITY, TechFlowMinite, WIP_SameNum, WorkerNum,
  UNIT_PRICE, MAKE_PRICE, needHour, HourPrice, SellPrice, DifficultyNum, DESCRIPTION, TechType,
  IS_KEY_TECH, CHECKMUST, CHECKTECH_FIRST, NdTechCheck, SecrecyTECH, BarCodeOk, ndSendOut, VendorID,
  VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice, SN_NUM_TechInPdt, Scrap_Rate,
  Weight, TechRemainder, UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, Single_Compensate,
  TECH_MAP_NO, ImageID, CHECK_LEVEL, cur_Stage, lot_pass_count, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID
FROM inv_items_Technics;
DROP TABLE inv_items_Technics;
ALTER TABLE inv_items_Technics_wide RENAME TO inv_items_Technics;
CREATE INDEX IX_inv_items_Technics_Inv_item_id ON inv_items_Technics (Inv_item_id);
CREATE INDEX IX_inv_items_Technics_ImageID ON inv_items_Technics (ImageID);
CREATE INDEX IX_inv_items_Technics_CODE ON inv_items_Technics (CODE);

CREATE TABLE BOM_PDT_items_Technics_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  BOM_PDT_ID INTEGER,
  Inv_item_id INTEGER,
  NAME VARCHAR(50),
  CODE VARCHAR(50),
  UNIT_NAME VARCHAR(50),
  DifficultyNum INTEGER,
  CHECK_LEVEL VARCHAR(50),
  DESCRIPTION VARCHAR(200),
  CHECKMUST VARCHAR(50),
  BarCodeOk VARCHAR(50),
  CHECKTECH_FIRST VARCHAR(50),
  NdTechCheck VARCHAR(50),
  TECH_MAP_NO VARCHAR(100),
  IS_KEY_TECH VARCHAR(50),
  TechFlowMinite DOUBLE PRECISION,
  SN_NUM INTEGER,
  QUANTITY DOUBLE PRECISION,
  WIP_SameNum INTEGER,
  SecrecyTECH VARCHAR(50),
  WorkerNum INTEGER,
  UNIT_PRICE DOUBLE PRECISION,
  MAKE_PRICE DOUBLE PRECISION,
  SellPrice DOUBLE PRECISION,
  needHour DOUBLE PRECISION,
  HourPrice DOUBLE PRECISION,
  VendorID INTEGER,
  ndSendOut VARCHAR(50),
  VendorCode VARCHAR(50),
  VendorName VARCHAR(100),
  MinHours DOUBLE PRECISION,
  SingleMinute DOUBLE PRECISION,
  taxUnitPrice DOUBLE PRECISION,
  SN_NUM_TechInPdt INTEGER,
  Scrap_Rate DOUBLE PRECISION,
  Weight DOUBLE PRECISION,
  TechRemainder DOUBLE PRECISION,
  Single_Compensate DOUBLE PRECISION,
  lot_pass_count INTEGER,
  cur_Stage VARCHAR(50),
  CREATED_BY INTEGER,
  UNIT_PRICE_Tatal_Before DOUBLE PRECISION,
  MAKE_PRICE_Tatal_Before DOUBLE PRECISION,
  ImageID INTEGER,
  TechType VARCHAR(50),
  longestTech VARCHAR(50),
  SN_NUM_BEF INTEGER,
  SN_NUM_AFT INTEGER,
  CREATION_DATE TIMESTAMP,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
INSERT INTO BOM_PDT_items_Technics_wide (
  id, BOM_PDT_ID, Inv_item_id, NAME, CODE, UNIT_NAME, DifficultyNum, CHECK_LEVEL, DESCRIPTION,
  CHECKMUST, BarCodeOk, CHECKTECH_FIRST, NdTechCheck, TECH_MAP_NO, IS_KEY_TECH, TechFlowMinite,
  SN_NUM, QUANTITY, WIP_SameNum, SecrecyTECH, WorkerNum, UNIT_PRICE, MAKE_PRICE, SellPrice,
  needHour, HourPrice, VendorID, ndSendOut, VendorCode, VendorName, MinHours, SingleMinute,
  taxUnitPrice, SN_NUM_TechInPdt, Scrap_Rate, Weight, TechRemainder, Single_Compensate,
  lot_pass_count, cur_Stage, CREATED_BY, UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, ImageID,
  TechType, longestTech, SN_NUM_BEF, SN_NUM_AFT, CREATION_DATE, LAST_UPDATE_DATE, LAST_UPDATED_BY,
  LAST_LOGIN_ID)
SELECT
  id, BOM_PDT_ID, Inv_item_id, NAME, CODE, UNIT_NAME, DifficultyNum, CHECK_LEVEL, DESCRIPTION,
  CHECKMUST, BarCodeOk, CHECKTECH_FIRST, NdTechCheck, TECH_MAP_NO, IS_KEY_TECH, TechFlowMinite,
  SN_NUM, QUANTITY, WIP_SameNum, SecrecyTECH, WorkerNum, UNIT_PRICE, MAKE_PRICE, SellPrice,
  needHour, HourPrice, VendorID, ndSendOut, VendorCode, VendorName, MinHours, SingleMinute,
  taxUnitPrice, SN_NUM_TechInPdt, Scrap_Rate, Weight, TechRemainder, Single_Compensate,
  lot_pass_count, cur_Stage, CREATED_BY, UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, ImageID,
  TechType, longestTech, SN_NUM_BEF, SN_NUM_AFT, CREATION_DATE, LAST_UPDATE_DATE, LAST_UPDATED_BY,
  LAST_LOGIN_ID
FROM BOM_PDT_items_Technics;
DROP TABLE BOM_PDT_items_Technics;
ALTER TABLE BOM_PDT_items_Technics_wide RENAME TO BOM_PDT_items_Technics;
CREATE INDEX IX_BOM_PDT_items_Technics_node ON BOM_PDT_items_Technics (BOM_PDT_ID, SN_NUM);
CREATE INDEX IX_BOM_PDT_items_Technics_CODE ON BOM_PDT_items_Technics (CODE);

