-- A stock line being filled in proposes the location of its item's newest stock-in line: the
-- item's lines are read newest first and the first usable one ends the search.
CREATE INDEX IX_inv_mtd_item_newest ON inv_material_transactions_Detail (ITEM_ID, CREATION_DATE, id);
