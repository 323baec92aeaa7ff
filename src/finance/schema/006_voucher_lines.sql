-- Voucher lines: higher account levels, quantity and price, foreign currency, bank settlement,
-- free and audit columns, and the account's running balance after the line (YE_J debit side,
-- YE_D credit side).
ALTER TABLE FS_finance_pz_Detail ADD COLUMN z_km_code VARCHAR(30);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN z_km_name VARCHAR(100);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN z_km_code1 VARCHAR(30);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN z_km_name1 VARCHAR(100);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN pz_code VARCHAR(30);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN UNIT_NUM DOUBLE PRECISION;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN UNIT_PRICE DOUBLE PRECISION;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN WBSL DOUBLE PRECISION;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN HL DOUBLE PRECISION;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN YHLX VARCHAR(30);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN YHJSH VARCHAR(30);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN CUR_STATE VARCHAR(10);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN charField1 VARCHAR(50);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN charField2 VARCHAR(50);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN charField3 VARCHAR(50);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN charField4 VARCHAR(50);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN charField5 VARCHAR(50);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN LAST_UPDATE_DATE TIMESTAMP;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN LAST_UPDATED_BY INTEGER;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN LAST_LOGIN_ID INTEGER;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN COMMENT VARCHAR(100);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN WBTYPE VARCHAR(30);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN WBJF_MONEY DOUBLE PRECISION;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN WBDF_MONEY DOUBLE PRECISION;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN YE_J DOUBLE PRECISION;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN YE_D DOUBLE PRECISION;
-- The running balances walk an account's lines by date and key.
CREATE INDEX IX_FS_finance_pz_Detail_km_date ON FS_finance_pz_Detail (KM_ID, pz_date, id);
