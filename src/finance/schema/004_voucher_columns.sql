-- Vouchers written by the stock postings: the header carries its code, voucher date, the
-- number of attached documents, who entered it, a description and the document it came from
-- (SourceID, and the order code as sourceDocCode); a line carries its dates and author, a
-- description, the item with its quantity and sales-order line, and the department's name.
-- The counter-account mapping names its account's code and name (as wide as the chart's),
-- filled here from the account of Km_id.
ALTER TABLE FS_finance_pz_Main ADD COLUMN pz_code VARCHAR(30);
ALTER TABLE FS_finance_pz_Main ADD COLUMN pz_date TIMESTAMP;
ALTER TABLE FS_finance_pz_Main ADD COLUMN affix_num VARCHAR(10);
ALTER TABLE FS_finance_pz_Main ADD COLUMN input_man VARCHAR(50);
ALTER TABLE FS_finance_pz_Main ADD COLUMN DESCRIPTION VARCHAR(200);
ALTER TABLE FS_finance_pz_Main ADD COLUMN SourceID INTEGER;
ALTER TABLE FS_finance_pz_Main ADD COLUMN sourceDocCode VARCHAR(30);
CREATE INDEX IX_FS_finance_pz_Main_source ON FS_finance_pz_Main (SourceType, SourceID);

ALTER TABLE FS_finance_pz_Detail ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN pz_date TIMESTAMP;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN CREATED_BY INTEGER;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN DESCRIPTION VARCHAR(200);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN Itemcode VARCHAR(30);
ALTER TABLE FS_finance_pz_Detail ADD COLUMN ItemQty DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN SoLineID INTEGER;
ALTER TABLE FS_finance_pz_Detail ADD COLUMN DEPT_NAME VARCHAR(100);

ALTER TABLE FnAcFetch ADD COLUMN km_code VARCHAR(30);
ALTER TABLE FnAcFetch ADD COLUMN km_name VARCHAR(100);
UPDATE FnAcFetch SET km_code = (SELECT m.code FROM FS_finance_MAIN m WHERE m.id = FnAcFetch.Km_id),
                     km_name = (SELECT m.name FROM FS_finance_MAIN m WHERE m.id = FnAcFetch.Km_id);
