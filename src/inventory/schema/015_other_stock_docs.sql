-- Other stock-in and stock-out documents and the moves between locations. The header carries
-- the customer-supplied or split choice (IsSplit), who takes the goods, the workshop-return
-- references, audit and payment dates, warehouse and product; a line its money, inspection
-- record, finance confirmation, the stock after the movement, payment tracking, product,
-- special comments and last change. New documents are 'NEW', new lines come from stock ('INV')
-- and are not yet taken into stock ('N') by the database's defaults: SQLite adds no default to
-- a landed column, so both tables are built anew as in steps 011 and 012, their rows copied and
-- their indexes made again.
CREATE TABLE inv_material_transactions_main_015 (
  ID INTEGER NOT NULL PRIMARY KEY,
  Transaction_type VARCHAR(2),
  OPERATE_TYPE VARCHAR(20),
  OPERATE_DOC_NAME VARCHAR(50),
  OPERATE_DOC_CODE VARCHAR(30),
  INV_DOC_CODE VARCHAR(30),
  CUR_STATE VARCHAR(10) DEFAULT 'NEW',
  optype VARCHAR(20),
  VENDOR_CODE VARCHAR(30),
  SOURCE_HEADER_ID INTEGER,
  SC_INV_ITEM_ID INTEGER,
  nextDocCreateed VARCHAR(1),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  DOC_CREATED_DATE TIMESTAMP,
  vendor_name VARCHAR(100),
  Vendor_id INTEGER,
  WipOutDocCode VARCHAR(50),
  SHIP_METHOD_CODE VARCHAR(30),
  EditDept VARCHAR(255),
  PAY_TIME_LONG INTEGER,
  opState VARCHAR(1),
  PlanPrtCode_cst VARCHAR(30),
  SHIP_DOC_CODE VARCHAR(30),
  COMMENT VARCHAR(200),
  Request_Dept VARCHAR(30),
  SC_INV_ITEM_CODE VARCHAR(25),
  SC_INV_ITEM_NAME VARCHAR(50),
  SOURCE_LINE_ID INTEGER,
  IsSplit VARCHAR(10),
  ActTaker VARCHAR(30),
  WipOutTechCODE VARCHAR(30),
  WipOutDocID INTEGER,
  AUDITED_DATE TIMESTAMP,
  PayDate TIMESTAMP,
  inv_warehouse_CODE VARCHAR(10),
  inv_warehouse_NAME VARCHAR(50),
  PRODUCT_CODE VARCHAR(30),
  product_name VARCHAR(50),
  product_num INTEGER
);
INSERT INTO inv_material_transactions_main_015 (
  ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE,
  optype, VENDOR_CODE, SOURCE_HEADER_ID, SC_INV_ITEM_ID, nextDocCreateed, CREATION_DATE,
  CREATED_BY, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID, DOC_CREATED_DATE, vendor_name,
  Vendor_id, WipOutDocCode, SHIP_METHOD_CODE, EditDept, PAY_TIME_LONG, opState, PlanPrtCode_cst,
  SHIP_DOC_CODE, COMMENT, Request_Dept, SC_INV_ITEM_CODE, SC_INV_ITEM_NAME, SOURCE_LINE_ID)
SELECT
  ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE,
  optype, VENDOR_CODE, SOURCE_HEADER_ID, SC_INV_ITEM_ID, nextDocCreateed, CREATION_DATE,
  CREATED_BY, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID, DOC_CREATED_DATE, vendor_name,
  Vendor_id, WipOutDocCode, SHIP_METHOD_CODE, EditDept, PAY_TIME_LONG, opState, PlanPrtCode_cst,
  SHIP_DOC_CODE, COMMENT, Request_Dept, SC_INV_ITEM_CODE, SC_INV_ITEM_NAME, SOURCE_LINE_ID
FROM inv_material_transactions_main;
DROP TABLE inv_material_transactions_main;
ALTER TABLE inv_material_transactions_main_015 RENAME TO inv_material_transactions_main;
CREATE INDEX IX_inv_mtm_kind ON inv_material_transactions_main (OPERATE_TYPE, Transaction_type, CUR_STATE);
CREATE INDEX IX_inv_mtm_source ON inv_material_transactions_main (SOURCE_HEADER_ID);
CREATE INDEX IX_inv_mtm_print_code ON inv_material_transactions_main (PlanPrtCode_cst);
CREATE INDEX IX_inv_mtm_optype ON inv_material_transactions_main (optype, CUR_STATE);
CREATE INDEX IX_inv_mtm_source_kind ON inv_material_transactions_main (SOURCE_HEADER_ID, OPERATE_TYPE, Transaction_type, CUR_STATE);
CREATE INDEX IX_inv_mtm_source_line ON inv_material_transactions_main (SOURCE_LINE_ID);
CREATE UNIQUE INDEX UX_inv_mtm_open_sc_return ON inv_material_transactions_main (OPERATE_TYPE)
  WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'SCINSUBITEM' AND CUR_STATE = 'NEW';
