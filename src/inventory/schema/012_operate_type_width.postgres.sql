-- The stock documents' source kind holds the returns of subcontract material, 'SCINSUBITEM'
-- (11 characters). PostgreSQL enforces the declared size and is widened here; SQLite stores
-- any length whatever the declared size, so its table is left as it is.
ALTER TABLE inv_material_transactions_main ALTER COLUMN OPERATE_TYPE TYPE VARCHAR(20);
