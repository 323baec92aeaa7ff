-- Stock documents (header and lines; a stock-in line is also a lot), lot splits and the
-- indirect-material documents, as far as the shared services read and write them (stock
-- postings, quantity bookkeeping, personal holdings, shop-floor counting, work-list counters).

-- Stock document header. Transaction_type 'I' stock-in, 'O' stock-out (others for
-- transfers); OPERATE_TYPE the source kind ('PO', 'SC', 'SO', 'WIP' ...); CUR_STATE 'NEW' or
-- empty while editable, then a number; optype the sales-return disposition ('SORINV',
-- 'SORDEGREE', 'SORSCRAP', 'SORPASSINV'); SOURCE_HEADER_ID the source order.
CREATE TABLE inv_material_transactions_main (
  ID INTEGER NOT NULL PRIMARY KEY,
  Transaction_type VARCHAR(2),
  OPERATE_TYPE VARCHAR(10),
  OPERATE_DOC_NAME VARCHAR(50),
  OPERATE_DOC_CODE VARCHAR(30),
  INV_DOC_CODE VARCHAR(30),
  CUR_STATE VARCHAR(10),
  optype VARCHAR(20),
  VENDOR_CODE VARCHAR(30),
  SOURCE_HEADER_ID INTEGER,
  SC_INV_ITEM_ID INTEGER,
  nextDocCreateed VARCHAR(1),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE INDEX IX_inv_mtm_kind ON inv_material_transactions_main (OPERATE_TYPE, Transaction_type, CUR_STATE);
CREATE INDEX IX_inv_mtm_source ON inv_material_transactions_main (SOURCE_HEADER_ID);

-- Stock document line. Qty_LotCanUse is the open rest of a stock-in lot; intransLineID the
-- lot a stock-out line consumed (0 = none).
CREATE TABLE inv_material_transactions_Detail (
  id INTEGER NOT NULL PRIMARY KEY,
  doc_ID INTEGER,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(30),
  ITEM_NAME VARCHAR(100),
  SPECIFICATION VARCHAR(200),
  MAP_NO VARCHAR(50),
  UNIT_OF_ISSUE VARCHAR(20),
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
  ItemClass VARCHAR(1),
  opState VARCHAR(1),
  Has_Change_Other VARCHAR(1),
  Material_Source_type VARCHAR(10),
  DateCanbeUsedTo TIMESTAMP,
  CstItemCode VARCHAR(50),
  ITEM_VERTION VARCHAR(20),
  Price_of_Unit DOUBLE PRECISION,
  Price_Of_Unit_INV DOUBLE PRECISION,
  Price_Of_Unit_INV_Notax DOUBLE PRECISION,
  Price_Of_Unit_FIN DOUBLE PRECISION,
  InvItemLotChangeRate DOUBLE PRECISION,
  InvItemLotUnitPrice DOUBLE PRECISION,
  Ven_Item_Pay_Unit DOUBLE PRECISION,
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
  CREATED_BY INTEGER
);
CREATE INDEX IX_inv_mtd_doc ON inv_material_transactions_Detail (doc_ID);
CREATE INDEX IX_inv_mtd_item ON inv_material_transactions_Detail (ITEM_ID);

-- Lot splits (opState 'NEW' while open).
CREATE TABLE inv_Split_Main (
  id INTEGER NOT NULL PRIMARY KEY,
  opState VARCHAR(10)
);

-- Indirect-material documents: Transaction_type 'O' request and issue, 'I' return, 'M'
-- move to another department, 'S' scrap; CUR_STATE '1' entered, '2' and '3' audited, '4'
-- to the warehouse.
CREATE TABLE person_item_transactions_main (
  ID INTEGER NOT NULL PRIMARY KEY,
  Transaction_type VARCHAR(2),
  CUR_STATE VARCHAR(10),
  EditDept VARCHAR(20),
  MoveToDept VARCHAR(20),
  APPROVE1CODE VARCHAR(30),
  Need_byCode VARCHAR(30),
  InvDocTime TIMESTAMP,
  CREATED_BY INTEGER,
  CREATED_byCode VARCHAR(30),
  CREATED_byName VARCHAR(50),
  CREATION_DATE TIMESTAMP
);
