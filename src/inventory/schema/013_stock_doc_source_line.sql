-- A stock document made for one line of its source order (a subcontract issue) names that
-- line; the open documents of a line are looked up by it.
ALTER TABLE inv_material_transactions_main ADD COLUMN SOURCE_LINE_ID INTEGER;
CREATE INDEX IX_inv_mtm_source_line ON inv_material_transactions_main (SOURCE_LINE_ID);
