-- The period reports and the document lists read stock documents by direction and date.
CREATE INDEX IX_inv_mtm_type_created ON inv_material_transactions_main (Transaction_type, CREATION_DATE);
CREATE INDEX IX_inv_mtm_type_doc_date ON inv_material_transactions_main (Transaction_type, DOC_CREATED_DATE);
