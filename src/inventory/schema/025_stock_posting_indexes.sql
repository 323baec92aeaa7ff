-- A posting asks whether a location still carries an open lot of another item: the lots of a
-- location are found with their open rest.
CREATE INDEX IX_inv_mtd_location_open ON inv_material_transactions_Detail (WAREHOUSE_AREA_LOCATION_CODE, Qty_LotCanUse);
-- The stock documents and counts find an item by its code whatever its case.
CREATE INDEX IX_inv_items_code_upper ON inv_items (UPPER(CODE));
