-- A stock line's quality ItemClass holds the returned goods' "REDO" (awaiting rework) beside
-- the classes "1" to "3": as wide as the order line's (10). The column is made again at its new
-- width on both databases (SQLite keeps the declared size the column check reads), its values
-- copied; no index or view uses it.
ALTER TABLE inv_material_transactions_Detail ADD COLUMN ItemClass_wide VARCHAR(10);
UPDATE inv_material_transactions_Detail SET ItemClass_wide = ItemClass;
ALTER TABLE inv_material_transactions_Detail DROP COLUMN ItemClass;
ALTER TABLE inv_material_transactions_Detail RENAME COLUMN ItemClass_wide TO ItemClass;
