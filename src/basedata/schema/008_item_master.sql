-- The item master: an item code is unique regardless of letter case, so two clients saving the
-- same new code cannot both succeed; the category tree is read child by child; renaming an item
-- copies its name into the engineering BOM rows of the item.
CREATE UNIQUE INDEX UQ_inv_items_CODE_lower ON inv_items (LOWER(CODE));
CREATE INDEX IX_inv_items_type_New_parent ON inv_items_type_New (parentID, Label);
CREATE INDEX IX_BOM_BILL_OF_MATERIALS_ITEM ON BOM_BILL_OF_MATERIALS (INV_ITEM_ID);
