-- Saving an other stock document counts the stored documents of its kind and number: they are
-- found by kind and number.
CREATE INDEX IX_inv_mtm_type_doc_code ON inv_material_transactions_main (OPERATE_TYPE, OPERATE_DOC_CODE);
