-- The returned goods' stock documents. A line carries the note shown to the warehouse
-- (CommentToUser, as wide as the return line's notes it copies), a quality class of up to ten
-- characters (as OM_So_Lines.ItemClass; "REDO" marks goods awaiting rework) and a unit as wide
-- as the order line's and the return line's (UNIT_CODE, 30). The line
-- table is built anew as in step 006 (SQLite cannot change a column's type and keeps the
-- declared sizes the column check reads), its rows copied and its indexes made again.
CREATE TABLE inv_material_transactions_Detail_ret (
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
  CommentToUser VARCHAR(100)
);
INSERT INTO inv_material_transactions_Detail_ret (
  id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, MRP_PLAN_CODE,
  SOURCE_LINE_ID, SOURCE_LINE_QTY, SoLineID, EngComment, QTY_NEEDED, Trans_QUANTITY, QTY_ACCEPT,
  Qty_LotCanUse, intransLineID, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE,
  UTG_WHL_LOCATION_CODE, Trans_Location_QUANTITY, locLotCode, ItemClass, opState,
  Has_Change_Other, Material_Source_type, DateCanbeUsedTo, CstItemCode, ITEM_VERTION,
  Price_of_Unit, Price_Of_Unit_INV, Price_Of_Unit_INV_Notax, Price_Of_Unit_FIN,
  InvItemLotChangeRate, InvItemLotUnitPrice, Ven_Item_Pay_Unit, VenUnitChgeRate, QTY_INV_AFFIRM,
  QTY_FIN_AFFIRM, QTY_DEPT_AFFIRM, ScPrice_Unit, ManPrice_Unit, MakePrice_Unit, Depreciation_Unit,
  Repairs_Unit, Premiums_Unit, BusinessCost_Unit, LightWater_Unit, OtherCost_Unit, GasCost_Unit,
  RentCost_Unit, transport_Unit, NewCostIn, CostOk_SE, CREATION_DATE, CREATED_BY, Currency,
  CurrencyPrice_NoTax, OutTaxRate, CstLotNo, SHIP_METHOD_ACT, SHIP_CODE_ACT, SHIP_MONEY_ACT,
  Price_Of_Unit_DEPT, Price_Of_Unit_DEPT_Notax, Price_Of_Unit_FIN_Notax, DEPT_AFFIRM, COMMENT,
  refValue11, refValue12, refValue21, refValue22, refValue31, refValue32, PERSON_DEPT_AFFIRM,
  TIME_DEPT_AFFIRM)
SELECT
  id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, MRP_PLAN_CODE,
  SOURCE_LINE_ID, SOURCE_LINE_QTY, SoLineID, EngComment, QTY_NEEDED, Trans_QUANTITY, QTY_ACCEPT,
  Qty_LotCanUse, intransLineID, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE,
  UTG_WHL_LOCATION_CODE, Trans_Location_QUANTITY, locLotCode, ItemClass, opState,
  Has_Change_Other, Material_Source_type, DateCanbeUsedTo, CstItemCode, ITEM_VERTION,
  Price_of_Unit, Price_Of_Unit_INV, Price_Of_Unit_INV_Notax, Price_Of_Unit_FIN,
  InvItemLotChangeRate, InvItemLotUnitPrice, Ven_Item_Pay_Unit, VenUnitChgeRate, QTY_INV_AFFIRM,
  QTY_FIN_AFFIRM, QTY_DEPT_AFFIRM, ScPrice_Unit, ManPrice_Unit, MakePrice_Unit, Depreciation_Unit,
  Repairs_Unit, Premiums_Unit, BusinessCost_Unit, LightWater_Unit, OtherCost_Unit, GasCost_Unit,
  RentCost_Unit, transport_Unit, NewCostIn, CostOk_SE, CREATION_DATE, CREATED_BY, Currency,
  CurrencyPrice_NoTax, OutTaxRate, CstLotNo, SHIP_METHOD_ACT, SHIP_CODE_ACT, SHIP_MONEY_ACT,
  Price_Of_Unit_DEPT, Price_Of_Unit_DEPT_Notax, Price_Of_Unit_FIN_Notax, DEPT_AFFIRM, COMMENT,
  refValue11, refValue12, refValue21, refValue22, refValue31, refValue32, PERSON_DEPT_AFFIRM,
  TIME_DEPT_AFFIRM
FROM inv_material_transactions_Detail;
DROP TABLE inv_material_transactions_Detail;
ALTER TABLE inv_material_transactions_Detail_ret RENAME TO inv_material_transactions_Detail;
CREATE INDEX IX_inv_mtd_doc ON inv_material_transactions_Detail (doc_ID);
CREATE INDEX IX_inv_mtd_item ON inv_material_transactions_Detail (ITEM_ID);
CREATE INDEX IX_inv_mtd_location ON inv_material_transactions_Detail (WAREHOUSE_AREA_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_moved_to ON inv_material_transactions_Detail (UTG_WHL_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_intrans ON inv_material_transactions_Detail (intransLineID);
CREATE INDEX IX_inv_mtd_source_line ON inv_material_transactions_Detail (SOURCE_LINE_ID);
CREATE INDEX IX_inv_mtd_lots ON inv_material_transactions_Detail (ITEM_ID, Qty_LotCanUse);
-- The return documents of one kind and state (the warehouse and confirmation lists).
CREATE INDEX IX_inv_mtm_optype ON inv_material_transactions_main (optype, CUR_STATE);
