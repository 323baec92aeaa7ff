-- The category, address and telephone numbers of a vendor (the vendor import writes them).
ALTER TABLE VENDOR_Detail ADD COLUMN type_ID INTEGER;
ALTER TABLE VENDOR_Detail ADD COLUMN SITE VARCHAR(200);
ALTER TABLE VENDOR_Detail ADD COLUMN TELEPHONE VARCHAR(50);
ALTER TABLE VENDOR_Detail ADD COLUMN FAX VARCHAR(50);