CREATE INDEX IX_inv_mtm_created ON inv_material_transactions_main (CREATION_DATE);
CREATE TABLE inv_material_transactions_Detail_015 (
  id INTEGER NOT NULL PRIMARY KEY,
  doc_ID INTEGER,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(30),
  ITEM_NAME VARCHAR(100),
  SPECIFICATION VARCHAR(200),
  MAP_NO VARCHAR(100),
  UNIT_OF_ISSUE VARCHAR(30),
  MRP_PLAN_CODE VARCHAR(30),
  SOURCE_LINE_ID INTEGER,
  SOURCE_LINE_QTY DOUBLE PRECISION,
  SoLineID INTEGER,
  EngComment VARCHAR(200),
  QTY_NEEDED DOUBLE PRECISION DEFAULT 0,
  Trans_QUANTITY DOUBLE PRECISION DEFAULT 0,
  QTY_ACCEPT DOUBLE PRECISION DEFAULT 0,
  Qty_LotCanUse DOUBLE PRECISION DEFAULT 0,
  intransLineID INTEGER DEFAULT 0,
  WAREHOUSE_CODE VARCHAR(20),
  WAREHOUSE_AREA_CODE VARCHAR(20),
  WAREHOUSE_AREA_LOCATION_CODE VARCHAR(30),
  UTG_WHL_LOCATION_CODE VARCHAR(30),
  Trans_Location_QUANTITY DOUBLE PRECISION DEFAULT 0,
  locLotCode VARCHAR(50),
  ItemClass VARCHAR(10),
  opState VARCHAR(1),
  Has_Change_Other VARCHAR(1) DEFAULT 'N',
  Material_Source_type VARCHAR(10) DEFAULT 'INV',
  DateCanbeUsedTo TIMESTAMP,
  CstItemCode VARCHAR(50),
  ITEM_VERTION VARCHAR(20),
  Price_of_Unit DOUBLE PRECISION,
  Price_Of_Unit_INV DOUBLE PRECISION,
  Price_Of_Unit_INV_Notax DOUBLE PRECISION,
  Price_Of_Unit_FIN DOUBLE PRECISION,
  InvItemLotChangeRate DOUBLE PRECISION,
  InvItemLotUnitPrice DOUBLE PRECISION,
  Ven_Item_Pay_Unit VARCHAR(25),
  VenUnitChgeRate DOUBLE PRECISION,
  QTY_INV_AFFIRM DOUBLE PRECISION DEFAULT 0,
  QTY_FIN_AFFIRM DOUBLE PRECISION DEFAULT 0,
  QTY_DEPT_AFFIRM DOUBLE PRECISION DEFAULT 0,
  ScPrice_Unit DOUBLE PRECISION,
  ManPrice_Unit DOUBLE PRECISION,
  MakePrice_Unit DOUBLE PRECISION,
  Depreciation_Unit DOUBLE PRECISION,
  Repairs_Unit DOUBLE PRECISION,
  Premiums_Unit DOUBLE PRECISION,
  BusinessCost_Unit DOUBLE PRECISION,
  LightWater_Unit DOUBLE PRECISION,
  OtherCost_Unit DOUBLE PRECISION,
  GasCost_Unit DOUBLE PRECISION,
  RentCost_Unit DOUBLE PRECISION,
  transport_Unit DOUBLE PRECISION,
  NewCostIn VARCHAR(1),
  CostOk_SE VARCHAR(1),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  Currency VARCHAR(10),
  CurrencyPrice_NoTax DOUBLE PRECISION,
  OutTaxRate DOUBLE PRECISION DEFAULT 0,
  CstLotNo VARCHAR(50),
  SHIP_METHOD_ACT VARCHAR(30),
  SHIP_CODE_ACT VARCHAR(30),
  SHIP_MONEY_ACT DOUBLE PRECISION DEFAULT 0,
  Price_Of_Unit_DEPT DOUBLE PRECISION,
  Price_Of_Unit_DEPT_Notax DOUBLE PRECISION,
  Price_Of_Unit_FIN_Notax DOUBLE PRECISION,
  DEPT_AFFIRM VARCHAR(1),
  COMMENT VARCHAR(200),
  refValue11 DOUBLE PRECISION DEFAULT 0,
  refValue12 DOUBLE PRECISION DEFAULT 0,
  refValue21 DOUBLE PRECISION DEFAULT 0,
  refValue22 DOUBLE PRECISION DEFAULT 0,
  refValue31 DOUBLE PRECISION DEFAULT 0,
  refValue32 DOUBLE PRECISION DEFAULT 0,
  PERSON_DEPT_AFFIRM VARCHAR(50),
  TIME_DEPT_AFFIRM TIMESTAMP,
  CommentToUser VARCHAR(100),
  UTG_WH_CODE VARCHAR(20),
  UTG_WHA_CODE VARCHAR(20),
  Line_STATE VARCHAR(10),
  FIN_AFFIRM VARCHAR(1),
  Trans_QUANTITY2 DOUBLE PRECISION DEFAULT 0,
  WORKSHOP_ITEM_ID INTEGER,
  Money_of_line DOUBLE PRECISION DEFAULT 0,
  TEST_ID INTEGER,
  PERSON_FIN_AFFIRM VARCHAR(50),
  TIME_FIN_AFFIRM TIMESTAMP,
  Trans_After_Location_QUANTITY DOUBLE PRECISION,
  WareHouse_QUANTITY DOUBLE PRECISION,
  PayMoneyAll DOUBLE PRECISION DEFAULT 0,
  PayMoneyCur DOUBLE PRECISION DEFAULT 0,
  PayMoneyFirst TIMESTAMP,
  PayMoneyLast TIMESTAMP,
  Product_code_belong VARCHAR(10),
  Product_name_belong VARCHAR(50),
  special_comment1 VARCHAR(50),
  special_comment2 VARCHAR(50),
  special_comment3 VARCHAR(50),
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
INSERT INTO inv_material_transactions_Detail_015 (
  id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, MRP_PLAN_CODE,
  SOURCE_LINE_ID, SOURCE_LINE_QTY, SoLineID, EngComment, QTY_NEEDED, Trans_QUANTITY, QTY_ACCEPT,
  Qty_LotCanUse, intransLineID, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE,
  UTG_WHL_LOCATION_CODE, Trans_Location_QUANTITY, locLotCode, ItemClass, opState, Has_Change_Other,
  Material_Source_type, DateCanbeUsedTo, CstItemCode, ITEM_VERTION, Price_of_Unit,
  Price_Of_Unit_INV, Price_Of_Unit_INV_Notax, Price_Of_Unit_FIN, InvItemLotChangeRate,
  InvItemLotUnitPrice, Ven_Item_Pay_Unit, VenUnitChgeRate, QTY_INV_AFFIRM, QTY_FIN_AFFIRM,
  QTY_DEPT_AFFIRM, ScPrice_Unit, ManPrice_Unit, MakePrice_Unit, Depreciation_Unit, Repairs_Unit,
  Premiums_Unit, BusinessCost_Unit, LightWater_Unit, OtherCost_Unit, GasCost_Unit, RentCost_Unit,
  transport_Unit, NewCostIn, CostOk_SE, CREATION_DATE, CREATED_BY, Currency, CurrencyPrice_NoTax,
  OutTaxRate, CstLotNo, SHIP_METHOD_ACT, SHIP_CODE_ACT, SHIP_MONEY_ACT, Price_Of_Unit_DEPT,
  Price_Of_Unit_DEPT_Notax, Price_Of_Unit_FIN_Notax, DEPT_AFFIRM, COMMENT, refValue11, refValue12,
  refValue21, refValue22, refValue31, refValue32, PERSON_DEPT_AFFIRM, TIME_DEPT_AFFIRM,
  CommentToUser, UTG_WH_CODE, UTG_WHA_CODE, Line_STATE, FIN_AFFIRM, Trans_QUANTITY2,
  WORKSHOP_ITEM_ID)
SELECT
  id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, MRP_PLAN_CODE,
  SOURCE_LINE_ID, SOURCE_LINE_QTY, SoLineID, EngComment, QTY_NEEDED, Trans_QUANTITY, QTY_ACCEPT,
  Qty_LotCanUse, intransLineID, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE,
  UTG_WHL_LOCATION_CODE, Trans_Location_QUANTITY, locLotCode, ItemClass, opState, Has_Change_Other,
  Material_Source_type, DateCanbeUsedTo, CstItemCode, ITEM_VERTION, Price_of_Unit,
  Price_Of_Unit_INV, Price_Of_Unit_INV_Notax, Price_Of_Unit_FIN, InvItemLotChangeRate,
  InvItemLotUnitPrice, Ven_Item_Pay_Unit, VenUnitChgeRate, QTY_INV_AFFIRM, QTY_FIN_AFFIRM,
  QTY_DEPT_AFFIRM, ScPrice_Unit, ManPrice_Unit, MakePrice_Unit, Depreciation_Unit, Repairs_Unit,
  Premiums_Unit, BusinessCost_Unit, LightWater_Unit, OtherCost_Unit, GasCost_Unit, RentCost_Unit,
  transport_Unit, NewCostIn, CostOk_SE, CREATION_DATE, CREATED_BY, Currency, CurrencyPrice_NoTax,
  OutTaxRate, CstLotNo, SHIP_METHOD_ACT, SHIP_CODE_ACT, SHIP_MONEY_ACT, Price_Of_Unit_DEPT,
  Price_Of_Unit_DEPT_Notax, Price_Of_Unit_FIN_Notax, DEPT_AFFIRM, COMMENT, refValue11, refValue12,
  refValue21, refValue22, refValue31, refValue32, PERSON_DEPT_AFFIRM, TIME_DEPT_AFFIRM,
  CommentToUser, UTG_WH_CODE, UTG_WHA_CODE, Line_STATE, FIN_AFFIRM, Trans_QUANTITY2,
  WORKSHOP_ITEM_ID
FROM inv_material_transactions_Detail;
DROP TABLE inv_material_transactions_Detail;
ALTER TABLE inv_material_transactions_Detail_015 RENAME TO inv_material_transactions_Detail;
CREATE INDEX IX_inv_mtd_doc ON inv_material_transactions_Detail (doc_ID);
CREATE INDEX IX_inv_mtd_item ON inv_material_transactions_Detail (ITEM_ID);
CREATE INDEX IX_inv_mtd_location ON inv_material_transactions_Detail (WAREHOUSE_AREA_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_moved_to ON inv_material_transactions_Detail (UTG_WHL_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_intrans ON inv_material_transactions_Detail (intransLineID);
CREATE INDEX IX_inv_mtd_source_line ON inv_material_transactions_Detail (SOURCE_LINE_ID);
CREATE INDEX IX_inv_mtd_lots ON inv_material_transactions_Detail (ITEM_ID, Qty_LotCanUse);
-- Split tasks written by an other stock-out that gives its goods to be split.
ALTER TABLE inv_Split_Main ADD COLUMN SOURCE_HEADER_ID INTEGER;
ALTER TABLE inv_Split_Main ADD COLUMN SOURCE_LINE_ID INTEGER;
ALTER TABLE inv_Split_Main ADD COLUMN ITEM_ID INTEGER;
ALTER TABLE inv_Split_Main ADD COLUMN ITEM_CODE VARCHAR(30);
ALTER TABLE inv_Split_Main ADD COLUMN ITEM_NAME VARCHAR(100);
ALTER TABLE inv_Split_Main ADD COLUMN SPECIFICATION VARCHAR(200);
ALTER TABLE inv_Split_Main ADD COLUMN MAP_NO VARCHAR(100);
ALTER TABLE inv_Split_Main ADD COLUMN UNIT_OF_ISSUE VARCHAR(30);
ALTER TABLE inv_Split_Main ADD COLUMN QUANTITY DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_Split_Main ADD COLUMN QTY_Split DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_Split_Main ADD COLUMN ActTaker VARCHAR(30);
ALTER TABLE inv_Split_Main ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE inv_Split_Main ADD COLUMN CREATED_BY INTEGER;
ALTER TABLE inv_Split_Main ADD COLUMN COMMENT VARCHAR(200);
CREATE INDEX IX_inv_split_state ON inv_Split_Main (opState);
CREATE INDEX IX_inv_split_source ON inv_Split_Main (SOURCE_HEADER_ID);
-- One row per completed move of a location's content.
CREATE TABLE inv_warehouse_LOCATION_MOVE (
  ID INTEGER NOT NULL PRIMARY KEY,
  SourceWH_CODE VARCHAR(20),
  SourceAE_CODE VARCHAR(20),
  SourceLoc_CODE VARCHAR(20),
  TargetWH_CODE VARCHAR(20),
  TargetAE_CODE VARCHAR(20),
  TargetLoc_CODE VARCHAR(20),
  ITEM_ID INTEGER,
  UNIT_OF_ITEM VARCHAR(25),
  Source_doc_lineID INTEGER,
  MOVE_Number DOUBLE PRECISION DEFAULT 0,
  MOVE_Date TIMESTAMP,
  MOVE_BY INTEGER
);
CREATE INDEX IX_inv_loc_move_date ON inv_warehouse_LOCATION_MOVE (MOVE_Date);
