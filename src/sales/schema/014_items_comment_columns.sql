-- Engineering comments name the line's item and the component commented on by code and name,
-- and who wrote them. The copies are as wide as their sources: an item's code (25) and name
-- (50) from inv_items, the author's login name (50) from the operators' table.
ALTER TABLE OM_so_items_comment ADD COLUMN so_ItemID INTEGER;
ALTER TABLE OM_so_items_comment ADD COLUMN inv_item_code VARCHAR(25);
ALTER TABLE OM_so_items_comment ADD COLUMN inv_item_name VARCHAR(50);
ALTER TABLE OM_so_items_comment ADD COLUMN CREATED_DATE TIMESTAMP;
ALTER TABLE OM_so_items_comment ADD COLUMN CREATED_PERSON VARCHAR(50);

-- The earlier comments offered for a component.
CREATE INDEX IX_OM_so_items_comment_item ON OM_so_items_comment (inv_item_id);
