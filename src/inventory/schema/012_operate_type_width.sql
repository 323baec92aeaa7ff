-- The stock documents' source kind holds the returns of subcontract material, 'SCINSUBITEM'
-- (11 characters). The header table is built anew with OPERATE_TYPE VARCHAR(20) on both
-- databases (SQLite keeps the declared sizes that the column check reads and cannot change a
-- column's type), its rows copied, and every index of the inventory steps made again.
CREATE TABLE inv_material_transactions_main_wide (
  ID INTEGER NOT NULL PRIMARY KEY,
  Transaction_type VARCHAR(2),
  OPERATE_TYPE VARCHAR(20),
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
  SC_INV_ITEM_NAME VARCHAR(50)
);
INSERT INTO inv_material_transactions_main_wide (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, OPERATE_DOC_CODE,
  INV_DOC_CODE, CUR_STATE, optype, VENDOR_CODE, SOURCE_HEADER_ID, SC_INV_ITEM_ID, nextDocCreateed, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID, DOC_CREATED_DATE, vendor_name, Vendor_id, WipOutDocCode,
  SHIP_METHOD_CODE, EditDept, PAY_TIME_LONG, opState, PlanPrtCode_cst, SHIP_DOC_CODE, COMMENT, Request_Dept,
  SC_INV_ITEM_CODE, SC_INV_ITEM_NAME)
SELECT ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, OPERATE_DOC_CODE,
  INV_DOC_CODE, CUR_STATE, optype, VENDOR_CODE, SOURCE_HEADER_ID, SC_INV_ITEM_ID, nextDocCreateed, CREATION_DATE, CREATED_BY,
  LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID, DOC_CREATED_DATE, vendor_name, Vendor_id, WipOutDocCode,
  SHIP_METHOD_CODE, EditDept, PAY_TIME_LONG, opState, PlanPrtCode_cst, SHIP_DOC_CODE, COMMENT, Request_Dept,
  SC_INV_ITEM_CODE, SC_INV_ITEM_NAME
FROM inv_material_transactions_main;
DROP TABLE inv_material_transactions_main;
ALTER TABLE inv_material_transactions_main_wide RENAME TO inv_material_transactions_main;
CREATE INDEX IX_inv_mtm_kind ON inv_material_transactions_main (OPERATE_TYPE, Transaction_type, CUR_STATE);
CREATE INDEX IX_inv_mtm_source ON inv_material_transactions_main (SOURCE_HEADER_ID);
CREATE INDEX IX_inv_mtm_print_code ON inv_material_transactions_main (PlanPrtCode_cst);
CREATE INDEX IX_inv_mtm_optype ON inv_material_transactions_main (optype, CUR_STATE);
CREATE INDEX IX_inv_mtm_source_kind ON inv_material_transactions_main (SOURCE_HEADER_ID, OPERATE_TYPE, Transaction_type, CUR_STATE);
