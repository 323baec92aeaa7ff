-- The traces follow a received line to its receipt inspection; the lines of an inspection are
-- found by it.
CREATE INDEX IX_inv_mtd_test ON inv_material_transactions_Detail (TEST_ID);
