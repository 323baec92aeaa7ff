-- The roll-up finds receipt lines by their order line and item, and flagged lines by NewCostIn.
CREATE INDEX IX_inv_mtd_source_item ON inv_material_transactions_Detail (SOURCE_LINE_ID, ITEM_ID);
CREATE INDEX IX_inv_mtd_new_cost ON inv_material_transactions_Detail (NewCostIn);
