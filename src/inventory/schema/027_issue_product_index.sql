-- A work order's cost roll settles the issue documents of the order's product that hold a
-- flagged line: the issue documents are found by their product, not among all issues.
CREATE INDEX IX_inv_mtm_product ON inv_material_transactions_main (SC_INV_ITEM_ID, OPERATE_TYPE, Transaction_type);
