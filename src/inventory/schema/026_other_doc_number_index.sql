-- Saving an other stock document counts the stored documents of its kind and number: they are
-- found by kind and number.
CREATE INDEX IX_inv_mtm_type_doc_code ON inv_material_transactions_main (OPERATE_TYPE, OPERATE_DOC_CODE);
-- A stock-in line's proposed location comes from the item's newest stock-in lines: an item's
-- lines are read newest first without a sort, and this index serves every lookup by item.
DROP INDEX IX_inv_mtd_item;
CREATE INDEX IX_inv_mtd_item_created ON inv_material_transactions_Detail (ITEM_ID, CREATION_DATE);
