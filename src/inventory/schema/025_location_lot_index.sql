-- A posting asks whether a location still carries an open lot of another item: the lots of a
-- location are found with their open rest.
CREATE INDEX IX_inv_mtd_location_open ON inv_material_transactions_Detail (WAREHOUSE_AREA_LOCATION_CODE, Qty_LotCanUse);
