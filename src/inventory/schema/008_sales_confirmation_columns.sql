-- Columns the delivery notes and the sales confirmation of sales stock-outs read and write,
-- beside those the delivery writes (step 7).
-- Header: PlanPrtCode_cst the customer delivery-note number (a document code, as wide as the
-- codes of the numbering rules), SHIP_DOC_CODE the freight document, COMMENT the document's
-- remark.
ALTER TABLE inv_material_transactions_main ADD COLUMN PlanPrtCode_cst VARCHAR(30);
ALTER TABLE inv_material_transactions_main ADD COLUMN SHIP_DOC_CODE VARCHAR(30);
ALTER TABLE inv_material_transactions_main ADD COLUMN COMMENT VARCHAR(200);
CREATE INDEX IX_inv_mtm_print_code ON inv_material_transactions_main (PlanPrtCode_cst);
-- Lines: who confirmed a line for sales and when (PERSON_DEPT_AFFIRM as wide as the login
-- name it receives).
ALTER TABLE inv_material_transactions_Detail ADD COLUMN PERSON_DEPT_AFFIRM VARCHAR(50);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN TIME_DEPT_AFFIRM TIMESTAMP;
