-- Columns the delivery notes and the sales confirmation of sales stock-outs read and write.
-- Header: PlanPrtCode_cst the customer delivery-note number (a document code, as wide as the
-- codes of the numbering rules), opState the "printed" tick of the per-document review,
-- SHIP_DOC_CODE the freight document shown beside it, COMMENT the document's remark.
ALTER TABLE inv_material_transactions_main ADD COLUMN PlanPrtCode_cst VARCHAR(30);
ALTER TABLE inv_material_transactions_main ADD COLUMN opState VARCHAR(1);
ALTER TABLE inv_material_transactions_main ADD COLUMN SHIP_DOC_CODE VARCHAR(30);
ALTER TABLE inv_material_transactions_main ADD COLUMN COMMENT VARCHAR(200);
CREATE INDEX IX_inv_mtm_print_code ON inv_material_transactions_main (PlanPrtCode_cst);
-- Lines: the sales confirmation (DEPT_AFFIRM 'N' = not confirmed yet; confirmed prices,
-- currency of the order line, the freight actually used) and who confirmed it when
-- (PERSON_DEPT_AFFIRM as wide as the login name it receives).
ALTER TABLE inv_material_transactions_Detail ADD COLUMN DEPT_AFFIRM VARCHAR(1);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN PERSON_DEPT_AFFIRM VARCHAR(50);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN TIME_DEPT_AFFIRM TIMESTAMP;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN Price_Of_Unit_DEPT DOUBLE PRECISION;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN Price_Of_Unit_DEPT_Notax DOUBLE PRECISION;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN Currency VARCHAR(10);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN CurrencyPrice_NoTax DOUBLE PRECISION;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN SHIP_METHOD_ACT VARCHAR(30);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN SHIP_CODE_ACT VARCHAR(30);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN SHIP_MONEY_ACT DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN COMMENT VARCHAR(200);
