-- Purchase receipts on the stock documents. The header names who asked for the goods
-- (Request_Dept) and the subcontracted item of a subcontract receipt (code and name as wide as
-- the item's). A line carries where accepted goods go after inspection (warehouse and area
-- beside UTG_WHL_LOCATION_CODE), its state (Line_STATE '2' in inspection, '3' stocked),
-- finance's confirmation mark, a second quantity (scrap of a returned material) and the
-- workshop item; its settlement unit Ven_Item_Pay_Unit is a unit name, as wide as the item's
-- unit it may hold (it was a number column). The line table is built anew as in step 009
-- (SQLite cannot change a column's type), keeping MAP_NO and UNIT_OF_ISSUE as wide as the
-- item's, its rows copied and its indexes made again.
ALTER TABLE inv_material_transactions_main ADD COLUMN Request_Dept VARCHAR(30);
ALTER TABLE inv_material_transactions_main ADD COLUMN SC_INV_ITEM_CODE VARCHAR(25);
ALTER TABLE inv_material_transactions_main ADD COLUMN SC_INV_ITEM_NAME VARCHAR(50);
CREATE TABLE inv_material_transactions_Detail_po (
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
  WORKSHOP_ITEM_ID INTEGER
);
INSERT INTO inv_material_transactions_Detail_po (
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
  CommentToUser)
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
  CommentToUser
FROM inv_material_transactions_Detail;
DROP TABLE inv_material_transactions_Detail;
ALTER TABLE inv_material_transactions_Detail_po RENAME TO inv_material_transactions_Detail;
CREATE INDEX IX_inv_mtd_doc ON inv_material_transactions_Detail (doc_ID);
CREATE INDEX IX_inv_mtd_item ON inv_material_transactions_Detail (ITEM_ID);
CREATE INDEX IX_inv_mtd_location ON inv_material_transactions_Detail (WAREHOUSE_AREA_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_moved_to ON inv_material_transactions_Detail (UTG_WHL_LOCATION_CODE);
CREATE INDEX IX_inv_mtd_intrans ON inv_material_transactions_Detail (intransLineID);
CREATE INDEX IX_inv_mtd_source_line ON inv_material_transactions_Detail (SOURCE_LINE_ID);
CREATE INDEX IX_inv_mtd_lots ON inv_material_transactions_Detail (ITEM_ID, Qty_LotCanUse);
-- Unfinished receipts of an order (the one-open-receipt check and the close sweep).
CREATE INDEX IX_inv_mtm_source_kind ON inv_material_transactions_main (SOURCE_HEADER_ID, OPERATE_TYPE, Transaction_type, CUR_STATE);
